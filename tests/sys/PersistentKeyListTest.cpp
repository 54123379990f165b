/*
 * Checks the persistent key list against real files: how a key path maps to a folder under the
 * config home, which names and texts are refused, and what is read back from files written by
 * other means. The fixture redirects the environment first, and the tests then compare what the
 * class reports with what std::filesystem finds on disk. The last test runs two writers against a
 * reader to show that a value is replaced as a whole.
 */
#include "sys/PersistentKeyList.h"
#include "tests/support/ScopedConfigHome.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using sys::PersistentKeyList;

// Compared in full with what(), so a change of wording in the class breaks these tests.
constexpr const char* open_error =
    "sys::PersistentKeyList::PersistentKeyList () : Cannot open path.";
constexpr const char* create_error =
    "sys::PersistentKeyList::PersistentKeyList () : Cannot create path.";

// Each test runs with XDG_CONFIG_HOME and HOME in a fresh temporary folder.
class PersistentKeyListTest : public ::testing::Test {
protected:
    // Opens a key list just to see whether the constructor throws; an empty result means that it
    // succeeded.
    static std::string error_of(const std::string& path, bool create) {
        try {
            PersistentKeyList keys(path, create);
        } catch (const std::runtime_error& e) {
            return e.what();
        }
        return "";
    }

    // Reads the raw bytes, so that a line break added by the class would show. A missing file
    // makes file_size() throw, which fails the test.
    static std::string file_text(const fs::path& path) {
        std::string text(fs::file_size(path), '\0');
        std::ifstream(path, std::ios::binary)
            .read(text.data(), static_cast<std::streamsize>(text.size()));
        return text;
    }

    // Must stay the first member: the two paths below are initialised from it, and members are
    // built in order of declaration.
    test_support::ScopedConfigHome _home;
    const fs::path _root = _home.root();
    const fs::path _config = _home.config();
};

TEST_F(PersistentKeyListTest, OpensCreatesAndSkipsEmptyComponents) {
    EXPECT_EQ(error_of("Quarnix/Felinade", false), open_error); // config home missing
    EXPECT_EQ(error_of("Quarnix/Felinade", true), "");
    EXPECT_TRUE(fs::is_directory(_config / "Quarnix" / "Felinade"));
    {
        // Opened without create, so success shows that the extra slashes lead to the folder made
        // above and not to a new one.
        PersistentKeyList keys("/Quarnix//Felinade/", false);
        ASSERT_EQ(keys.write_value("v", "same key"), 0);
    }
    EXPECT_EQ(file_text(_config / "Quarnix" / "Felinade" / "v"), "same key");
    EXPECT_EQ(error_of("Quarnix/Missing", false), open_error);

    PersistentKeyList base("", false); // no component: the config home itself
    ASSERT_EQ(base.write_value("top", "1"), 0);
    EXPECT_TRUE(fs::is_regular_file(_config / "top"));
    // A component that is a file cannot become a key.
    EXPECT_EQ(error_of("top/below", true), create_error);
    // "top" is the value file written just above, so both modes fail, each with its own message.
    EXPECT_EQ(error_of("top/below", false), open_error);
}

TEST_F(PersistentKeyListTest, FallsBackToTheHomeConfigFolder) {
    // An empty and a relative XDG_CONFIG_HOME both count as unset. The first pass creates the
    // folder, parents included, since the fixture does not make the home folder; the second finds
    // it there.
    for (const char* xdg : {"", "relative/path"}) {
        setenv("XDG_CONFIG_HOME", xdg, 1);
        EXPECT_EQ(error_of("Quarnix", true), "") << xdg;
        EXPECT_TRUE(fs::is_directory(_root / "home" / ".config" / "Quarnix"));
    }
    unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(error_of("Quarnix", false), "");
    unsetenv("HOME");
    // With neither variable there is no base folder to create in, hence the open error even though
    // create is true.
    EXPECT_EQ(error_of("Quarnix", true), open_error);
}

TEST_F(PersistentKeyListTest, RefusesNamesThatLeaveTheKeyFolder) {
    // The folder exists beforehand, so "Quarnix/.." and "./Quarnix" would resolve on disk; their
    // refusal comes from the names themselves.
    fs::create_directories(_config / "Quarnix");
    for (const std::string& path :
         std::vector<std::string>{"..", "Quarnix/..", "./Quarnix", std::string("Qu\0x", 4)}) {
        EXPECT_EQ(error_of(path, true), create_error) << path;
        EXPECT_EQ(error_of(path, false), open_error) << path;
    }
    PersistentKeyList keys("Quarnix", true);
    // The first failed read has to clear this text; a read that left it alone would be caught.
    std::string text = "kept";
    for (const std::string& name :
         std::vector<std::string>{"", ".", "..", "../escape", "a/b", std::string("a\0b", 3)}) {
        EXPECT_EQ(keys.write_value(name, "x"), -1) << name;
        EXPECT_EQ(keys.read_value(name, text), -1) << name;
        EXPECT_EQ(text, "");
    }
    EXPECT_FALSE(fs::exists(_config / "escape"));
    // A default-constructed directory_iterator is the end iterator, so equality means that the
    // folder is empty: no refused write left a file.
    EXPECT_EQ(fs::directory_iterator(_config / "Quarnix"), fs::directory_iterator());
}

