// Saving a configuration: the file and its place, a round trip through a fresh plug-in, the
// record that makes new instances autoload it, and failures that leave everything whole.

#include "plugkit/commands/ParamReorder.h"
#include "plugkit/midi/MidiControllerKey.h"
#include "plugkit/midi/MidiMgr.h"
#include "plugkit/settings/SettingAutoload.h"
#include "plugkit/settings/SettingMgr.h"
#include "sys/PersistentKeyList.h"
#include "tests/plugkit/settings/SettingsTestSupport.h"
#include "tests/support/ScopedConfigHome.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>

namespace {

using plugkit::SettingMgr;
using plugkit::midi_key::make;
using settings_test::write_file;

// A plug-in's settings side: DSP object, MIDI manager and parameter order map, registered as
// the effect's init registers them.
struct Plugin {
    // Members are built in this order and destroyed in reverse: midi and reorder come first
    // because host takes their addresses, and dsp comes last so that it goes while the host and
    // both clients still exist.
    plugkit::MidiMgr midi;
    plugkit::ParamReorder reorder;
    settings_test::SettingsHost host{&midi, &reorder};
    settings_test::SettingsDsp dsp;

    // The host is set before dsp.init(), which runs init_settings(), and both clients are tied to
    // the DSP object by then too. The status check is an EXPECT because a gtest ASSERT returns
    // from its function, which does not compile in a constructor.
    Plugin() {
        dsp.set_host(&host);
        midi.setup(nullptr, &dsp, nullptr, nullptr);
        reorder.init(dsp);
        EXPECT_EQ(dsp.init(), 0);
        midi.reset_control_map();
    }
    SettingMgr& settings() { return *dsp.use_setting_mgr(); }
};

// Binary mode keeps line ends as they are on disk, so texts can be compared byte for byte. A file
// that cannot be opened gives an empty string, which then shows up as a mismatch in the caller.
std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Looks at the direct entries of the folder and not into its subfolders. The folder must exist,
// since this form of directory_iterator throws otherwise.
bool has_temp_files(const std::filesystem::path& folder) {
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().filename().string().find(".tmp-") != std::string::npos) {
            return true;
        }
    }
    return false;
}

TEST(SettingSave, DefaultFileRoundTripsAndBecomesTheAutoload) {
    test_support::ScopedConfigHome home;
    Plugin saved;
    const std::string path = saved.settings().get_default_file();
    // The first folder under the configuration home is the manufacturer that SettingsDsp sets; the
    // plug-in's name then gives both the inner folder and the file.
    EXPECT_EQ(path, (home.config() / "Quarnix" / "Felinade" / "Felinade.conf").string());
    saved.midi.bind(3, 7, 0);
    // Index 40 lies beyond the six parameters compared below, so the round trip must also keep a
    // binding whose parameter this DSP object does not have.
    saved.midi.bind(40, 99, 40);
    // Reverses all six parameters. An unchanged order would also compare equal if the order map
    // were not saved at all.
    saved.reorder.set_order({"5", "4", "3", "2", "1", "0"});

    ASSERT_EQ(saved.settings().save_file(path), 0) << saved.settings().get_last_error();
    const std::string text = read_file(path);
    // A backward search that starts at position 0 can match only there, so a result of 0 means the
    // text begins with this section header.
    EXPECT_EQ(text.rfind("Felinade_config_section =\n{\n", 0), 0u) << text;
    EXPECT_NE(text.find("version = 1.12"), std::string::npos) << text;
    EXPECT_NE(text.find("id_3 = cc_7\t// "), std::string::npos) << text;
    EXPECT_FALSE(has_temp_files(home.config() / "Quarnix" / "Felinade"));
    // The fresh instance below finds the file through this record, so it is written after the save
    // has succeeded and before that instance is built.
    ASSERT_EQ(saved.settings().use_autoload().record_latest_file(path), 0);

    // A new instance autoloads the file and reaches the same state.
    Plugin fresh;
    EXPECT_TRUE(fresh.settings().use_autoload().is_enabled());
    ASSERT_EQ(fresh.settings().use_autoload().run(), 0);
    EXPECT_EQ(fresh.midi.get_control_map(), saved.midi.get_control_map());
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(fresh.reorder.to_internal(i), saved.reorder.to_internal(i)) << i;
    }
    // Saving the loaded state again writes the same text.
    ASSERT_EQ(fresh.settings().save_file(path), 0);
    // Loading and saving must reach a fixed point: the order of keys, the comments and the version
    // line may not vary from one save to the next.
    EXPECT_EQ(read_file(path), text);
}

