#pragma once

#include "plugkit/frontend/EditorChannelInterface.h"

#include <cstdint>
#include <string>

namespace plugkit {

class DspInterface;
class MidiMgr;
class SettingMgr;

// The effect's side of the editor channel: carries out the face's commands on the MIDI and
// settings managers, answers each with the status text the face shows (empty: nothing to
// show), and fills the face's snapshot. An in-process channel calls it directly; a channel
// across processes calls it where the format lets file work run (never on the audio thread).
//
// Threads: not the audio thread. Learn, forget and the options may run beside processing
// (the managers make them safe); the port choice and a configuration load change the ports
// through MidiMgr::change_ports, which keeps the audio thread away from them meanwhile.
class EditorChannelService {
public:
    // dsp: not owned; its settings manager is asked for at each call. midi: not owned; null
    // when the effect has no MIDI control (every command is then ignored).
    EditorChannelService(DspInterface& dsp, MidiMgr* midi) : _dsp(dsp), _midi(midi) {}

    bool is_available() const { return _midi != nullptr; }
    void start_learning(std::int32_t index);
    void cancel_learning();
    std::string forget(std::int32_t index);
    std::string forget_all();
    void set_nrpn_compatibility(bool on);
    void set_autobind_mode(bool on);
    std::string save_configuration();
    std::string load_configuration(const std::string& path);
    std::string select_port(bool input, int index);

    // The learn target and the last binding learned: cheap, lock-free reads.
    void read_learn_state(EditorChannelState& state) const;
    // Everything: bindings, options, ports and the latest file (reads the persistent keys).
    void read_state(EditorChannelState& state) const;

private:
    SettingMgr* settings() const;

    DspInterface& _dsp;
    MidiMgr* _midi;
};

} // namespace plugkit
