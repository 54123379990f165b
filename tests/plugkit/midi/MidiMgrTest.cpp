/*
 * Drives a MidiMgr through its public calls and compares its control map, its options and the
 * calls it makes on stubs with expected values. Controller events enter as a packed key and a
 * 14-bit value, the control map turns the key into a target, and the result shows up in the
 * command stub for a parameter or in the DSP stub for an extra target. Most tests state their
 * expectation as a difference from the default map. Bindings travel through configuration text or
 * a saved key tree, while the two options travel through persistent keys, so tests that touch
 * options first set up a private configuration home. Each test builds its own managers, and a
 * second, fresh one shows what survived a save.
 */
#include "MidiSelectionRig.h"

#include "basic/ConfKeyFactory.h"
#include "basic/ConfKeyMulti.h"
#include "plugkit/midi/MidiControllerKey.h"
#include "plugkit/midi/MidiMgr.h"
#include "sys/PersistentKeyList.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <cmath>
#include <fstream>
#include <limits>
#include <memory>

namespace {

using plugkit::MidiMgr;
using plugkit::MidiPacket;
using plugkit::midi_key::make;
using Map = MidiMgr::ControlMap;

// The kind given to bind() is a controller number. NRPN and RPN use the number of the controller
// that selects their MSB, 99 and 101, and only for these two does the parameter number distinguish
// one key from another.
constexpr int nrpn = 99;
constexpr int rpn = 101;

// The manager as the effect's init leaves it: NRPN i bound to target i for 0..11.
struct Manager {
    // The manager keeps pointers to these stubs, so it is declared after them: members are
    // destroyed in reverse order, and the manager goes first.
    midi_test::LogReceiver receiver;
    midi_test::StubDsp dsp;
    midi_test::StubCmd cmd;
    MidiMgr mgr;

