#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace plugkit {

// What the face knows of the effect's MIDI control: a snapshot the channel keeps up to date.
struct EditorChannelState {
    // A controller learned: the target (a parameter index) and the key bound to it
    // (see midi/MidiControllerKey.h); target -1 before the first.
    struct Learned {
        std::int32_t target = -1;
        std::int32_t key = -1;
        bool operator==(const Learned&) const = default;
    };
    // A MIDI device port the effect offers: its name as the menus show it.
    struct PortList {
        std::vector<std::string> names;
        int current = -1; // index into names, -1 for none
    };

    // False until the effect has said it has MIDI control; the face then offers no menus.
    bool available = false;
    // The parameter waiting for a controller, or -1.
    std::int32_t learn_target = -1;
    Learned last_learned;
    // The lowest key bound to each parameter (index = parameter), -1 for none.
    std::vector<std::int32_t> keys;
    bool nrpn_compatibility = true;
    bool autobind_mode = true;
    // False when the effect has no device selection (no port menus then).
    bool has_ports = false;
    PortList inputs;
    PortList outputs;
    // The file "Load Configuration..." proposes: the latest one saved or loaded, else the
    // default file; empty when no preference folder is known.
    std::string latest_config_file;
};

// The face's channel to the effect for everything beyond parameter values: MIDI learn and
// forget, the two MIDI options, saving and loading the configuration, the port choice, and
// the texts the status line shows about them.
//
// Made to be served across processes: commands are fire-and-forget (their outcome arrives
// later, in the snapshot and as status texts); state is read from the snapshot; status texts
// are polled on the editor's timer. An implementation in the effect's process may answer at
// once. start_learning and cancel_learning set the snapshot's learn_target at once, so that
// the face shows the wait before the effect confirms it.
//
// The face reaches its channel through HostGuiInterface::use_editor_channel (null: no MIDI
// control in this host).
//
// Thread: every call on the editor's thread. Calls may allocate and may do file work in an
// in-process implementation; none is ever made from an audio thread.
class EditorChannelInterface {
public:
    virtual ~EditorChannelInterface() = default;

    // The next controller moved binds to parameter index (0 or more).
    virtual void start_learning(std::int32_t index) = 0;
    virtual void cancel_learning() = 0;
    // Removes every binding of parameter index.
    virtual void forget(std::int32_t index) = 0;
    virtual void forget_all() = 0;
    virtual void set_nrpn_compatibility(bool on) = 0;
    virtual void set_autobind_mode(bool on) = 0;
    // Saves to the default file and records it as the latest file.
    virtual void save_configuration() = 0;
    // Loads path (which may choose other ports) and records it as the latest file.
    virtual void load_configuration(const std::string& path) = 0;
    // index into the snapshot's port list, -1 for none.
    virtual void select_input_port(int index) = 0;
    virtual void select_output_port(int index) = 0;

    // The editor's timer: takes the learn state and the status texts the effect reported
    // since the last call. Cheap, no file access.
    virtual void poll() = 0;
    // Before a menu or the file entry opens: asks for the whole state. In one process the
    // snapshot is current on return; across processes the answer may come later and the
    // snapshot keeps the last state known until then.
    virtual void refresh() = 0;
    virtual const EditorChannelState& use_state() const = 0;
    // The oldest status text not yet taken; false when none waits.
    virtual bool take_status(std::string& text) = 0;
};

} // namespace plugkit
