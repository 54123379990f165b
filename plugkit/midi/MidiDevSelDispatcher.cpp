/*
 * Joins several MIDI device components behind one selector by giving them consecutive ranges in
 * shared input and output lists. Components are added first, a scan then assigns the index ranges,
 * and opening a port by its list index asks the components which of them owns it. A nonzero result
 * from a component ends the loop and goes straight back to the caller.
 */
#include "plugkit/midi/MidiDevSelDispatcher.h"

#include "plugkit/midi/MidiDevSelCompInterface.h"

namespace plugkit {

void MidiDevSelDispatcher::add_component(MidiDevSelCompInterface& component) {
    _components.push_back(&component);
    component.set_selector(this);
}

// Components activated before a failing one stay so until deactivate, which releases the ports of
// the whole list.
int MidiDevSelDispatcher::activate() {
    int result = 0;
    for (MidiDevSelCompInterface* component : _components) {
        result = component->activate_ports();
        if (result != 0) {
            break;
        }
    }
    _activated = result == 0;
    return result;
}

int MidiDevSelDispatcher::deactivate() {
    // The chosen ports are let go before the components that provide them release theirs.
    release_chosen_ports();
    for (MidiDevSelCompInterface* component : _components) {
        component->release_ports();
        component->clear_ranges();
    }
    _activated = false;
    clear_lists();
    return 0;
}

int MidiDevSelDispatcher::scan_inputs() {
    for (MidiDevSelCompInterface* component : _components) {
        const int first = static_cast<int>(use_inputs().size());
        const int result = component->scan_inputs(first);
        if (result != 0) {
            return result;
        }
        // The range covers what the component appended: if the first adds 3 inputs and the second
        // 2, they get (0, 3) and (3, 2).
        component->set_input_range(first, static_cast<int>(use_inputs().size()) - first);
    }
    return 0;
}

int MidiDevSelDispatcher::scan_outputs() {
    for (MidiDevSelCompInterface* component : _components) {
        const int first = static_cast<int>(use_outputs().size());
        const int result = component->scan_outputs(first);
        if (result != 0) {
            return result;
        }
        component->set_output_range(first, static_cast<int>(use_outputs().size()) - first);
    }
    return 0;
}

int MidiDevSelDispatcher::open_input(int index, MidiInInterface*& port) {
    port = nullptr;
    for (MidiDevSelCompInterface* component : _components) {
        // Components that do not own the index close their input, so an index outside every range
        // closes them all and returns 0 with a null port.
        const int result = component->has_input(index) ? component->open_input(index, port)
                                                       : component->close_input();
        if (result != 0) {
            return result;
        }
    }
    return 0;
}

int MidiDevSelDispatcher::open_output(int index, MidiOutInterface*& port) {
    port = nullptr;
    for (MidiDevSelCompInterface* component : _components) {
        const int result = component->has_output(index) ? component->open_output(index, port)
                                                        : component->close_output();
        if (result != 0) {
            return result;
        }
    }
    return 0;
}

} // namespace plugkit
