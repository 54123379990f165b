#include "MidiSelectionRig.h"

#include "plugkit/midi/MidiInQueueMixin.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using plugkit::MidiPortEntry;

class DeviceIn : public plugkit::MidiInQueueMixin {
public:
    int start_result = 0;
    int stop_result = 0;
    DeviceIn() : MidiInQueueMixin(16) {}
    int start() override { return start_result; }
    int stop() override { return stop_result; }
};

// A device component with one input device ("Keys") whose port object is created when chosen,
// like the sequencer's component.
class DeviceComp : public plugkit::MidiDevSelCompInterface {
public:
    int opened = 0;
    int start_result = 0;
    std::unique_ptr<DeviceIn> input;

    int activate_ports() override { return 0; }
    int release_ports() override {
        input.reset();
        return 0;
    }
    int scan_inputs(int /*first*/) override {
        use_selector()->add_input({"Keys", 0, {}});
        return 0;
    }
    int scan_outputs(int /*first*/) override { return 0; }
    int open_input(int /*index*/, plugkit::MidiInInterface*& port) override {
        input = std::make_unique<DeviceIn>();
        input->start_result = start_result;
        input->attach(*use_selector()->use_midi_mgr());
        input->activate();
        ++opened;
        port = input.get();
        return 0;
    }
    int open_output(int /*index*/, plugkit::MidiOutInterface*& /*port*/) override { return 0; }
    int close_input() override {
        input.reset();
        return 0;
    }
    int close_output() override { return 0; }
};

// The selection with the device component after the host's.
struct Selection : midi_test::SelectionRig {
    explicit Selection(DeviceComp* device = nullptr) : SelectionRig(device) {
        EXPECT_EQ(init_result, 0);
    }
};

// A selection whose second component is its own device component.
struct DeviceSelection {
    DeviceComp device;
    Selection s{&device};
};

std::vector<std::string> names(const std::vector<MidiPortEntry>& list) {
    std::vector<std::string> out;
    out.reserve(list.size());
    for (const auto& e : list) {
        out.push_back(e.name);
    }
    return out;
}

TEST(MidiDevSel, StartChoosesTheHostInputAndNoOutput) {
    Selection s;
    EXPECT_TRUE(s.mgr.is_started());
    EXPECT_TRUE(s.selector.is_scanned());
    EXPECT_EQ(names(s.selector.use_inputs()), std::vector<std::string>{"VST MIDI In interface"});
    EXPECT_EQ(names(s.selector.use_outputs()), std::vector<std::string>{"VST MIDI Out interface"});
    EXPECT_EQ(s.mgr.get_input_port(), &s.host_comp.use_input());
    EXPECT_TRUE(s.host_comp.use_input().is_active());
    EXPECT_EQ(s.mgr.get_output_port(), nullptr);
    EXPECT_FALSE(s.host_comp.use_output().is_active());
    EXPECT_EQ(s.selector.get_current_in(), 0);
    EXPECT_EQ(s.selector.get_current_out(), -1);

    // An echo finds no output port; nothing ever reaches the host.
    EXPECT_EQ(s.mgr.send_param(0, 1, 0.5f), -1);
    s.mgr.begin_block();
    s.mgr.end_block();
    EXPECT_TRUE(s.host.deliveries.empty());

    // Host MIDI reaches the effect's receiver and drives parameters.
    midi_test::HostEventList<4> events;
    events.add(0xB0, 99, 0);
    events.add(0xB0, 98, 4);
    events.add(0xB0, 6, 127);
    s.host_comp.use_input().process_events(&events.head);
    ASSERT_EQ(s.cmd.sets.size(), 1u);
    EXPECT_EQ(s.cmd.sets[0].index, 4);
    EXPECT_FALSE(s.receiver.log.empty());
}