TEST_F(PersistentKeyListTest, ReadsAndWritesTextsWithinTheirLimits) {
    PersistentKeyList keys("Quarnix/Felinade", true);
    std::string text = "stale";
    EXPECT_EQ(keys.read_value("missing", text), -1);
    EXPECT_EQ(text, "");

    // Both sides of the limit are tested: exactly max_text_len characters survive a round trip,
    // and one more is refused without creating a file.
    const std::string longest(PersistentKeyList::max_text_len, 'x');
    ASSERT_EQ(keys.write_value("NRPN Compatibility", longest), 0);
    ASSERT_EQ(keys.read_value("NRPN Compatibility", text), 0);
    EXPECT_EQ(text, longest);

    EXPECT_EQ(keys.write_value("too long", longest + "x"), -1);
    EXPECT_EQ(keys.write_value("with nul", std::string("a\0b", 3)), -1);
    EXPECT_FALSE(fs::exists(_config / "Quarnix" / "Felinade" / "too long"));
    EXPECT_FALSE(fs::exists(_config / "Quarnix" / "Felinade" / "with nul"));

    ASSERT_EQ(keys.write_value("NRPN Compatibility", ""), 0); // replaces the old text
    ASSERT_EQ(keys.read_value("NRPN Compatibility", text), 0);
    EXPECT_EQ(text, "");

    const fs::path folder = _config / "Quarnix" / "Felinade";
    // The explicit length of 7 keeps the NUL in the file; reading ends there and gives "abc".
    // Writing such a text is refused, as shown above.
    std::ofstream(folder / "nul inside", std::ios::binary) << std::string("abc\0def", 7);
    std::ofstream(folder / "overlong", std::ios::binary) << std::string(1024, 'y');
    fs::create_directory(folder / "a folder");
    ASSERT_EQ(keys.read_value("nul inside", text), 0);
    EXPECT_EQ(text, "abc");
    EXPECT_EQ(keys.read_value("overlong", text), -1);
    EXPECT_EQ(text, "");
    EXPECT_EQ(keys.read_value("a folder", text), -1);
    EXPECT_EQ(keys.write_value("a folder", "x"), -1);
}

// Editors and echo end a value file with a line break: one (LF or CR LF) is not part of the
// text, so that "0" and a newline reads as "0".
TEST_F(PersistentKeyListTest, OneFinalLineBreakOfAValueFileIsDropped) {
    struct Case {
        std::string stored;
        std::string read;
    };
    const std::string longest(PersistentKeyList::max_text_len, 'x');
    // Just one break goes: "0\n\n" keeps its first, and a lone CR is no break. The last two files
    // are one and two bytes over max_text_len, yet they read fully, because the limit applies to
    // the text without its break.
    const std::vector<Case> cases = {
        {"0\n", "0"},     {"0\r\n", "0"}, {"0\n\n", "0\n"},          {"\n", ""},
        {"a\nb", "a\nb"}, {"0\r", "0\r"}, {longest + "\n", longest}, {longest + "\r\n", longest},
    };
    PersistentKeyList keys("Quarnix", true);
    for (const Case& c : cases) {
        std::ofstream(_config / "Quarnix" / "v", std::ios::binary) << c.stored;
        std::string text;
        ASSERT_EQ(keys.read_value("v", text), 0) << c.stored.size();
        EXPECT_EQ(text, c.read) << c.stored.size();
    }
    // Dropping the break still leaves max_text_len + 1 characters, so this read fails.
    std::ofstream(_config / "Quarnix" / "v", std::ios::binary) << longest << "x\n";
    std::string text;
    EXPECT_EQ(keys.read_value("v", text), -1);
    ASSERT_EQ(keys.write_value("v", "1"), 0); // written without a line break, as before
    EXPECT_EQ(file_text(_config / "Quarnix" / "v"), "1");
}

// Two writers of the same value, each with its own key list, and a reader: every read gives
// one of the two texts whole, and no temporary file is left behind.
TEST_F(PersistentKeyListTest, ConcurrentWritersNeverLeaveATornValue) {
    // The texts differ in both letter and length, so a mixture or a truncated value matches
    // neither.
    const std::string texts[2] = {std::string(1000, 'a'), std::string(700, 'b')};
    {
        // The value must exist before the threads start, because the reader opens the key without
        // create and expects its first read to succeed.
        PersistentKeyList keys("Quarnix", true);
        ASSERT_EQ(keys.write_value("v", texts[0]), 0);
    }
    constexpr int writes_per_writer = 150;
    std::atomic<int> failures{0};
    std::atomic<int> writers_done{0};
    std::vector<std::thread> writers;
    for (const std::string& text : texts) {
        // The captured reference is to an element of texts, which outlives the threads joined
        // below, not to a loop-local copy.
        writers.emplace_back([&failures, &writers_done, &text] {
            for (int i = 0; i < writes_per_writer; ++i) {
                PersistentKeyList keys("Quarnix", true);
                failures += keys.write_value("v", text) != 0;
            }
            ++writers_done;
        });
    }
    int reads = 0;
    // The second condition guarantees one read even if both writers finish before the loop starts.
    while (writers_done.load() < 2 || reads == 0) {
        PersistentKeyList keys("Quarnix", false);
        std::string text;
        const int result = keys.read_value("v", text);
        // EXPECT and a break, not ASSERT: returning early would destroy joinable threads, which
        // calls std::terminate.
        EXPECT_EQ(result, 0);
        EXPECT_TRUE(text == texts[0] || text == texts[1]) << "read " << text.size() << " bytes";
        if (result != 0 || (text != texts[0] && text != texts[1])) {
            break;
        }
        ++reads;
    }
    // Joining first means that all writes are over when the folder is listed, so an extra name
    // would be a leftover and not a write in progress.
    for (auto& writer : writers) {
        writer.join();
    }
    EXPECT_EQ(failures.load(), 0);
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(_config / "Quarnix")) {
        names.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(names, std::vector<std::string>{"v"});
}

} // namespace
