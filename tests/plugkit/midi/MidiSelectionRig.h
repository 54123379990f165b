#pragma once

#include "MidiTestSupport.h"

#include "basic/ConfKeyFactory.h"
#include "basic/ConfKeyMulti.h"
#include "plugkit/midi/MidiMgr.h"
#include "plugkit/midi/devices/MidiDevSelDispatcher.h"
#include "plugkit/vst2/midi/Vst2MidiDevSelComp.h"

#include <string>

namespace midi_test {

// The adapter's MIDI set-up and init: manager, selector, the host's component first (and a
// device component when given), then scan, activate, host input and no output. init_result
// holds the first non-zero result of those three steps.
struct SelectionRig {
    LogReceiver receiver;
    StubDsp dsp;
    StubCmd cmd;
    HostStandIn host;
    plugkit::MidiMgr mgr;
    plugkit::MidiDevSelDispatcher selector;
    plugkit::Vst2MidiDevSelComp host_comp;
    int init_result = 0;

    explicit SelectionRig(plugkit::MidiDevSelCompInterface* device = nullptr) {
        selector.add_component(host_comp);
        if (device != nullptr) {
            selector.add_component(*device);
        }
        mgr.setup(&receiver, &dsp, &selector, &cmd);
        host_comp.set_plugin(&host);
        mgr.reset_control_map();
        init_result = mgr.start();
        if (init_result == 0) {
            init_result = selector.activate();
        }
        if (init_result == 0) {
            init_result = selector.select_default(true, false);
        }
    }
    ~SelectionRig() {
        selector.deactivate();
        mgr.stop();
    }
    SelectionRig(const SelectionRig&) = delete;
    SelectionRig& operator=(const SelectionRig&) = delete;

    // Loads the port choice from the content of a "midi" block.
    int load(const std::string& midi_text) {
        basic::ConfKeyFactory factory;
        auto midi = factory.create_from_string("midi = { " + midi_text + " }");
        const auto* block = dynamic_cast<const basic::ConfKeyMulti*>(midi.get());
        return block == nullptr ? -100 : selector.load_settings(*block);
    }
};

} // namespace midi_test
