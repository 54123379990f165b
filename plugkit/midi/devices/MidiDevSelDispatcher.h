#pragma once

#include "plugkit/midi/devices/MidiDevSelectorInterface.h"

#include <vector>

namespace plugkit {

class MidiDevSelCompInterface;

// The device selector built from components, whose ports follow one another in the lists in
// the order the components were added (the host's component first).
class MidiDevSelDispatcher : public MidiDevSelectorInterface {
public:
    // Appends the component (not owned) and becomes its selector.
    void add_component(MidiDevSelCompInterface& component);

    // Each component's activate_ports, stopping at the first failure.
    int activate() override;
    // Stops the chosen ports and takes them from the manager, then each component's
    // release_ports; ranges, lists and choice are then forgotten.
    int deactivate() override;
    int scan_inputs() override;
    int scan_outputs() override;
    // The component whose range holds index opens its port; every other one closes its own.
    int open_input(int index, MidiInInterface*& port) override;
    int open_output(int index, MidiOutInterface*& port) override;

    bool is_activated() const { return _activated; }

private:
    int scan_direction(bool inputs);

    std::vector<MidiDevSelCompInterface*> _components;
    bool _activated = false;
};

} // namespace plugkit