    // The loop starts at target 6 because targets 0 to 5 are the stub's parameters. With k running
    // from 0 to 5 it adds NRPN 6 to 11 for the extra targets 6 to 11, which completes the twelve
    // entries of default_map().
    Manager() {
        mgr.setup(&receiver, &dsp, nullptr, &cmd);
        mgr.reset_control_map();
        for (int k = 0; k < dsp.get_nbr_param(); ++k) {
            mgr.bind(6 + k, nrpn, 6 + k);
        }
    }
    // Loads a "midi" block given as the text of a configuration root.
    int load(const std::string& midi_text) {
        // The text is wrapped in a root block because load_settings() looks for "midi" inside the
        // key it is given. If no block comes out of the parser, the cast yields null and the
        // result is -100, which no test expects, so a mistyped test text cannot pass for a file
        // that changes nothing.
        basic::ConfKeyFactory factory;
        auto root = factory.create_from_string("root = { " + midi_text + " }");
        const auto* block = dynamic_cast<const basic::ConfKeyMulti*>(root.get());
        return block == nullptr ? -100 : mgr.load_settings(*block);
    }
};

Map default_map() {
    Map map;
    for (int i = 0; i < 12; ++i) {
        map[make(nrpn, i)] = i;
    }
    return map;
}

// The default map without the keys removed and with the bindings added.
template <typename Bindings>
Map default_map_changed(const Bindings& added, const std::vector<std::int32_t>& removed) {
    // Removal comes first, so a key listed in both arguments ends up bound. A default key that
    // only moves to another target needs no removal, since the assignment below overwrites its
    // target. The parameter is a template because callers pass either a map or a vector of pairs.
    Map map = default_map();
    for (const auto key : removed) {
        map.erase(key);
    }
    for (const auto& [key, target] : added) {
        map[key] = target;
    }
    return map;
}

// The other expectations are computed from default_map(), so this checks that a new manager really
// starts there.
TEST(MidiMgr, DefaultBindingsAreNrpnIToTargetI) {
    Manager m;
    EXPECT_EQ(m.mgr.get_control_map(), default_map());
}

// Bindings are one to one: a target has at most one key and a key at most one target, so a bind
// can remove two older bindings at once.
TEST(MidiMgr, BindReplacesTheTargetsBindingAndTheKeysTarget) {
    Manager m;
    EXPECT_EQ(m.mgr.bind(3, 7, 55), 0); // the number is not part of a plain controller's key
    EXPECT_EQ(m.mgr.bind(4, 7, 0), 0);  // controller 7 moves on to target 4
    EXPECT_EQ(m.mgr.bind(2, rpn, 0), 0);
    // Target 3 ends with no binding at all: NRPN 3 went when controller 7 was bound to it, and
    // controller 7 then went to target 4.
    Map expected = default_map();
    expected.erase(make(nrpn, 2));
    expected.erase(make(nrpn, 3));
    expected.erase(make(nrpn, 4));
    // A plain controller's key is its number shifted left by 16, here 7 << 16 = 458752. The 55
    // passed to the first bind leaves no trace in it.
    expected[7 << 16] = 4;
    expected[rpn << 16] = 2;
    EXPECT_EQ(m.mgr.get_control_map(), expected);

    // Each tuple breaks one limit: targets start at 0, kinds run from 0 to 127, and parameter
    // numbers from 0 to 16383. A refused bind must also leave target 1's present binding alone,
    // which the map comparison after the loop shows.
    for (const auto& [target, kind, number] :
         {std::tuple{-1, 7, 0}, {1, 128, 0}, {1, -1, 0}, {1, nrpn, 16384}, {1, rpn, -1}}) {
        EXPECT_EQ(m.mgr.bind(target, kind, number), -1);
    }
    EXPECT_EQ(m.mgr.get_control_map(), expected);

    // unbind() takes the target, not the controller, and removes whatever key leads to it.
    m.mgr.unbind(4);
    expected.erase(7 << 16);
    EXPECT_EQ(m.mgr.get_control_map(), expected);
}

TEST(MidiMgr, LookupAndControllerEvents) {
    Manager m;
    int target = 0;
    float norm = 0.0f;
    // The largest 14-bit value, 16383, maps to exactly 1. For an unbound key both outputs are
    // overwritten with -1, so a caller never sees the results of an earlier lookup.
    m.mgr.lookup(make(nrpn, 5), 16383, target, norm);
    EXPECT_EQ(target, 5);
    EXPECT_EQ(norm, 1.0f);
    m.mgr.lookup(make(nrpn, 12), 100, target, norm);
    EXPECT_EQ(target, -1);
    EXPECT_EQ(norm, -1.0f);

    // The result is 1 when the command path took the change, 0 when it refused or when the target
    // is not a parameter, and -1 when the key has no binding.
    EXPECT_EQ(m.mgr.apply_controller_event(make(nrpn, 2), 8192), 1);
    ASSERT_EQ(m.cmd.sets.size(), 1u);
    EXPECT_EQ(m.cmd.sets[0].index, 2);
    EXPECT_FLOAT_EQ(m.cmd.sets[0].value, static_cast<float>(8192.0 / 16383.0));
    EXPECT_EQ(m.cmd.sets[0].prio, 125);

    // The stub now refuses, yet it still records the attempt, which is why two sets are counted at
    // the end of the test.
    m.cmd.taken = false;
    EXPECT_EQ(m.mgr.apply_controller_event(make(nrpn, 2), 0), 0);

    // Target 9 lies past the six parameters, so the value goes straight to the DSP stub as the
    // pair (9, 1.0) and the command path sees nothing.
    EXPECT_EQ(m.mgr.apply_controller_event(make(nrpn, 9), 16383), 0);
    ASSERT_EQ(m.dsp.extra.size(), 1u);
    EXPECT_EQ(m.dsp.extra[0], std::make_pair(9, 1.0f));

    EXPECT_EQ(m.mgr.apply_controller_event(7 << 16, 16256), -1);
    EXPECT_EQ(m.cmd.sets.size(), 2u);
}

// One step of a learn scenario: the editor sets (target >= 0) or cancels (-1) the learn
// target, or a controller event (key, value) arrives.
struct LearnStep {
    enum Kind { set_target, event } kind;
    // The learn target for set_target, the controller key for event.
    std::int32_t a;
    // Used by events only. The table checks which parameter moved and not how far, so one middle
    // value serves all steps.
    int value = 8192;
};

struct LearnCase {
    const char* what;
    // With 0, learning ends at the first controller that arrives. Otherwise the learn target stays
    // armed and takes over each further controller.
    int autobind;
    std::vector<LearnStep> steps;
    Map added;                         // bindings present afterwards
    std::vector<std::int32_t> removed; // keys no longer bound
    // It is -1 when learning has ended or was cancelled.
    std::int32_t learn_target_after;
    std::vector<int> params_moved; // indices set through the command path, in order
};

TEST(MidiMgr, LearnTargetTable) {
    using S = LearnStep;
    const std::int32_t cc7 = make(7, 0);
    const std::int32_t cc8 = make(8, 0);
    // In the second case controller 7 takes target 2 from NRPN 2, then controller 8 takes it from
    // controller 7. Only controller 8 remains, target 2 is still armed and index 2 was set twice.
    // In the first case learning is over when controller 8 arrives, so that event finds no binding
    // and moves nothing. Target 40 is no parameter, so learning it leaves the list of moved
    // indices empty.
    const std::vector<LearnCase> cases = {
        {"first controller binds and ends learning (autobind off)",
         0,
         {{S::set_target, 2}, {S::event, cc7}, {S::event, cc8}},
         {{cc7, 2}},
         {make(nrpn, 2)},
         -1,
         {2}},
        {"autobind on: the target follows every controller moved",
         1,
         {{S::set_target, 2}, {S::event, cc7}, {S::event, cc8}},
         {{cc8, 2}},
         {make(nrpn, 2), cc7},
         2,
         {2, 2}},
        {"a repeated controller under autobind keeps one binding",
         1,
         {{S::set_target, 2}, {S::event, cc7}, {S::event, cc7}, {S::event, cc7}},
         {{cc7, 2}},
         {make(nrpn, 2)},
         2,
         {2, 2, 2}},
        {"cancel before any controller changes nothing",
         1,
         {{S::set_target, 2}, {S::set_target, -1}, {S::event, cc7}},
         {},
         {},
         -1,
         {}},
        {"cancel after a binding keeps it and stops following",
         1,
         {{S::set_target, 4}, {S::event, cc7}, {S::set_target, -1}, {S::event, cc8}},
         {{cc7, 4}},
         {make(nrpn, 4)},
         -1,
         {4}},
        {"a key bound elsewhere moves to the learn target",
         0,
         {{S::set_target, 1}, {S::event, make(nrpn, 5)}},
         {{make(nrpn, 5), 1}},
         {make(nrpn, 1)},
         -1,
         {1}},
        {"an extra target learns too",
         0,
         {{S::set_target, 40}, {S::event, cc7}},
         {{cc7, 40}},
         {},
         -1,
         {}},
        {"learning the key a target already has keeps it",
         0,
         {{S::set_target, 3}, {S::event, make(nrpn, 3)}},
         {},
         {},
         -1,
         {3}},
    };
    for (const auto& c : cases) {
        // The autobind setter can write a persistent key, so each case gets a configuration home
        // of its own. It is declared before the manager and therefore outlives it.
        midi_test::ScopedConfigHome home;
        Manager m;
        m.mgr.set_autobind_mode(c.autobind != 0);
        for (const auto& step : c.steps) {
            if (step.kind == S::set_target) {
                m.mgr.set_learn_target(step.a);
            } else {
                // The result is ignored on purpose: some scenarios send a controller that is
                // unbound by then, which gives -1.
                m.mgr.apply_controller_event(step.a, step.value);
            }
        }
        const Map expected = default_map_changed(c.added, c.removed);
        EXPECT_EQ(m.mgr.get_control_map(), expected) << c.what;
        EXPECT_EQ(m.mgr.get_learn_target(), c.learn_target_after) << c.what;
        // Repeated indices are kept, so the comparison also catches an event that moved the
        // parameter twice or not at all.
        std::vector<int> moved;
        for (const auto& set : m.cmd.sets) {
            moved.push_back(set.index);
        }
        EXPECT_EQ(moved, c.params_moved) << c.what;
    }
}

TEST(MidiMgr, LearnedBindingIsRememberedAndTheEventMovesTheParameter) {
    midi_test::ScopedConfigHome home;
    Manager m;
    m.mgr.set_autobind_mode(false);
    EXPECT_EQ(m.mgr.get_last_learned().target, -1);
    m.mgr.set_learn_target(5);
    // The event that creates the binding is also applied: the result is 1 and the parameter is set
    // to 16383 / 16383 = 1.0, so the user need not move the controller a second time.
    EXPECT_EQ(m.mgr.apply_controller_event(make(rpn, 0), 16383), 1);
    EXPECT_EQ(m.mgr.get_last_learned().target, 5);
    EXPECT_EQ(m.mgr.get_last_learned().key, make(rpn, 0));
    ASSERT_EQ(m.cmd.sets.size(), 1u);
    EXPECT_EQ(m.cmd.sets[0].value, 1.0f);
    EXPECT_EQ(m.cmd.sets[0].prio, 125);
    // The learned key is saved like any binding.
    basic::ConfKeyMulti root("root");
    ASSERT_EQ(m.mgr.save_settings(root), 0);
    // The fresh manager starts with NRPN 5 on target 5. Equal maps therefore show that loading
    // both added RPN 0 and dropped the default binding it replaces.
    Manager fresh;
    ASSERT_EQ(fresh.mgr.load_settings(root), 0);
    EXPECT_EQ(fresh.mgr.get_control_map(), m.mgr.get_control_map());
}

struct LoadCase {
    const char* what;
    // The entries inside the control_map block, without the braces around them.
    std::string control_map;
    // Both lists are differences from the default map, because loading changes only the targets
    // that valid entries name or whose controller they take.
    std::vector<std::pair<std::int32_t, int>> added;
    std::vector<std::int32_t> removed;
};

TEST(MidiMgr, ControlMapFromText) {
    // Entries are applied in file order with the rules of bind(). With "id_1 = cc_7 id_2 = cc_7",
    // the first entry drops NRPN 1 and the second drops NRPN 2 and moves controller 7, so target 1
    // is left unbound. Numbers are read leniently, "+4x" as 4 and " 8z" as 8, but ranges are
    // strict: cc_128, rpn_16384 and id_-1 are each skipped, and a valid entry after them still
    // counts.
    const std::vector<LoadCase> cases = {
        {"upper-case controller prefix", "id_3 = CC_7", {{7 << 16, 3}}, {make(nrpn, 3)}},
        {"upper-case target prefix", "ID_3 = cc_7", {{7 << 16, 3}}, {make(nrpn, 3)}},
        {"pitch-bend sensitivity RPN", "id_2 = rpn_0", {{rpn << 16, 2}}, {make(nrpn, 2)}},
        {"NRPN 5 moves to target 0", "id_0 = nrpn_5", {{make(nrpn, 5), 0}}, {make(nrpn, 0)}},
        {"extra target", "id_40 = nrpn_40", {{make(nrpn, 40), 40}}, {}},
        {"a later binding of the same controller wins",
         "id_1 = cc_7 id_2 = cc_7",
         {{7 << 16, 2}},
         {make(nrpn, 1), make(nrpn, 2)}},
        {"the later of two entries for one target wins",
         "id_3 = cc_7 id_3 = cc_9",
         {{9 << 16, 3}},
         {make(nrpn, 3)}},
        {"white space, sign and trailing text",
         "id_+4x = \"cc_ 8z\"",
         {{8 << 16, 4}},
         {make(nrpn, 4)}},
        {"largest numbers",
         "id_2147483647 = rpn_16383 id_7 = cc_127",
         {{make(rpn, 16383), 2147483647}, {127 << 16, 7}},
         {make(nrpn, 7)}},
        {"malformed entries are skipped one by one",
         "id_x = cc_7 id_3 = cc_ id_3 = ccc_7 id_3 = cc_128 id_3 = rpn_16384 id_-1 = cc_7 "
         "id_99999999999 = cc_7 name_3 = cc_7 id_3 = { cc_7 } inner = { id_3 = cc_7 } "
         "id_5 = cc_11",
         {{11 << 16, 5}},
         {make(nrpn, 5)}},
        {"none unbinds its target", "id_3 = none id_4 = NONE", {}, {make(nrpn, 3), make(nrpn, 4)}},
        {"none after a binding wins", "id_3 = cc_7 id_3 = none", {}, {make(nrpn, 3)}},
        {"none followed by more text is skipped", "id_3 = none7 id_4 = \"none \"", {}, {}},
        // The controllers that select and carry (N)RPNs never fire as plain controllers, and
        // 99 or 101 as a kind would steal NRPN 0's or RPN 0's binding.
        {"controllers of the (N)RPN protocol are skipped",
         "id_1 = cc_6 id_2 = cc_38 id_3 = cc_98 id_4 = cc_99 id_5 = cc_100 id_0 = cc_101",
         {},
         {}},
    };
    for (const auto& c : cases) {
        Manager m;
        // Skipped entries are no error: the load returns 0 in each case, and only the map tells
        // what was accepted.
        EXPECT_EQ(m.load("midi = { control_map = { " + c.control_map + " } }"), 0) << c.what;
        const Map expected = default_map_changed(c.added, c.removed);
        EXPECT_EQ(m.mgr.get_control_map(), expected) << c.what;
    }
}

// What the user forgot stays forgotten: a saved file names every parameter, "none" for one
// without a controller, so that loading it into a fresh instance (which starts with the
// default bindings) does not bring the defaults back.
TEST(MidiMgr, ForgottenBindingsStayForgottenThroughSaveAndLoad) {
    struct Case {
        const char* what;
        std::vector<int> forgotten;
    };
    // Only targets 0 to 5 are parameters. The extra targets 6 to 11 keep their bindings in each
    // case and have to survive the round trip as well.
    for (const Case& c : {Case{"one parameter", {1}}, Case{"two parameters", {0, 4}},
                          Case{"every parameter", {0, 1, 2, 3, 4, 5}}}) {
        Manager m;
        for (const int target : c.forgotten) {
            m.mgr.unbind(target);
        }
        basic::ConfKeyMulti root("root");
        ASSERT_EQ(m.mgr.save_settings(root), 0);
        // The saved tree is checked too, since the comparison of maps below would not show how a
        // forgotten target is written.
        for (const int target : c.forgotten) {
            EXPECT_EQ(root.get_data_string("midi/control_map/id_" + std::to_string(target)), "none")
                << c.what;
        }
        Manager fresh;
        ASSERT_EQ(fresh.mgr.load_settings(root), 0);
        EXPECT_EQ(fresh.mgr.get_control_map(), m.mgr.get_control_map()) << c.what;
    }
}

TEST(MidiMgr, LoadedControllerDrivesItsParameter) {
    Manager m;
    ASSERT_EQ(m.load("midi = { control_map = { id_3 = CC_7 } }"), 0);
    // A 7-bit controller value sits in the upper half of the 14-bit one: 127 << 7 = 16256. A plain
    // controller at its maximum therefore gives 16256 / 16383, about 0.992, and not 1.
    EXPECT_EQ(m.mgr.apply_controller_event(7 << 16, 127 << 7), 1);
    ASSERT_EQ(m.cmd.sets.size(), 1u);
    EXPECT_EQ(m.cmd.sets[0].index, 3);
    EXPECT_FLOAT_EQ(m.cmd.sets[0].value, 16256.0f / 16383.0f);
    // Loading took target 3 away from NRPN 3, so the old default key now leads nowhere.
    EXPECT_EQ(m.mgr.apply_controller_event(make(nrpn, 3), 100), -1);
}

// Block names must match in case, unlike the id_ and cc_ prefixes and the word none. A "midi" that
// is a plain value instead of a block is passed over as well, and none of this is reported as an
// error.
TEST(MidiMgr, FilesWithoutAControlMapChangeNothing) {
    for (const char* text : {"other = 1", "MIDI = { control_map = { id_3 = cc_7 } }",
                             "midi = { Control_Map = { id_3 = cc_7 } }", "midi = x"}) {
        Manager m;
        EXPECT_EQ(m.load(text), 0) << text;
        EXPECT_EQ(m.mgr.get_control_map(), default_map()) << text;
    }
}

// The "midi" block right after start: default map, host input chosen, no output.
TEST(MidiMgr, SavedBlockRightAfterStart) {
    midi_test::SelectionRig m;
    ASSERT_EQ(m.init_result, 0);
    // Adds the extra targets 6 to 11 as the constructor of Manager does, so both managers compared
    // at the end hold the same twelve bindings.
    for (int k = 0; k < m.dsp.get_nbr_param(); ++k) {
        m.mgr.bind(6 + k, nrpn, 6 + k);
    }

    basic::ConfKeyMulti parent("Felinade_config_section");
    ASSERT_EQ(m.mgr.save_settings(parent), 0);
    ASSERT_EQ(parent.get_nbr_keys(), 1);
    std::string text;
    int level = 0;
    parent.use_key(0).do_write_to_string(text, level);

    // The text is compared character by character, including the three-space indentation and the
    // tab before each comment. Only the six parameters carry their name as a comment; the extra
    // targets have none to show. The input name is quoted because it contains spaces.
    const std::string expected =
        "midi =\n"
        "{\n"
        "   // Bind param with cc_, rpn_ or nrpn_ as prefix + CC/(N)RPN #.\n"
        "   control_map =\n"
        "   {\n"
        "      id_0 = nrpn_0\t// Tempo\n"
        "      id_1 = nrpn_1\t// Bof\n"
        "      id_2 = nrpn_2\t// Gauloises\n"
        "      id_3 = nrpn_3\t// Nuclear Power\n"
        "      id_4 = nrpn_4\t// Oignons\n"
        "      id_5 = nrpn_5\t// Vin Rouge\n"
        "      id_6 = nrpn_6\n"
        "      id_7 = nrpn_7\n"
        "      id_8 = nrpn_8\n"
        "      id_9 = nrpn_9\n"
        "      id_10 = nrpn_10\n"
        "      id_11 = nrpn_11\n"
        "   }\n"
        "   port_in =\n"
        "   {\n"
        "      name = \"VST MIDI In interface\"\n"
        "   }\n"
        "   port_out =\n"
        "   {\n"
        "      name = none\n"
        "   }\n"
        "}";
    EXPECT_EQ(text, expected);

    // What was saved loads back into a fresh manager unchanged.
    Manager fresh;
    basic::ConfKeyFactory factory;
    // The saved text is only the "midi" block, so it needs a root around it before load_settings()
    // can find it.
    auto root = factory.create_from_string("root = { " + text + " }");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(fresh.mgr.load_settings(dynamic_cast<const basic::ConfKeyMulti&>(*root)), 0);
    EXPECT_EQ(fresh.mgr.get_control_map(), m.mgr.get_control_map());
}

TEST(MidiMgr, SavedControlMapIsInTargetOrder) {
    Manager m;
    // Sorted by key, these two would come last, since 120 << 16 and 101 << 16 are both above the
    // NRPN keys at 99 << 16. Finding them at positions 0 and 1 shows that the saved order follows
    // the target.
    m.mgr.bind(0, 120, 0);
    m.mgr.bind(1, rpn, 2);
    basic::ConfKeyMulti parent("p");
    ASSERT_EQ(m.mgr.save_settings(parent), 0);
    const auto* map = dynamic_cast<const basic::ConfKeyMulti*>(
        dynamic_cast<const basic::ConfKeyMulti&>(parent.use_key(0)).find_key("control_map"));
    ASSERT_NE(map, nullptr);
    ASSERT_EQ(map->get_nbr_keys(), 12);
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(map->use_key(i).get_name(), "id_" + std::to_string(i));
    }
    EXPECT_EQ(parent.get_data_string("midi/control_map/id_0"), "cc_120");
    EXPECT_EQ(parent.get_data_string("midi/control_map/id_1"), "rpn_2");
}

