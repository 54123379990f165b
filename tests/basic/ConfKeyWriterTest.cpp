/*
 * Pins the text that the keys write, mostly by comparing whole strings, so that indentation,
 * quoting, comments and line breaks are all fixed by the expected values. Keys are built in memory
 * and passed to write(), which also checks that the writer reports 0. The tests for an indented
 * start and for keys without a name call the writer directly, because they need the level
 * afterwards or the exception itself.
 */
#include "basic/ConfKeyContentMulti.h"
#include "basic/ConfKeyContentString.h"
#include "basic/ConfKeyData.h"
#include "basic/ConfKeyMulti.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using basic::ConfKeyContentMulti;
using basic::ConfKeyContentString;
using basic::ConfKeyData;
using basic::ConfKeyInterface;
using basic::ConfKeyMulti;

// The status is checked with EXPECT, not ASSERT, so the text is still returned and the caller's
// comparison shows what was written.
std::string write(const ConfKeyInterface& key, int level = 0) {
    std::string out;
    EXPECT_EQ(key.do_write_to_string(out, level), 0);
    return out;
}

ConfKeyContentMulti make_list(const std::vector<std::string>& items) {
    ConfKeyContentMulti list;
    for (const auto& item : items) {
        list.add_elt(ConfKeyContentString(item));
    }
    return list;
}

TEST(ConfKeyWriter, WritesABlockWithCommentsExactly) {
    ConfKeyMulti midi("midi");
    midi.set_comment("learned controllers");
    ConfKeyData port("port", "Port1");
    port.set_comment("input");
    midi.add_key(port);
    ConfKeyData map("map");
    map.set_content(make_list({"6", "7", "8"}));
    midi.add_key(map);

    // A block's comment goes on a line of its own above it, while a text key's comment follows on
    // the same line after a tab. Each level indents by three spaces, and no line break follows the
    // closing brace.
    EXPECT_EQ(write(midi), "// learned controllers\n"
                           "midi =\n"
                           "{\n"
                           "   port = Port1\t// input\n"
                           "   map = { 6 7 8 }\n"
                           "}");
    // At level 1 every line is indented once more; the level comes back unchanged.
    std::string out;
    int level = 1;
    midi.do_write_to_string(out, level);
    EXPECT_EQ(level, 1);
    // The first 32 characters are 3 spaces, the 22 of the comment and its line break, which makes
    // 26, then 3 spaces and "mid".
    EXPECT_EQ(out.substr(0, 32), "   // learned controllers\n   mid");
    EXPECT_NE(out.find("\n      map = { 6 7 8 }\n   }"), std::string::npos);
}

TEST(ConfKeyWriter, QuotesTokensThatWouldNotReadBackUnchanged) {
    struct Case {
        std::string text;
        std::string written;
    };
    // Quotes appear for an empty text and for one that holds white space, a comma, "=", a brace or
    // "//", since a reader would split or drop these. Single slashes do not start a comment, so a
    // path stays bare.
    const std::vector<Case> cases = {
        {"plain", "plain"},
        {"Port 1", "\"Port 1\""},
        {"a,b", "\"a,b\""},
        {"", "\"\""},
        {"tab\there", "\"tab\there\""},
        {"a=b", "\"a=b\""},
        {"{", "\"{\""},
        {"}", "\"}\""},
        {"x//y", "\"x//y\""},
        {"c:/one/slash", "c:/one/slash"},
        {"cr\r", "\"cr\r\""},
        {"say\"hi", "say\"hi"}, // a quote is never escaped
    };
    for (const Case& c : cases) {
        EXPECT_EQ(write(ConfKeyData("k", c.text)), "k = " + c.written) << c.text;
    }
    // Names go through the same quoting as values.
    EXPECT_EQ(write(ConfKeyData("two words", "v")), "\"two words\" = v");
}

TEST(ConfKeyWriter, ListsOfMoreThanSevenItemsTakeOneLineEach) {
    ConfKeyData empty("e");
    empty.set_content(ConfKeyContentMulti());
    EXPECT_EQ(write(empty), "e = { }");

    ConfKeyData seven("s");
    seven.set_content(make_list({"1", "2", "3", "4", "5", "6", "7"}));
    EXPECT_EQ(write(seven), "s = { 1 2 3 4 5 6 7 }");

    // The inner list counts as one item, so seven texts and the list make eight and pass the
    // limit. Its own two items are counted apart, which keeps it on one line.
    ConfKeyContentMulti eight = make_list({"1", "2", "3", "4", "5", "6", "7"});
    eight.add_elt(make_list({"a", "b"})); // a short inner list stays on its line
    ConfKeyData key("m");
    key.set_content(eight);
    ConfKeyMulti block("b");
    block.add_key(key);
    EXPECT_EQ(write(block), "b =\n{\n   m = {\n"
                            "      1\n      2\n      3\n      4\n      5\n      6\n      7\n"
                            "      { a b }\n"
                            "   }\n}");
}

// An empty block keeps its braces on separate lines, unlike the empty list "{ }".
TEST(ConfKeyWriter, EmptyBlockAndAnonymousKeys) {
    EXPECT_EQ(write(ConfKeyMulti("b")), "b =\n{\n}");

    // Both kinds of key have to refuse, and pointers to the base class let one loop try them.
    // Making a key without a name is allowed; the refusal comes only on writing.
    std::vector<std::unique_ptr<ConfKeyInterface>> anonymous;
    anonymous.push_back(std::make_unique<ConfKeyData>(""));
    anonymous.push_back(std::make_unique<ConfKeyMulti>(""));
    for (const auto& key : anonymous) {
        std::string out;
        int level = 0;
        try {
            key->do_write_to_string(out, level);
            ADD_FAILURE() << "wrote an anonymous key";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(),
                         "basic::ConfKeyInterface::do_write_to_string() : Key can't be anonymous.");
        }
    }

    // The parent has a name, so the exception comes from the child and must pass through the
    // parent's writing.
    ConfKeyMulti parent("p");
    parent.add_key(ConfKeyData(""));
    std::string out;
    int level = 0;
    EXPECT_THROW(parent.do_write_to_string(out, level), std::runtime_error);
}

} // namespace
