/*
 * Feeds texts to the key factory and checks both results of a read: the key tree that comes out,
 * and the error code that says why reading stopped. The tests go through read(), which pairs the
 * two, because a failed read may still hand back a partial key and an empty text gives no key
 * without being an error. Trees are inspected by casting down to the concrete key and content
 * types, where a wrong kind throws and fails the test. The last test also runs the writer, reads
 * its text back and compares the two trees through their written form.
 */
#include "basic/ConfKeyFactory.h"
#include "basic/ConfKeyContentMulti.h"
#include "basic/ConfKeyContentString.h"
#include "basic/ConfKeyData.h"
#include "basic/ConfKeyMulti.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using basic::ConfKeyContentMulti;
using basic::ConfKeyContentString;
using basic::ConfKeyData;
using basic::ConfKeyFactory;
using basic::ConfKeyInterface;
using basic::ConfKeyMulti;

// The two parts are independent: the key can be null with code 0 (a text of comments only), and
// present with a non-zero code (a key followed by stray tokens).
struct Read {
    std::unique_ptr<ConfKeyInterface> key;
    std::int32_t code;
};

// A new factory serves each text, so the code belongs to this text alone. It is asked for only
// after the parse has run.
Read read(const std::string& text) {
    ConfKeyFactory factory;
    auto key = factory.create_from_string(text);
    return {std::move(key), factory.get_last_error()};
}

std::string write(const ConfKeyInterface& key) {
    std::string out;
    int level = 0;
    key.do_write_to_string(out, level);
    return out;
}

// Casts to references throw std::bad_cast when the key is a block or its content is a text, so a
// wrong kind cannot pass unnoticed. The result refers to content reached through the key, so the
// Read that owns the key has to stay alive while it is used.
const ConfKeyContentMulti& list_of(const ConfKeyInterface& key) {
    return dynamic_cast<const ConfKeyContentMulti&>(
        dynamic_cast<const ConfKeyData&>(key).use_content());
}

std::string text_of(const basic::ConfKeyContentInterface& value) {
    return dynamic_cast<const ConfKeyContentString&>(value).get_text();
}

TEST(ConfKeyFactory, EveryErrorCodeHasATextThatShowsIt) {
    struct Case {
        const char* text;
        std::int32_t code;
        bool has_key;
    };
    // "a = b c" shows the usual partial result: the first three tokens make the key a, and c is
    // left over. A quoted brace does not count when the tokenizer balances braces, yet the parser
    // still takes it as an opening one; that is how rows here get an unclosed list past the
    // tokenizer, which refuses a bare open brace at once.
    const std::vector<Case> cases = {
        {"", 0, false},
        {"  // only a comment\r\n\t\n", 0, false},
        {"a = b c", ConfKeyFactory::err_tokens_left, true},
        {"a = b\nc = d", ConfKeyFactory::err_tokens_left, true},
        {"just words", ConfKeyFactory::err_tokens_left, false},
        {"= = b", ConfKeyFactory::err_tokens_left, false},
        {"a = = b", ConfKeyFactory::err_tokens_left, false},
        {"a = \"{\" b c", ConfKeyFactory::err_text_missing, true},  // list runs off the end
        {"a = \"{\" b \"{\"", ConfKeyFactory::err_bad_list, true},  // item cannot start
        {"a = \"{\"", ConfKeyFactory::err_no_value, true},          // "{" ends the text
        {"x = { a = b", ConfKeyFactory::err_tokenize, false},       // brace left open
        {"x = \"{\" a = b c", ConfKeyFactory::err_bad_block, true}, // block cut short
        {"x = { a = b c }", ConfKeyFactory::err_bad_block, true},   // entry not a key
        {"x = { a = }", ConfKeyFactory::err_bad_block, true},       // too few tokens left
        {"x = { a = b } }", ConfKeyFactory::err_tokenize, false},   // "}" without "{"
        {"} x = { a = b {", ConfKeyFactory::err_tokenize, false},
        {"a = \"open\nquote\"", ConfKeyFactory::err_tokenize, false}, // quote spans lines
        {"a = say\"hi", ConfKeyFactory::err_tokenize, false},         // unwritable quote
    };
    for (const Case& c : cases) {
        const Read r = read(c.text);
        EXPECT_EQ(r.code, c.code) << c.text;
        EXPECT_EQ(r.key != nullptr, c.has_key) << c.text;
    }
}