// Builds the expected control change packets on channel 0, one for each pair of controller number
// and 7-bit value, in the order given.
std::vector<MidiPacket> controllers(std::initializer_list<std::pair<int, int>> list) {
    std::vector<MidiPacket> out;
    for (const auto& [cc, value] : list) {
        out.push_back({0xB0, static_cast<std::uint8_t>(cc), static_cast<std::uint8_t>(value), 0});
    }
    return out;
}

struct EchoCase {
    const char* what;
    int kind;
    int number;
    // Normalised, from 0 to 1, though two cases go outside that on purpose.
    float value;
    std::vector<MidiPacket> packets;
};

TEST(MidiMgr, SendParamEchoesTheFirstBinding) {
    // Controllers from 32 up carry 7 bits: 0.5 * 127 = 63.5 is rounded to 64. Controllers below 32
    // send an MSB and then an LSB on the number plus 32, so controller 7 is followed by 39. There
    // 8191.5 is rounded to 8192 = 64 * 128 + 0, hence the bytes 64 and 0. NRPN and RPN first
    // select the parameter with two packets, then send the value through controllers 6 and 38.
    const std::vector<EchoCase> cases = {
        {"controller 32 and above", 40, 0, 1.0f, controllers({{40, 127}})},
        {"controller 32 and above rounds", 32, 0, 0.5f, controllers({{32, 64}})},
        {"controller 7 is below 32", 7, 0, 1.0f, controllers({{7, 127}, {39, 127}})},
        {"controller pair below 32", 1, 0, 1.0f, controllers({{1, 127}, {33, 127}})},
        {"controller pair, halves go up", 1, 0, 8191.5f / 16383.0f,
         controllers({{1, 64}, {33, 0}})},
        {"NRPN", nrpn, 3, 1.0f, controllers({{99, 0}, {98, 3}, {6, 127}, {38, 127}})},
        {"RPN", rpn, 0, 256.0f / 16383.0f, controllers({{101, 0}, {100, 0}, {6, 2}, {38, 0}})},
        {"value above 1 is clamped", 74, 0, 3.0f, controllers({{74, 127}})},
        {"NaN counts as 0", 74, 0, std::numeric_limits<float>::quiet_NaN(), controllers({{74, 0}})},
    };
    for (const auto& c : cases) {
        Manager m;
        midi_test::PacketRecorder out;
        // The link is needed both ways: attach() gives the port its manager, and set_output_port()
        // makes the manager send to it.
        out.attach(m.mgr);
        m.mgr.set_output_port(&out);
        m.mgr.bind(3, c.kind, c.number);
        EXPECT_EQ(m.mgr.send_param(0, 3, c.value), 0) << c.what;
        EXPECT_EQ(out.packets, c.packets) << c.what;
    }
}