TEST(SettingSave, AHandWrittenFileStillLoadsAndSavesBackItsBindings) {
    test_support::ScopedConfigHome home;
    std::filesystem::create_directories(home.root() / "files");
    const auto hand = home.root() / "files" / "hand.txt";
    // One line without breaks, with upper-case ID_2 and RPN_0, an id without a number and an
    // unknown key. The load must still answer 0.
    write_file(hand, "Felinade_config_section = { midi = { control_map = { ID_2 = RPN_0 "
                     "id_x = cc_1 } } other = kept }");
    Plugin plugin;
    ASSERT_EQ(plugin.settings().load_file(hand.string()), 0);
    const auto out = home.root() / "files" / "out.conf";
    ASSERT_EQ(plugin.settings().save_file(out.string()), 0);
    Plugin again;
    ASSERT_EQ(again.settings().load_file(out.string()), 0);
    // RPN_0 becomes the key (101, 0), as 101 is the MIDI controller that selects a registered
    // parameter, and the map leads from that key to parameter 2.
    EXPECT_EQ(again.midi.get_control_map().at(make(101, 0)), 2);
    EXPECT_EQ(again.midi.get_control_map(), plugin.midi.get_control_map());
}

// A front end without a client for some of a file's keys (the JACK application has no
// parameter order) saves them back as it loaded them, so that the plug-ins sharing the file
// keep them; so do settings of a later version.
TEST(SettingSave, KeysNoClientWroteAreSavedBackAsLoaded) {
    test_support::ScopedConfigHome home;
    std::filesystem::create_directories(home.root() / "files");
    const auto loaded = home.root() / "files" / "loaded.conf";
    // The version is older than the 1.12 that a save writes. Of the other three keys just midi has
    // a client here: the host offers no order map, and later is unknown.
    write_file(loaded, "Felinade_config_section = { version = 1.00 midi = { control_map = { "
                       "id_1 = cc_7 } } parameter_reorder_map = { 5 4 3 2 1 0 } "
                       "later = { x = 1 } }");
    plugkit::MidiMgr midi;
    settings_test::SettingsHost host{&midi, nullptr};
    settings_test::SettingsDsp dsp;
    dsp.set_host(&host);
    midi.setup(nullptr, &dsp, nullptr, nullptr);
    ASSERT_EQ(dsp.init(), 0);
    midi.reset_control_map();
    SettingMgr& settings = *dsp.use_setting_mgr();
    ASSERT_EQ(settings.load_file(loaded.string()), 0);
    // This change after the load makes the save merge two sources: the client's present state for
    // midi, and the loaded text for the keys without a client.
    midi.bind(2, 8, 0);

    const auto saved = home.root() / "files" / "saved.conf";
    ASSERT_EQ(settings.save_file(saved.string()), 0);
    const std::string text = read_file(saved);
    // Searching again from at + 1 finds a second copy, which would appear if the loaded block were
    // written next to the one its client has just produced.
    for (const char* once : {"version = 1.12", "midi =", "parameter_reorder_map =", "later ="}) {
        const std::size_t at = text.find(once);
        ASSERT_NE(at, std::string::npos) << once << " in " << text;
        EXPECT_EQ(text.find(once, at + 1), std::string::npos) << once << " twice in " << text;
    }
    EXPECT_NE(text.find("id_2 = cc_8"), std::string::npos) << text;

    // A plug-in with both clients reads the result: entry 0 of the kept order gives internal index
    // 5, and CC 7 still leads to parameter 1 beside the added CC 8.
    Plugin plugin;
    ASSERT_EQ(plugin.settings().load_file(saved.string()), 0);
    EXPECT_EQ(plugin.reorder.to_internal(0), 5);
    EXPECT_EQ(plugin.midi.get_control_map().at(make(7, 0)), 1);
}

