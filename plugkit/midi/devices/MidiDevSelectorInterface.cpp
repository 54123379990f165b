/*
 * Both directions of port choice run through one routine, select_port, which gets the manager's
 * accessors and the subclass's open call as member pointers. The lists have to be filled by scan
 * before a default or a saved name can be turned into an index; saving goes the other way, from
 * index to name. Input is handled before output, and a failed input choice ends select_default or
 * load_settings before the output is touched. At shutdown release_chosen_ports detaches the ports
 * from the manager, and clear_lists then forgets the lists and indexes.
 */
#include "plugkit/midi/devices/MidiDevSelectorInterface.h"

#include "basic/ConfKeyData.h"
#include "basic/ConfKeyMulti.h"
#include "plugkit/midi/MidiInInterface.h"
#include "plugkit/midi/MidiMgr.h"
#include "plugkit/midi/MidiOutInterface.h"

#include <algorithm>

namespace plugkit {

namespace {

// Folds only A to Z, so the result does not depend on the locale and any other byte has to match
// exactly: "USB Midi" equals "usb MIDI".
bool equal_ignoring_case(const std::string& a, const std::string& b) {
    const auto lower = [](char c) {
        return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    };
    // The sizes are compared first because std::equal reads as many characters from b as a has.
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(),
                      [&lower](char x, char y) { return lower(x) == lower(y); });
}

// The "port_in" or "port_out" block: the chosen port's name, then the port's own settings.
int save_choice(basic::ConfKeyMulti& midi, const char* block_name,
                const std::vector<MidiPortEntry>& list, int current,
                basic::SettingClientInterface* port) {
    basic::ConfKeyMulti block(block_name);
    // An index of -1, or one past the end of the list, is saved as "none" and without port
    // settings.
    const bool chosen = current >= 0 && current < static_cast<int>(list.size());
    block.add_key(basic::ConfKeyData(MidiDevSelectorInterface::key_name,
                                     chosen ? list[static_cast<std::size_t>(current)].name
                                            : MidiDevSelectorInterface::name_none));
    const int result = (chosen && port != nullptr) ? port->save_settings(block) : 0;
    // The block is added even when the port failed to save its settings, so the chosen name is
    // still written.
    midi.add_key(block);
    return result;
}

// The chosen port's own settings from its block; result is left alone when there is no port
// or no block.
void load_port_settings(const basic::ConfKeyMulti& midi, const char* block_name,
                        basic::SettingClientInterface* port, int& result) {
    const int index = midi.find_multi(block_name);
    if (port != nullptr && index >= 0) {
        result = port->load_settings(static_cast<const basic::ConfKeyMulti&>(midi.use_key(index)));
    }
}

std::string name_path(const char* block_name) {
    return std::string(block_name) + "/" + MidiDevSelectorInterface::key_name;
}

} // namespace

// If the input port's settings fail, the method returns before the "port_out" block is added.
int MidiDevSelectorInterface::save_settings(basic::ConfKeyMulti& midi) {
    MidiMgr* mgr = _midi_mgr;
    const int result = save_choice(midi, block_port_in, _inputs, _current_in,
                                   mgr == nullptr ? nullptr : mgr->get_input_port());
    if (result != 0) {
        return result;
    }
    return save_choice(midi, block_port_out, _outputs, _current_out,
                       mgr == nullptr ? nullptr : mgr->get_output_port());
}

// Works in two passes: first both ports are chosen by name, then each chosen port reads its own
// settings. The order matters because the settings go to whatever port the manager holds, which is
// the new one only after the choice. A saved "none" normally matches no entry, so find_entry gives
// -1 and the direction is closed.
int MidiDevSelectorInterface::load_settings(const basic::ConfKeyMulti& midi) {
    const std::string in_name = midi.get_data_string(name_path(block_port_in));
    if (!in_name.empty()) {
        const int result = select_input(find_entry(_inputs, in_name));
        if (result != 0) {
            return result;
        }
    }
    const std::string out_name = midi.get_data_string(name_path(block_port_out));
    if (!out_name.empty()) {
        const int result = select_output(find_entry(_outputs, out_name));
        if (result != 0) {
            return result;
        }
    }
    int result = 0;
    if (_midi_mgr != nullptr) {
        load_port_settings(midi, block_port_in, _midi_mgr->get_input_port(), result);
        load_port_settings(midi, block_port_out, _midi_mgr->get_output_port(), result);
    }
    return result;
}

