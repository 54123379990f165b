/*
 * Offers the plugin host's own event stream as one input and one output port. Both ports are
 * members that live as long as the component, so opening only hands out an address and nothing is
 * created or destroyed.
 */
#include "plugkit/midi/vst2/Vst2MidiDevSelComp.h"

#include "plugkit/midi/MidiDevSelectorInterface.h"
#include "plugkit/midi/MidiMgr.h"

namespace plugkit {

// The ports are attached only if the selector already has its MIDI manager, so the manager has to
// be set before the plugin.
void Vst2MidiDevSelComp::on_plugin_set(Vst2EventHostInterface* plugin) {
    _input.set_plugin(plugin);
    _output.set_plugin(plugin);
    MidiDevSelectorInterface* selector = use_selector();
    if (selector != nullptr && selector->use_midi_mgr() != nullptr) {
        _input.attach(*selector->use_midi_mgr());
        _output.attach(*selector->use_midi_mgr());
    }
}

// The output is not activated when the input fails.
int Vst2MidiDevSelComp::activate_ports() {
    const int result = _input.activate();
    return result != 0 ? result : _output.activate();
}

int Vst2MidiDevSelComp::release_ports() {
    _output.deactivate();
    _input.deactivate();
    return 0;
}

int Vst2MidiDevSelComp::scan_inputs(int /*first*/) {
    use_selector()->add_input({k_input_name, 0});
    return 0;
}

int Vst2MidiDevSelComp::scan_outputs(int /*first*/) {
    use_selector()->add_output({k_output_name, 0});
    return 0;
}

// For an index other than its own, port keeps the null that the selector passed in.
int Vst2MidiDevSelComp::open_input(int index, MidiInInterface*& port) {
    if (index == get_first_in()) {
        port = &_input;
    }
    return 0;
}

int Vst2MidiDevSelComp::open_output(int index, MidiOutInterface*& port) {
    if (index == get_first_out()) {
        port = &_output;
    }
    return 0;
}

} // namespace plugkit
