#pragma once

namespace plugkit {

class MidiDevSelectorInterface;
class MidiInInterface;
class MidiOutInterface;

// A component of the MIDI device selector: a family of ports (the host's streams, the
// sequencer's devices) that occupies one range of the selector's input list and one of its
// output list. Runs on the adapter's thread only.
class MidiDevSelCompInterface {
public:
    virtual ~MidiDevSelCompInterface() = default;

    // 0 on success for every operation.
    virtual int activate_ports() = 0;
    virtual int release_ports() = 0;
    // Add the component's ports to the selector's lists; first is the list index the first
    // added port gets.
    virtual int scan_inputs(int first) = 0;
    virtual int scan_outputs(int first) = 0;
    // index is a selector list index inside the component's range; port is set to the
    // opened port (not owned by the caller), or left null.
    virtual int open_input(int index, MidiInInterface*& port) = 0;
    virtual int open_output(int index, MidiOutInterface*& port) = 0;
    virtual int close_input() = 0;
    virtual int close_output() = 0;

    // Set by the selector when the component is added.
    void set_selector(MidiDevSelectorInterface* selector) { _selector = selector; }
    MidiDevSelectorInterface* use_selector() const { return _selector; }

    // The list ranges the component's ports occupy; set by the selector's scan.
    void set_input_range(int first, int nbr) {
        _first_in = first;
        _nbr_in = nbr;
    }
    void set_output_range(int first, int nbr) {
        _first_out = first;
        _nbr_out = nbr;
    }
    void clear_ranges() {
        set_input_range(-1, 0);
        set_output_range(-1, 0);
    }
    bool has_input(int index) const { return index >= _first_in && index < _first_in + _nbr_in; }
    bool has_output(int index) const {
        return index >= _first_out && index < _first_out + _nbr_out;
    }
    int get_first_in() const { return _first_in; }
    int get_nbr_in() const { return _nbr_in; }
    int get_first_out() const { return _first_out; }
    int get_nbr_out() const { return _nbr_out; }

private:
    MidiDevSelectorInterface* _selector = nullptr;
    int _first_in = -1;
    int _nbr_in = 0;
    int _first_out = -1;
    int _nbr_out = 0;
};

} // namespace plugkit
