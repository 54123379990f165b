// The WinMM device ports where Wine offers no MIDI device: the scan lists nothing, device
// numbers open nothing, and ports of missing devices fail to start. (That the host's MIDI
// then works is shown through the module by the end-to-end tests.)
#include "plugkit/midi/devices/MidiDevSelDispatcher.h"
#include "plugkit/midi/mci/MciMidiDevSelComp.h"

#include <gtest/gtest.h>

namespace {

bool has_devices() {
    return midiInGetNumDevs() > 0 || midiOutGetNumDevs() > 0;
}

TEST(MciMidi, WithoutDevicesTheScanAddsNothingAndNoDeviceOpens) {
    if (has_devices()) {
        GTEST_SKIP() << "this system has MIDI devices";
    }
    plugkit::MciMidiDevSelComp mci_comp;
    plugkit::MidiDevSelDispatcher selector;
    selector.add_component(mci_comp);
    EXPECT_EQ(selector.scan_inputs(), 0);
    EXPECT_EQ(selector.scan_outputs(), 0);
    EXPECT_TRUE(selector.use_inputs().empty());
    EXPECT_TRUE(selector.use_outputs().empty());
    plugkit::MidiInInterface* in = nullptr;
    plugkit::MidiOutInterface* out = nullptr;
    EXPECT_EQ(mci_comp.open_input(0, in), 0);
    EXPECT_EQ(mci_comp.open_output(0, out), 0);
    EXPECT_EQ(in, nullptr);
    EXPECT_EQ(out, nullptr);
}

TEST(MciMidi, DevicePortsThatCannotOpenFailAndTakeNothing) {
    constexpr UINT missing_device = 7;
    plugkit::MciMidiIn in(missing_device, plugkit::MciMidiDevSelComp::input_queue_size);
    plugkit::MciMidiOut out(missing_device);
    EXPECT_EQ(in.start(), -1);
    EXPECT_EQ(out.start(), -1);
    EXPECT_EQ(out.channel_message(0, 11, 7, 1), 0); // a closed output takes nothing
    EXPECT_EQ(in.stop(), 0);
    EXPECT_EQ(out.stop(), 0);
}

} // namespace