// With entry 0 named "A" with alias "B" and entry 1 named "B", looking up "b" gives 1, since the
// first loop goes through all the names before an alias is considered.
int MidiDevSelectorInterface::find_entry(const std::vector<MidiPortEntry>& list,
                                         const std::string& name) {
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (equal_ignoring_case(list[i].name, name)) {
            return static_cast<int>(i);
        }
    }
    // A port's own name wins over another port's alias.
    for (std::size_t i = 0; i < list.size(); ++i) {
        // Without the test for an empty alias, an empty name would match the first port that has
        // none.
        if (!list[i].alias.empty() && equal_ignoring_case(list[i].alias, name)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

int MidiDevSelectorInterface::scan() {
    int result = scan_inputs();
    if (result == 0) {
        result = scan_outputs();
    }
    _scanned = result == 0;
    return result;
}

// An empty list gives -1 rather than 0, so a port that is already open in that direction is
// closed.
int MidiDevSelectorInterface::select_default(bool use_first_input, bool use_first_output) {
    const int result = select_input((use_first_input && !_inputs.empty()) ? 0 : -1);
    if (result != 0) {
        return result;
    }
    return select_output((use_first_output && !_outputs.empty()) ? 0 : -1);
}

int MidiDevSelectorInterface::select_input(int index) {
    return select_port(index, _current_in, &MidiMgr::get_input_port, &MidiMgr::set_input_port,
                       &MidiDevSelectorInterface::open_input);
}

int MidiDevSelectorInterface::select_output(int index) {
    return select_port(index, _current_out, &MidiMgr::get_output_port, &MidiMgr::set_output_port,
                       &MidiDevSelectorInterface::open_output);
}

// Port is deduced as the input or output interface, which keeps the order of stopping, opening,
// starting and handing over identical for both directions. Without a manager nothing is opened and
// the result is -1.
template <typename Port>
int MidiDevSelectorInterface::select_port(int index, int& current,
                                          Port* (MidiMgr::*get_port)() const,
                                          void (MidiMgr::*set_port)(Port*),
                                          int (MidiDevSelectorInterface::*open)(int, Port*&)) {
    if (_midi_mgr == nullptr) {
        return -1;
    }
    // The old port is stopped and taken from the manager before open runs, because opening may
    // destroy the component's previous port object and the manager would be left pointing at it.
    if (Port* old_port = (_midi_mgr->*get_port)(); old_port != nullptr) {
        const int result = old_port->stop();
        if (result != 0) {
            return result;
        }
        current = -1;
        (_midi_mgr->*set_port)(nullptr);
    }
    Port* port = nullptr;
    int result = (this->*open)(index, port);
    if (result == 0 && port != nullptr) {
        result = port->start();
    }
    // The index and the manager's port are set only after a successful start. If open succeeds but
    // no component claims the index, say 7, port stays null and current becomes -1, not 7.
    if (result == 0) {
        current = (port != nullptr) ? index : -1;
        (_midi_mgr->*set_port)(port);
    }
    return result;
}

// Leaves the current indexes as they are; clear_lists resets them.
void MidiDevSelectorInterface::release_chosen_ports() {
    if (_midi_mgr == nullptr) {
        return;
    }
    if (MidiInInterface* port = _midi_mgr->get_input_port(); port != nullptr) {
        port->stop();
        _midi_mgr->set_input_port(nullptr);
    }
    if (MidiOutInterface* port = _midi_mgr->get_output_port(); port != nullptr) {
        port->stop();
        _midi_mgr->set_output_port(nullptr);
    }
}

void MidiDevSelectorInterface::clear_lists() {
    _inputs.clear();
    _outputs.clear();
    _current_in = -1;
    _current_out = -1;
    _scanned = false;
}

} // namespace plugkit
