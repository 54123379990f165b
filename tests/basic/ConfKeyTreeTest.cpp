/*
 * Exercises the key tree in memory, without parsing or writing: which names are accepted, how keys
 * are found by kind, start index or path, and that insertion and cloning leave the caller's
 * objects separate from the tree. Several tests share make_tree(), whose root holds three children
 * of the same name, so that only order and kind decide which one a search returns. Two sorts of
 * failure are kept apart throughout: a search without a match gives -1 or null, while a malformed
 * name or path throws.
 */
#include "basic/ConfKeyContentMulti.h"
#include "basic/ConfKeyContentString.h"
#include "basic/ConfKeyData.h"
#include "basic/ConfKeyMulti.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

using basic::ConfKeyContentMulti;
using basic::ConfKeyContentString;
using basic::ConfKeyData;
using basic::ConfKeyMulti;

// root { midi { port = Port1, map = { 6 7 } }, midi = x, midi { port = second } }
ConfKeyMulti make_tree() {
    // Each block is filled before it is added to its parent, because add_key stores a copy: a
    // later change to the local object would not reach the tree.
    ConfKeyMulti midi("midi");
    midi.add_key(ConfKeyData("port", "Port1"));
    ConfKeyData map("map");
    ConfKeyContentMulti list;
    list.add_elt(ConfKeyContentString("6"));
    list.add_elt(ConfKeyContentString("7"));
    map.set_content(list);
    midi.add_key(map);

    ConfKeyMulti other("midi");
    other.add_key(ConfKeyData("port", "second"));

    ConfKeyMulti root("root");
    root.add_key(midi);
    root.add_key(ConfKeyData("midi", "x"));
    root.add_key(other);
    return root;
}

TEST(ConfKeyTree, NamesWithASeparatorAreRefused) {
    for (const char* name : {"a/b", "a\\b", "/", "\\"}) {
        SCOPED_TRACE(name);
        // EXPECT_THROW would check only the type of the exception; catching it by hand lets the
        // message be compared too.
        try {
            ConfKeyData key(name);
            FAIL() << "constructed";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "basic::ConfKeyInterface::check_name_throw() : Invalid name.");
        }
        ConfKeyMulti block("ok");
        // A refused name must leave the key as it was, so the check has to come before the
        // assignment.
        EXPECT_THROW(block.set_name(name), std::runtime_error);
        EXPECT_EQ(block.get_name(), "ok");
    }
    // An empty name is accepted here, and it is writing such a key that fails.
    EXPECT_NO_THROW(ConfKeyMulti(""));
    EXPECT_NO_THROW(ConfKeyData("a b,c"));
}

TEST(ConfKeyTree, FindsByKindNameAndStartIndex) {
    const ConfKeyMulti root = make_tree();
    EXPECT_EQ(root.find_multi("midi"), 0);
    // Indices count all the children, not just those of the wanted kind. From 1 the search passes
    // over the text key at 1 and finds the second block at 2; a start of 3, one past the end, is
    // allowed and finds nothing.
    EXPECT_EQ(root.find_multi("midi", 1), 2);
    EXPECT_EQ(root.find_multi("midi", 3), -1);
    EXPECT_EQ(root.find_data("midi"), 1);
    EXPECT_EQ(root.find_data("midi", 2), -1);
    EXPECT_EQ(root.find_data("MIDI"), -1);
    EXPECT_EQ(root.find_multi("nothing"), -1);
}

TEST(ConfKeyTree, FindsKeysByPathWithEitherSeparator) {
    const ConfKeyMulti root = make_tree();
    EXPECT_EQ(root.get_data_string("midi/port"), "Port1");
    EXPECT_EQ(root.get_data_string("midi\\port"), "Port1");
    EXPECT_EQ(root.find_key("midi"), &root.use_key(0)); // first match in order
    EXPECT_EQ(root.get_data_string("midi/map"), "");    // a list, not a text
    EXPECT_EQ(root.get_data_string("midi"), "");        // a block
    // A path can only go down through blocks. Here port is a text, so the rest of the path has
    // nowhere to look.
    EXPECT_EQ(root.find_key("midi/port/deeper"), nullptr);
    EXPECT_EQ(root.find_key("midi/none"), nullptr);
    EXPECT_EQ(root.find_key("none/port"), nullptr);
}

TEST(ConfKeyTree, SplitsPathsAndRefusesAnEmptyFirstName) {
    struct Case {
        const char* path;
        const char* first;
        const char* rest;
    };
    // The cut is at the first separator of either kind, and the rest keeps its own: "a\b/c" gives
    // "a" and "b/c". A trailing separator leaves the rest empty, just as a single name does.
    for (const Case& c : {Case{"midi/port", "midi", "port"}, Case{"a\\b/c", "a", "b/c"},
                          Case{"single", "single", ""}, Case{"trailing/", "trailing", ""}}) {
        std::string first;
        std::string rest;
        ConfKeyMulti::split_key_path_first(c.path, first, rest);
        EXPECT_EQ(first, c.first) << c.path;
        EXPECT_EQ(rest, c.rest) << c.path;
    }
    const ConfKeyMulti root = make_tree();
    for (const char* bad : {"", "/midi", "\\midi"}) {
        try {
            root.find_key(bad);
            FAIL() << bad;
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(),
                         "basic::ConfKeyMulti::split_key_path_first() : Invalid key path.");
        }
    }
}

// add_key does not look for namesakes, so adding twice gives two keys called a.
TEST(ConfKeyTree, InsertionCopiesAndSetKeyReplacesTheFirstNamesake) {
    ConfKeyMulti root("root");
    ConfKeyData key("a", "1");
    root.add_key(key);
    root.add_key(key);
    key.set_name("changed"); // the caller keeps its own key
    EXPECT_EQ(root.get_nbr_keys(), 2);
    EXPECT_EQ(root.use_key(0).get_name(), "a");

    root.set_key(ConfKeyData("a", "2"));
    EXPECT_EQ(root.get_nbr_keys(), 2);
    EXPECT_EQ(root.get_data_string("a"), "2");
    // Index 1 is the second a, which set_key left in place after replacing the one at 0.
    EXPECT_EQ(root.find_data("a", 1), 1);

    // With no b to replace, set_key appends, here at index 2.
    root.set_key(ConfKeyMulti("b"));
    EXPECT_EQ(root.get_nbr_keys(), 3);
    EXPECT_EQ(root.find_multi("b"), 2);
}

TEST(ConfKeyTree, CloneIsDeep) {
    const ConfKeyMulti root = make_tree();
    auto copy = root.clone();
    auto& copy_root = dynamic_cast<ConfKeyMulti&>(*copy);
    // The path is followed in the copy, so the change goes into the copy's own port; a shared
    // child would show up in root as well.
    auto& port = dynamic_cast<ConfKeyData&>(*copy_root.find_key("midi/port"));
    port.set_content(ConfKeyContentString("changed"));
    EXPECT_EQ(root.get_data_string("midi/port"), "Port1");
    EXPECT_EQ(copy_root.get_data_string("midi/port"), "changed");

    ConfKeyContentMulti list;
    list.add_elt(ConfKeyContentString("a"));
    ConfKeyContentMulti list_copy = list;
    dynamic_cast<ConfKeyContentString&>(list_copy.use_elt(0)).set_text("b");
    EXPECT_EQ(dynamic_cast<const ConfKeyContentString&>(list.use_elt(0)).get_text(), "a");
    list_copy.clear();
    EXPECT_EQ(list_copy.get_nbr_elt(), 0);
    EXPECT_EQ(list.get_nbr_elt(), 1);
}

} // namespace
