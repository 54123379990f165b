#pragma once

#include "basic/SettingClientInterface.h"
#include "plugkit/midi/devices/MidiPortEntry.h"

#include <string>
#include <vector>

namespace plugkit {

class MidiInInterface;
class MidiMgr;
class MidiOutInterface;

// Chooses the one MIDI input port and the one output port in use: gathers the ports on offer
// into a numbered list per direction, opens and starts the chosen port of each list, hands it
// to the MIDI manager, and saves and restores the choice by port name in the "midi" block.
//
// Runs on the adapter's thread, before processing starts or after it has ended: nothing here
// is guarded against the audio thread, which uses the manager's ports in begin_block.
class MidiDevSelectorInterface : public basic::SettingClientInterface {
public:
    static constexpr const char* block_port_in = "port_in";
    static constexpr const char* block_port_out = "port_out";
    static constexpr const char* key_name = "name";
    static constexpr const char* name_none = "none";

    ~MidiDevSelectorInterface() override = default;

    // Adds "port_in" and "port_out" blocks, each with the chosen port's name (or "none"), to
    // the given "midi" block. The first non-zero result.
    int save_settings(basic::ConfKeyMulti& midi) override;
    // Re-chooses ports by the names in the "midi" block ("port_in/name", "port_out/name"),
    // ignoring letter case; a name that matches nothing leaves no port of that direction, a
    // missing or empty name keeps the current choice.
    int load_settings(const basic::ConfKeyMulti& midi) override;

    virtual int activate() = 0;
    virtual int deactivate() = 0;
    virtual int scan_inputs() = 0;
    virtual int scan_outputs() = 0;
    // port is set to the opened port, or null when no component claims index.
    virtual int open_input(int index, MidiInInterface*& port) = 0;
    virtual int open_output(int index, MidiOutInterface*& port) = 0;

    void set_midi_mgr(MidiMgr* midi_mgr) { _midi_mgr = midi_mgr; }
    MidiMgr* use_midi_mgr() const { return _midi_mgr; }

    // Components call these while scanning.
    void add_input(const MidiPortEntry& entry) { _inputs.push_back(entry); }
    void add_output(const MidiPortEntry& entry) { _outputs.push_back(entry); }
    const std::vector<MidiPortEntry>& use_inputs() const { return _inputs; }
    const std::vector<MidiPortEntry>& use_outputs() const { return _outputs; }

    // scan_inputs, then scan_outputs; scanned when both gave 0. The first non-zero result.
    int scan();
    bool is_scanned() const { return _scanned; }
    // Chooses input 0 (when use_first_input and the list is not empty) or none, then output 0
    // (likewise) or none.
    int select_default(bool use_first_input, bool use_first_output);
    // Stops the manager's current port, opens and starts the port at index (-1 or an index
    // that no component claims: none) and hands it to the manager. 0 on success; a failure
    // to stop keeps the old choice, a failure to start leaves no port of that direction.
    int select_input(int index);
    int select_output(int index);
    int get_current_in() const { return _current_in; }
    int get_current_out() const { return _current_out; }

protected:
    // Stops the manager's chosen ports and takes them from it, so that it never keeps a port
    // whose component is about to release it.
    void release_chosen_ports();
    // Forgets the lists and the choice (after the components released their ports).
    void clear_lists();

private:
    template <typename Port>
    int select_port(int index, int& current, Port* (MidiMgr::*get_port)() const,
                    void (MidiMgr::*set_port)(Port*),
                    int (MidiDevSelectorInterface::*open)(int, Port*&));
    // The first entry named name, else the first whose alias it is (letter case ignored); -1.
    static int find_entry(const std::vector<MidiPortEntry>& list, const std::string& name);

    MidiMgr* _midi_mgr = nullptr;
    std::vector<MidiPortEntry> _inputs;
    std::vector<MidiPortEntry> _outputs;
    int _current_in = -1;
    int _current_out = -1;
    bool _scanned = false;
};

} // namespace plugkit