TEST(MidiDevSel, PortNamesFromTheConfiguration) {
    Selection s;
    // Letter case is ignored; the output is chosen by name, started and echoes reach the host.
    EXPECT_EQ(s.load("port_in = { name = none } port_out = { name = \"vst midi OUT interface\" }"),
              0);
    EXPECT_EQ(s.mgr.get_input_port(), nullptr);
    EXPECT_FALSE(s.host_comp.use_input().is_active());
    ASSERT_EQ(s.mgr.get_output_port(), &s.host_comp.use_output());
    EXPECT_EQ(s.mgr.send_param(0, 2, 1.0f), 0);
    s.mgr.begin_block();
    ASSERT_EQ(s.host.deliveries.size(), 1u);
    EXPECT_EQ(s.host.deliveries[0].size(), 4u);

    EXPECT_EQ(s.load("port_in = { name = \"VST MIDI IN INTERFACE\" }"), 0);
    EXPECT_EQ(s.mgr.get_input_port(), &s.host_comp.use_input());
    EXPECT_EQ(s.mgr.get_output_port(), &s.host_comp.use_output()); // no name: kept

    // The JACK application's name for its input, from a file it saved, is the host's input.
    EXPECT_EQ(s.load("port_in = { name = none }"), 0);
    EXPECT_EQ(s.load("port_in = { name = \"JACK MIDI In\" }"), 0);
    EXPECT_EQ(s.mgr.get_input_port(), &s.host_comp.use_input());

    EXPECT_EQ(s.load("port_in = { name = \"USB Keys 2\" } port_out = { other = 1 }"), 0);
    EXPECT_EQ(s.mgr.get_input_port(), nullptr);
    EXPECT_EQ(s.selector.get_current_in(), -1);
    EXPECT_EQ(s.mgr.get_output_port(), &s.host_comp.use_output());
}

TEST(MidiDevSel, DevicePortsFollowTheHostPorts) {
    DeviceSelection d;
    Selection& s = d.s;
    DeviceComp& device = d.device;
    EXPECT_EQ(names(s.selector.use_inputs()),
              (std::vector<std::string>{"VST MIDI In interface", "Keys"}));
    EXPECT_EQ(device.get_first_in(), 1);
    EXPECT_EQ(device.get_nbr_in(), 1);
    EXPECT_EQ(device.get_nbr_out(), 0);

    // An index that no component claims leaves no input port.
    EXPECT_EQ(s.selector.select_input(2), 0);
    EXPECT_EQ(s.mgr.get_input_port(), nullptr);
    EXPECT_FALSE(s.host_comp.use_input().is_active());

    // Choosing the device twice opens a fresh port object each time.
    EXPECT_EQ(s.load("port_in = { name = keys }"), 0);
    ASSERT_NE(device.input, nullptr);
    device.input->use_channel_state(0).select_nrpn_lsb(9);
    EXPECT_EQ(s.selector.select_input(1), 0);
    EXPECT_EQ(device.opened, 2);
    EXPECT_EQ(s.mgr.get_input_port(), device.input.get());
    EXPECT_EQ(device.input->use_channel_state(0).get_nrpn_number(), 0);

    // Choosing the host input closes the device.
    EXPECT_EQ(s.selector.select_input(0), 0);
    EXPECT_EQ(device.input, nullptr);
}

TEST(MidiDevSel, StartAndStopFailures) {
    DeviceSelection d;
    Selection& s = d.s;
    DeviceComp& device = d.device;
    device.start_result = -1;
    EXPECT_EQ(s.selector.select_input(1), -1);
    EXPECT_EQ(s.mgr.get_input_port(), nullptr);
    EXPECT_EQ(s.selector.get_current_in(), -1);

    // A port that cannot be stopped stays chosen.
    device.start_result = 0;
    ASSERT_EQ(s.selector.select_input(1), 0);
    device.input->stop_result = -1;
    EXPECT_EQ(s.selector.select_input(0), -1);
    EXPECT_EQ(s.mgr.get_input_port(), device.input.get());
    EXPECT_EQ(s.selector.get_current_in(), 1);
    device.input->stop_result = 0;
}

TEST(MidiDevSel, SavedChoiceNamesThePorts) {
    Selection s;
    basic::ConfKeyMulti midi("midi");
    ASSERT_EQ(s.selector.save_settings(midi), 0);
    EXPECT_EQ(midi.get_data_string("port_in/name"), "VST MIDI In interface");
    EXPECT_EQ(midi.get_data_string("port_out/name"), "none");
}

TEST(MidiDevSel, DeactivateReleasesEverything) {
    DeviceSelection d;
    Selection& s = d.s;
    DeviceComp& device = d.device;
    s.selector.select_input(1);
    s.selector.deactivate();
    EXPECT_TRUE(s.selector.use_inputs().empty());
    EXPECT_TRUE(s.selector.use_outputs().empty());
    EXPECT_FALSE(s.selector.is_activated());
    EXPECT_EQ(device.input, nullptr);
    EXPECT_EQ(s.mgr.get_input_port(), nullptr); // the manager keeps no released port
    EXPECT_EQ(device.get_first_in(), -1);
    EXPECT_EQ(s.host_comp.use_input().use_channel_state(0).get_channel(), -1);
}

} // namespace
