// The sequencer's device ports on a machine without a sequencer (no /dev/snd/seq).

#include "MidiSelectionRig.h"

#include "plugkit/midi/alsa/AlsaMidiDevSelComp.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// The tests below hold only when the device node is absent, so each one skips itself when this
// returns true.
bool has_sequencer() {
    return std::filesystem::exists("/dev/snd/seq");
}

TEST(MidiAlsa, WithoutASequencerOnlyTheHostPortsAreOffered) {
    if (has_sequencer()) {
        GTEST_SKIP() << "this machine has a sequencer";
    }
    plugkit::AlsaMidiDevSelComp alsa_comp{"Felinade"};
    midi_test::SelectionRig rig(&alsa_comp);
    auto& selector = rig.selector;
    auto& mgr = rig.mgr;
    auto& host_comp = rig.host_comp;
    ASSERT_EQ(rig.init_result, 0);
    EXPECT_EQ(selector.use_inputs().size(), 1u);
    EXPECT_EQ(selector.use_outputs().size(), 1u);
    EXPECT_EQ(alsa_comp.get_nbr_in(), 0);
    EXPECT_EQ(mgr.get_input_port(), &host_comp.use_input());
    // One entry per direction is the host's own port. The host input is chosen at the start, while
    // output stays unset even though one is offered.
    EXPECT_EQ(mgr.get_output_port(), nullptr);

    // Index 1 would be the first device: nobody claims it, no port is left.
    EXPECT_EQ(selector.select_input(1), 0);
    EXPECT_EQ(mgr.get_input_port(), nullptr);
    EXPECT_EQ(selector.select_input(0), 0);

    // Shows that the host input works again after being deselected. CC 99 = 0 selects NRPN 0 with
    // the low half left at zero, and CC 6 enters the data, which gives exactly one parameter set.
    midi_test::HostEventList<2> events;
    events.add(0xB0, 99, 0);
    events.add(0xB0, 6, 1);
    host_comp.use_input().process_events(&events.head);
    EXPECT_EQ(rig.cmd.sets.size(), 1u);
}

TEST(MidiAlsa, DevicePortsFailToStartWithoutASequencer) {
    if (has_sequencer()) {
        GTEST_SKIP() << "this machine has a sequencer";
    }
    plugkit::AlsaMidiIn in({20, 0}, 4000, "Felinade");
    plugkit::AlsaMidiOut out({20, 0}, "Felinade");
    EXPECT_EQ(in.start(), -1);
    EXPECT_EQ(out.start(), -1);
    // After a failed start, sending and stopping still return 0, so callers can stop a port
    // without tracking whether it ever started.
    EXPECT_EQ(out.channel_message(0, 11, 7, 1), 0); // a closed output takes nothing
    EXPECT_EQ(in.stop(), 0);
    EXPECT_EQ(out.stop(), 0);
}

} // namespace