// In "x = { a = b }" the tokens are x, =, {, a, = and so on: the fifth is "=", which makes x a
// block. In "x = { a b }" the fifth is b, so x holds a list.
TEST(ConfKeyFactory, TellsBlocksFromListsByTheFifthToken) {
    const Read block = read("x = { a = b }");
    ASSERT_EQ(block.code, 0);
    const auto& x = dynamic_cast<const ConfKeyMulti&>(*block.key);
    EXPECT_EQ(x.get_name(), "x");
    EXPECT_EQ(x.get_data_string("a"), "b");

    const Read list = read("x = { a b }");
    ASSERT_EQ(list.code, 0);
    const auto& items = list_of(*list.key);
    ASSERT_EQ(items.get_nbr_elt(), 2);
    EXPECT_EQ(text_of(items.use_elt(1)), "b");

    // Empty braces give only four tokens, so there is no "=" to mark a block and the key comes
    // back as an empty list. The line breaks between the tokens make no difference.
    const Read empty_block = read("b =\n{\n}");
    ASSERT_EQ(empty_block.code, 0);
    EXPECT_EQ(empty_block.key->get_name(), "b");
    EXPECT_EQ(list_of(*empty_block.key).get_nbr_elt(), 0);
}

TEST(ConfKeyFactory, ReadsQuotesCommentsAndLineEndings) {
    const Read r = read("// head\r\n"
                        "root = {   // opens\r\n"
                        "   \"Port 1\" = \"a,b\"\t// note\r\n"
                        "   empty = \"\"\n"
                        "   slashes = \"x//y\"\n"
                        "   tight={1 2{3}}\n"
                        "}");
    ASSERT_EQ(r.code, 0);
    const auto& root = dynamic_cast<const ConfKeyMulti&>(*r.key);
    EXPECT_EQ(root.get_data_string("Port 1"), "a,b");
    // The index is checked as well as the text, since get_data_string also gives an empty string
    // for a key that holds no text.
    EXPECT_EQ(root.find_data("empty"), 1);
    EXPECT_EQ(root.get_data_string("empty"), "");
    EXPECT_EQ(root.get_data_string("slashes"), "x//y");
    // Without any spaces, "=" and the braces still end the token before them: {1 2{3}} is the
    // items 1, 2 and an inner list holding 3.
    const auto& tight = list_of(*root.find_key("tight"));
    ASSERT_EQ(tight.get_nbr_elt(), 3);
    EXPECT_EQ(text_of(dynamic_cast<const ConfKeyContentMulti&>(tight.use_elt(2)).use_elt(0)), "3");
    EXPECT_EQ(root.get_nbr_keys(), 4);
    // A quote ends the token under way: "odd"tail is two tokens, so no key starts there.
    EXPECT_EQ(read("\"odd\"tail = v").code, ConfKeyFactory::err_tokens_left);
    // Key 0 is "Port 1", which has "// note" behind it in the text; the reader drops comments
    // instead of storing them in the key.
    EXPECT_TRUE(root.use_key(0).get_comment().empty());
}

// "d 5" has no "=" where one must stand, so the block stops there. The entries a, b and c were
// complete by then and stay in the tree, with the list b counting as one key.
TEST(ConfKeyFactory, KeepsWhatWasReadBeforeAnError) {
    const Read r = read("root = { a = 1 b = { 2 3 } c = 4 d 5 }");
    EXPECT_EQ(r.code, ConfKeyFactory::err_bad_block);
    const auto& root = dynamic_cast<const ConfKeyMulti&>(*r.key);
    ASSERT_EQ(root.get_nbr_keys(), 3);
    EXPECT_EQ(root.get_data_string("c"), "4");
}

// A separator in a name would clash with key paths, so such a token cannot start a key. The code
// depends on the place: tokens left over at the top level, a bad block inside braces. Values are
// free to hold separators, as "c/d" does.
TEST(ConfKeyFactory, NamesThatNoKeyMayCarryAreNotKeys) {
    EXPECT_EQ(read("a/b = c").code, ConfKeyFactory::err_tokens_left);
    EXPECT_EQ(read("x = { ok = 1 \"a\\b\" = c }").code, ConfKeyFactory::err_bad_block);
    EXPECT_EQ(read("x = { \"a/b\" = c }").code, ConfKeyFactory::err_bad_block);
    const Read quoted = read("\"a b\" = \"c/d\"");
    EXPECT_EQ(quoted.code, 0);
    EXPECT_EQ(quoted.key->get_name(), "a b");
}