TEST(MidiMgr, SendParamFailures) {
    Manager m;
    EXPECT_EQ(m.mgr.send_param(0, 3, 1.0f), -1); // no output port
    m.mgr.unbind(3);
    // There is still no output port here, so -2 shows that a missing binding is reported ahead of
    // a missing port.
    EXPECT_EQ(m.mgr.send_param(0, 3, 1.0f), -2); // no binding

    midi_test::PacketRecorder out;
    out.attach(m.mgr);
    m.mgr.set_output_port(&out);
    m.mgr.bind(3, 1, 0);
    out.room = 0;
    EXPECT_EQ(m.mgr.send_param(0, 3, 1.0f), -1);
    out.room = 1; // the MSB is taken, the LSB refused
    EXPECT_EQ(m.mgr.send_param(0, 3, 1.0f), -1);
    // The MSB that went out is not taken back, so after a failure the receiver may hold half of a
    // value.
    EXPECT_EQ(out.packets, controllers({{1, 127}}));
}

TEST(MidiMgr, ReceiverCallsGoToTheOutputPort) {
    Manager m;
    EXPECT_EQ(m.mgr.program_change(3, 130), 0); // no output port yet
    midi_test::PacketRecorder out;
    out.attach(m.mgr);
    m.mgr.set_output_port(&out);
    EXPECT_EQ(m.mgr.program_change(3, 130), 1);
    EXPECT_EQ(m.mgr.three_byte_message(0x92, 60, 100), 1);
    EXPECT_EQ(m.mgr.note_on(0, 60, 60.0f, 0, 1.0f, 1), 0); // notes go out as channel messages
    // Program 130 on channel 3 is 1 * 128 + 2: bank select sends 1 on controller 0 and 0 on
    // controller 32, then 0xC3 carries program 2. The refused note adds no packet.
    const std::vector<MidiPacket> expected = {
        {0xB3, 0, 1, 0}, {0xB3, 32, 0, 0}, {0xC3, 2, 0, 0}, {0x92, 60, 100, 0}};
    EXPECT_EQ(out.packets, expected);
}

