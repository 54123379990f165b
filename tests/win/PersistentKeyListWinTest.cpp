// The registry key list below HKEY_CURRENT_USER\Software.
#include "sys/PersistentKeyList.h"
#include "tests/win/RegistryFixture.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using sys::PersistentKeyList;
using wintest::read_registry_text;

// The paths written out in the tests repeat this name, so a change here must be made in them too;
// otherwise the clean-up misses the keys they create.
constexpr const char* test_root = "FelinadeKeyListTest";

class PersistentKeyListWinTest : public ::testing::Test {
protected:
    // Clearing before as well as after keeps keys left by an interrupted run from deciding a
    // result.
    void SetUp() override { wintest::delete_registry_tree(test_root); }
    void TearDown() override { wintest::delete_registry_tree(test_root); }
};

// Opens a list only for its error: the text of the std::runtime_error, or an empty string when the
// constructor succeeds. With `create` set, a success would leave its keys for TearDown.
std::string error_of(const std::string& path, bool create) {
    try {
        PersistentKeyList keys(path, create);
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "";
}

TEST_F(PersistentKeyListWinTest, CreatesTheChainSkippingEmptyComponentsAndStoresTexts) {
    {
        PersistentKeyList keys("/FelinadeKeyListTest//Maker/Plug/", true);
        EXPECT_EQ(keys.write_value("Option", "1"), 0);
    }
    EXPECT_EQ(read_registry_text("FelinadeKeyListTest\\Maker\\Plug", "Option"), "1");

    // Opened without creating, so this succeeds only because the keys outlive the list that made
    // them.
    const PersistentKeyList again("FelinadeKeyListTest/Maker/Plug", false);
    std::string text = "stale";
    EXPECT_EQ(again.read_value("Option", text), 0);
    EXPECT_EQ(text, "1");
    // A failed read clears the text, which still held "1" from the read before.
    EXPECT_EQ(again.read_value("Absent", text), -1);
    EXPECT_EQ(text, "");
}

TEST_F(PersistentKeyListWinTest, OpeningFailsWithTheTextsOfTheirCause) {
    EXPECT_EQ(error_of("FelinadeKeyListTest/Missing", false),
              "sys::PersistentKeyList::PersistentKeyList () : Cannot open path.");
    // A backslash would reach a key outside the chain.
    EXPECT_EQ(error_of("FelinadeKeyListTest/a\\b", true),
              "sys::PersistentKeyList::PersistentKeyList () : Cannot create path.");
    EXPECT_EQ(error_of("FelinadeKeyListTest/..", true),
              "sys::PersistentKeyList::PersistentKeyList () : Cannot create path.");
}

TEST_F(PersistentKeyListWinTest, TextLimitsAndRefusedTextsLeaveTheValueAsItWas) {
    PersistentKeyList keys(test_root, true);
    // The limit counts characters without a terminating NUL: this length is stored, and one more x
    // is refused below.
    const std::string longest(PersistentKeyList::max_text_len, 'x');
    ASSERT_EQ(keys.write_value("Text", longest), 0);
    std::string text;
    // The longest accepted text reads back whole.
    EXPECT_EQ(keys.read_value("Text", text), 0);
    EXPECT_EQ(text, longest);

    const struct {
        const char* what;
        std::string name;
        std::string text;
    } refused[] = {{"over the limit", "Text", longest + "x"},
                   {"holding a NUL", "Text", std::string("a\0b", 3)},
                   {"empty name", "", "1"},
                   {"name with a backslash", "a\\b", "1"}};
    // Two of the refusals aim at the existing "Text" value, so the read after the loop would show
    // a cut or emptied text.
    for (const auto& r : refused) {
        EXPECT_EQ(keys.write_value(r.name, r.text), -1) << r.what;
    }
    EXPECT_EQ(keys.read_value("Text", text), 0);
    EXPECT_EQ(text, longest);
}

TEST_F(PersistentKeyListWinTest, ReadsTextUpToItsFirstNulAndRefusesOverlongData) {
    PersistentKeyList keys(test_root, true);
    // Data written by another program: a NUL inside, and a value beyond the limit.
    ASSERT_TRUE(wintest::write_registry_text(test_root, "Inner", std::string("ab\0cd", 5)));
    ASSERT_TRUE(wintest::write_registry_text(test_root, "Huge", std::string(2000, 'y')));
    std::string text;
    EXPECT_EQ(keys.read_value("Inner", text), 0);
    EXPECT_EQ(text, "ab");
    // Data over the limit is refused whole, not cut to fit, and the "ab" of the read before is
    // gone.
    EXPECT_EQ(keys.read_value("Huge", text), -1);
    EXPECT_EQ(text, "");
}

} // namespace