TEST(SettingSave, FailuresLeaveTheOldFileWhole) {
    test_support::ScopedConfigHome home;
    const auto folder = home.root() / "files";
    std::filesystem::create_directories(folder);
    const auto old_file = folder / "kept.conf";
    write_file(old_file, "old text");

    struct Case {
        const char* what;
        std::filesystem::path path;
        std::int32_t status;
    };
    // A plain file where the folder should be; a folder where the file should be.
    write_file(folder / "not-a-folder", "x");
    std::filesystem::create_directories(folder / "a-folder");
    // The status names the step that failed. A plain file anywhere on the way to the target gives
    // err_folder, while a folder standing at the target itself gives err_write.
    const std::vector<Case> cases = {
        {"folder cannot be made", folder / "not-a-folder" / "sub" / "f.conf",
         SettingMgr::err_folder},
        {"file cannot be replaced", folder / "a-folder", SettingMgr::err_write},
        {"folder does not take files", folder / "not-a-folder" / "f.conf", SettingMgr::err_folder},
    };
    Plugin plugin;
    for (const Case& c : cases) {
        EXPECT_EQ(plugin.settings().save_file(c.path.string()), c.status) << c.what;
        EXPECT_FALSE(plugin.settings().get_last_error().empty()) << c.what;
        // The last argument is true for a save and false for a load, as in the load test below.
        // The message must name the path.
        const std::string line = plugin.settings().describe_status(c.status, c.path.string(), true);
        EXPECT_NE(line.find(c.path.string()), std::string::npos) << line;
    }
    // The save onto a-folder fails at the target itself, so a temporary file made beside it would
    // be left directly in this folder.
    EXPECT_FALSE(has_temp_files(folder));

    // A client that fails stops the save before anything is written.
    struct FailingClient : basic::SettingClientInterface {
        // The -5 is a value of the client's own, and save_file must hand it back unchanged.
        int save_settings(basic::ConfKeyMulti&) override { return -5; }
        int load_settings(const basic::ConfKeyMulti&) override { return 0; }
    } failing;
    plugin.settings().add_client(failing);
    EXPECT_EQ(plugin.settings().save_file(old_file.string()), -5);
    EXPECT_EQ(read_file(old_file), "old text");
}

TEST(SettingSave, LoadFailuresKeepTheStateAndSayWhy) {
    test_support::ScopedConfigHome home;
    const auto folder = home.root() / "files";
    std::filesystem::create_directories(folder);
    struct Case {
        const char* file;
        const char* text; // null: no file
        const char* reason;
    };
    // The foreign text is well formed but has another section name; the broken one opens three
    // braces and closes two. Both bind CC 1 to parameter 1, so a load that applied part of them
    // would show in the map.
    const std::vector<Case> cases = {
        {"missing.conf", nullptr, "cannot open"},
        {"foreign.conf", "Other_config_section = { midi = { control_map = { id_1 = cc_1 } } }",
         "not a Felinade_config_section file"},
        {"broken.conf", "Felinade_config_section = { midi = { control_map = { id_1 = cc_1 } }",
         "not a valid configuration text"},
    };
    Plugin plugin;
    // Makes the map differ from the default one, so a failed load that merely reset it would be
    // noticed as well.
    plugin.midi.bind(2, 9, 0);
    const auto before = plugin.midi.get_control_map();
    for (const Case& c : cases) {
        const auto path = folder / c.file;
        if (c.text != nullptr) {
            write_file(path, c.text);
        }
        const std::int32_t status = plugin.settings().load_file(path.string());
        EXPECT_NE(status, 0) << c.file;
        EXPECT_EQ(plugin.midi.get_control_map(), before) << c.file;
        const std::string line = plugin.settings().describe_status(status, path.string(), false);
        EXPECT_NE(line.find(c.reason), std::string::npos) << line;
    }
}

} // namespace