// Opens the key list anew, so a test sees what was stored and not what a manager holds in memory.
std::string read_key(const std::string& path, const std::string& name) {
    sys::PersistentKeyList keys(path, true);
    std::string text;
    keys.read_value(name, text);
    return text;
}

struct OptionCase {
    const char* stored; // nullptr: missing
    // Both options are given the same stored text and must react alike, so one flag and one
    // resulting text serve for the two.
    int flag;
    const char* after;
};

TEST(MidiMgr, OptionsReadFromPersistentKeys) {
    // Only "0", with at most one line end after it, switches an option off. Other contents and a
    // missing key count as 1, and loading writes the resulting "0" or "1" back.
    const std::vector<OptionCase> cases = {{nullptr, 1, "1"}, {"2", 1, "1"},    {"", 1, "1"},
                                           {"0", 0, "0"},     {"1", 1, "1"},    {"0\n", 0, "0"},
                                           {"0\r\n", 0, "0"}, {"0\n\n", 1, "1"}};
    for (const auto& c : cases) {
        midi_test::ScopedConfigHome home;
        if (c.stored != nullptr) {
            // The two options live at different levels: autobind in the vendor's folder, NRPN
            // compatibility in the product's folder below it.
            sys::PersistentKeyList("Quarnix", true).write_value(MidiMgr::opt_autobind, c.stored);
            sys::PersistentKeyList("Quarnix/Felinade", true)
                .write_value(MidiMgr::opt_nrpn_compat, c.stored);
        }
        Manager m;
        m.mgr.load_options({"Quarnix", "Felinade"});
        // A std::string must not be built from a null pointer, so the missing key gets a label of
        // its own.
        const std::string what = c.stored == nullptr ? "missing" : c.stored;
        EXPECT_EQ(m.mgr.use_options().nrpn_compatibility, c.flag) << what;
        EXPECT_EQ(m.mgr.use_options().autobind_mode, c.flag) << what;
        EXPECT_TRUE(m.mgr.use_options().loaded);
        EXPECT_EQ(read_key("Quarnix/Felinade", MidiMgr::opt_nrpn_compat), c.after) << what;
        EXPECT_EQ(read_key("Quarnix", MidiMgr::opt_autobind), c.after) << what;
        m.mgr.stop();
        EXPECT_FALSE(m.mgr.use_options().loaded);
    }
}

