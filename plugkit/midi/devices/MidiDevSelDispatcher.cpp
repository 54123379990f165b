/*
 * Joins the port lists of several components into one input and one output list and passes each
 * call on to them in the order they were added. A scan gives every component its index range, and
 * opening relies on these ranges to find the owner of an index, so it has to follow a scan.
 */
#include "plugkit/midi/devices/MidiDevSelDispatcher.h"

#include "plugkit/midi/devices/MidiDevSelCompInterface.h"

namespace plugkit {

void MidiDevSelDispatcher::add_component(MidiDevSelCompInterface& component) {
    _components.push_back(&component);
    component.set_selector(this);
}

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
    // The chosen ports are let go before the components release theirs, since a component may
    // destroy its port objects then.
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
    return scan_direction(true);
}

int MidiDevSelDispatcher::scan_outputs() {
    return scan_direction(false);
}

// Each component adds its ports at the end of the list and claims the range it added.
int MidiDevSelDispatcher::scan_direction(bool inputs) {
    const std::vector<MidiPortEntry>& list = inputs ? use_inputs() : use_outputs();
    for (MidiDevSelCompInterface* component : _components) {
        // With one host stream followed by three sequencer ports, the ranges are first 0, nbr 1
        // and first 1, nbr 3. A component that adds nothing gets nbr 0 and matches no index.
        const int first = static_cast<int>(list.size());
        const int result = inputs ? component->scan_inputs(first) : component->scan_outputs(first);
        if (result != 0) {
            return result;
        }
        const int nbr = static_cast<int>(list.size()) - first;
        if (inputs) {
            component->set_input_range(first, nbr);
        } else {
            component->set_output_range(first, nbr);
        }
    }
    return 0;
}

int MidiDevSelDispatcher::open_input(int index, MidiInInterface*& port) {
    port = nullptr;
    for (MidiDevSelCompInterface* component : _components) {
        // Components that do not own the index close their port, so choosing a device of one
        // component drops that of another. An index in no range, such as -1, closes them all and
        // leaves port null with result 0.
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