TEST(ConfKeyFactory, RefusesNestingBeyondTheBoundWithTheConstructsCode) {
    const auto nested_lists = [](int depth) {
        return "a = " + std::string(static_cast<std::size_t>(depth), '{') + " x " +
               std::string(static_cast<std::size_t>(depth), '}');
    };
    // A depth of 2 gives "b = { b = { a = x}}": each level is a block whose single entry is the
    // next one.
    const auto nested_blocks = [](int depth) {
        std::string text;
        for (int i = 0; i < depth; ++i) {
            text += "b = { ";
        }
        text += "a = x";
        return text + std::string(static_cast<std::size_t>(depth), '}');
    };
    // Two levels under the bound must pass and one level over it must fail. The depths in between
    // are not pinned, so a change in how the levels are counted by one can go unseen here.
    const int ok_depth = ConfKeyFactory::max_nesting_depth - 2;
    EXPECT_EQ(read(nested_lists(ok_depth)).code, 0);
    EXPECT_EQ(read(nested_blocks(ok_depth)).code, 0);
    EXPECT_EQ(read(nested_lists(ConfKeyFactory::max_nesting_depth + 1)).code,
              ConfKeyFactory::err_bad_list);
    EXPECT_EQ(read(nested_blocks(ConfKeyFactory::max_nesting_depth + 1)).code,
              ConfKeyFactory::err_bad_block);
    // Far deeper than any stack would take unbounded.
    EXPECT_EQ(read(nested_lists(200000)).code, ConfKeyFactory::err_bad_list);
    EXPECT_EQ(read(nested_blocks(200000)).code, ConfKeyFactory::err_bad_block);
}

TEST(ConfKeyFactory, WrittenTreesReadBackTheSame) {
    ConfKeyMulti root("Felinade_config_section");
    ConfKeyMulti midi("midi");
    midi.set_comment("ports");
    midi.add_key(ConfKeyData("port_in", "Port 1"));
    // Nearly all the characters with a meaning in the syntax are in this value, so it survives
    // only if the writer quotes it and the reader leaves quoted text alone.
    midi.add_key(ConfKeyData("odd", "a=b{c}//d,e"));
    midi.add_key(ConfKeyData("empty", ""));
    ConfKeyContentMulti many;
    // Nine texts and one inner list make ten items, more than the seven that fit on one line, so
    // the layout with one item per line is read back too.
    for (int i = 0; i < 9; ++i) {
        many.add_elt(ConfKeyContentString(std::to_string(i)));
    }
    ConfKeyContentMulti inner;
    inner.add_elt(ConfKeyContentString("{a}"));
    many.add_elt(inner);
    ConfKeyData map("control_map");
    map.set_content(many);
    midi.add_key(map);
    root.add_key(midi);
    root.add_key(ConfKeyMulti("empty_block"));

    const std::string text = write(root);
    const Read r = read(text);
    ASSERT_EQ(r.code, 0) << text;
    const auto& back = dynamic_cast<const ConfKeyMulti&>(*r.key);
    EXPECT_EQ(back.get_data_string("midi/port_in"), "Port 1");
    EXPECT_EQ(back.get_data_string("midi/odd"), "a=b{c}//d,e");
    EXPECT_EQ(list_of(*back.find_key("midi/control_map")).get_nbr_elt(), 10);
    // Comments are not read back, and an empty block comes back as an empty list.
    ConfKeyMulti expected(root);
    dynamic_cast<ConfKeyMulti&>(*expected.find_key("midi")).set_comment("");
    ConfKeyData empty_list("empty_block");
    empty_list.set_content(ConfKeyContentMulti());
    // The replacement takes the place of the block with the same name, so the order of the keys
    // stays as it was and the two writings can be compared as strings.
    expected.set_key(empty_list);
    EXPECT_EQ(write(back), write(expected));
}

} // namespace