TEST(MidiMgr, OptionSettersStoreTheFlagAndItsKey) {
    midi_test::ScopedConfigHome home;
    Manager m;
    m.mgr.load_options({"Quarnix", "Felinade"});
    EXPECT_EQ(m.mgr.set_nrpn_compatibility(false), 0);
    EXPECT_EQ(m.mgr.set_autobind_mode(false), 0);
    EXPECT_EQ(m.mgr.use_options().nrpn_compatibility, 0);
    EXPECT_EQ(m.mgr.use_options().autobind_mode, 0);
    EXPECT_EQ(read_key("Quarnix/Felinade", MidiMgr::opt_nrpn_compat), "0");
    EXPECT_EQ(read_key("Quarnix", MidiMgr::opt_autobind), "0");
    // A second manager in the same configuration home stands for the next start of the plug-in and
    // must find both flags off.
    Manager next;
    next.mgr.load_options({"Quarnix", "Felinade"});
    EXPECT_EQ(next.mgr.use_options().nrpn_compatibility, 0);
    EXPECT_EQ(next.mgr.use_options().autobind_mode, 0);
}

// Without a usable preference folder the options keep their defaults in memory, nothing is
// written and the manager works: the plug-in must load wherever its folder cannot be used.
TEST(MidiMgr, OptionsThatCannotBeOpenedKeepTheirDefaults) {
    enum class Spoil { no_home, file_for_vendor_folder, file_for_config_home };
    for (const Spoil spoil :
         {Spoil::no_home, Spoil::file_for_vendor_folder, Spoil::file_for_config_home}) {
        midi_test::ScopedConfigHome home;
        switch (spoil) {
        case Spoil::no_home:
            // Both variables have to go, because HOME is the usual fallback when XDG_CONFIG_HOME
            // is not set.
            unsetenv("XDG_CONFIG_HOME");
            unsetenv("HOME");
            break;
        case Spoil::file_for_vendor_folder:
            std::filesystem::create_directories(home.config());
            // The plain file occupies the name of the vendor folder, so no folder can be created
            // there. Its parent has to be made first, since a stream does not create directories.
            std::ofstream(home.config() / "Quarnix") << "x";
            break;
        case Spoil::file_for_config_home:
            // Here the configuration home itself is a plain file, so nothing can be created below
            // it.
            std::ofstream(home.config()) << "x";
            break;
        }
        Manager m;
        EXPECT_NO_THROW(m.mgr.load_options({"Quarnix", "Felinade"})) << static_cast<int>(spoil);
        EXPECT_EQ(m.mgr.use_options().nrpn_compatibility, 1);
        EXPECT_EQ(m.mgr.use_options().autobind_mode, 1);
        EXPECT_TRUE(m.mgr.use_options().loaded);
        // The home folder must not have come into being either, which would mean that the options
        // had been written somewhere else instead.
        EXPECT_FALSE(std::filesystem::exists(home.home())) << "nothing is written";
        m.mgr.apply_controller_event(make(nrpn, 2), 16383);
        EXPECT_EQ(m.cmd.sets.size(), 1u) << "the manager still works";
    }
}

} // namespace
