#pragma once

#include "basic/SettingClientInterface.h"
#include "plugkit/MidiReceiverInterface.h"
#include "plugkit/ProductIdentity.h"
#include "plugkit/midi/MidiOptions.h"

#include <cstdint>
#include <map>
#include <string>

namespace plugkit {

class DspInterface;
class MidiDevSelectorInterface;
class MidiInInterface;
class MidiOutInterface;
class PluginCmdInterface;

// The plug-in's MIDI manager. Owns the control map, which binds controller keys (plain
// controllers, RPNs and NRPNs, see MidiControllerKey.h) to control targets: a target below the
// effect's parameter count is a parameter index, set through the command path at MIDI
// priority; a higher target goes to the effect's set_extra_param. Echoes parameter changes as
// MIDI, forwards the effect's MIDI (its MidiReceiverInterface operations) to the chosen output
// port, keeps two options in persistent keys and reads the control map ("midi" block) from a
// configuration file.
//
// Life: constructed with an empty map, then setup; the effect's init calls load_options,
// reset_control_map and its own binds; the adapter's init calls start and then the device
// selection; each processing call is framed by begin_block and end_block; the adapter's
// destructor calls stop after the selector's deactivate.
//
// Threads:
// - Audio thread: apply_controller_event and lookup (from the input ports), begin_block,
//   end_block, and the receiver operations the effect sends. They never allocate or lock.
// - send_param: the thread of the parameter change (editor or host); it only reads the map.
// - Everything that changes the map or the ports (setup, load_options, reset_control_map,
//   bind, unbind, load_settings, start, stop, set_*_port) runs on the adapter's thread before
//   processing starts or after it has ended. The map has no lock: it must not change while
//   the audio thread looks keys up.
class MidiMgr : public MidiReceiverInterface, public basic::SettingClientInterface {
public:
    using ControlMap = std::map<std::int32_t, std::int32_t>;

    // "NRPN Compatibility" is kept below the maker's key / product name, "Autobind Mode"
    // below the maker's key.
    static constexpr const char* k_opt_nrpn_compat = "NRPN Compatibility";
    static constexpr const char* k_opt_autobind = "Autobind Mode";

    MidiMgr() = default;
    ~MidiMgr() override = default;
    MidiMgr(const MidiMgr&) = delete;
    MidiMgr& operator=(const MidiMgr&) = delete;

    // Stores the references (none owned) and makes itself the selector's manager.
    void setup(MidiReceiverInterface* in_receiver, DspInterface* dsp,
               MidiDevSelectorInterface* selector, PluginCmdInterface* cmd);

    // Reads both options; a missing or unrecognised value is replaced by the default "1".
    // Throws std::runtime_error when the persistent key cannot be opened or created.
    void load_options(const ProductIdentity& identity);

    // Empties the map and binds NRPN i to target i for every parameter index.
    void reset_control_map();
    // Removes every binding of target, then binds the key of (kind, number) to it; number is
    // used for kind 99 (NRPN) and 101 (RPN) only. 0; -1 (nothing changed) for a negative
    // target, a kind outside 0..127 or a number outside 0..16383.
    int bind(int target, int kind, int number);
    // Removes every binding of target. 0.
    int unbind(int target);
    // target and normalized (value / 16383) for a bound key; -1 and -1.0 otherwise.
    void lookup(std::int32_t key, int value, int& target, float& normalized) const;
    // A controller event from an input port: a bound parameter is set through the command
    // path at MIDI priority (not echoed), a bound extra target goes to set_extra_param.
    // The command's result (1 taken, 0 refused) or 0 for an extra target; -1 when unbound.
    int apply_controller_event(std::int32_t key, int value);

    // Echoes a parameter value (normalized, clamped to 0..1) as MIDI on the first key bound
    // to target: an NRPN or RPN sequence, one controller (32 and above) or a 14-bit pair
    // (controller and controller + 32). 0 when sent; -1 when the output refused it or there
    // is no output port; -2 when the target has no binding.
    int send_param(int channel, int target, float normalized);

    void set_output_port(MidiOutInterface* port) { _output_port = port; }
    MidiOutInterface* get_output_port() const { return _output_port; }
    void set_input_port(MidiInInterface* port) { _input_port = port; }
    MidiInInterface* get_input_port() const { return _input_port; }

    // Scans the ports through the selector; its result. -1 without a selector.
    int start();
    void stop();
    bool is_started() const { return _started; }

    // begin_block, then end_block, of the input port and then of the output port.
    void begin_block();
    void end_block();

    const MidiOptions& use_options() const { return _options; }
    DspInterface* use_dsp() const { return _dsp; }
    MidiReceiverInterface* use_in_receiver() const { return _in_receiver; }
    MidiDevSelectorInterface* use_selector() const { return _selector; }
    const ControlMap& use_control_map() const { return _control_map; }

    // basic::SettingClientInterface. save_settings adds a "midi" block (the control map in
    // target order and the port choice) to parent; load_settings reads the first "midi"
    // block of parent: bindings of its "control_map" (malformed entries are skipped one by
    // one) and the port choice.
    int save_settings(basic::ConfKeyMulti& parent) override;
    int load_settings(const basic::ConfKeyMulti& parent) override;

    // MidiReceiverInterface: each call goes unchanged to the output port; 0 without one.
    void set_frame_offset(int frame) override;
    int note_on(int channel, int note, float pitch, int zero, float velocity, int one) override;
    int note_off(int channel, int note, float velocity) override;
    int poly_pressure(int channel, int note, float pressure) override;
    int pitch_bend(int channel, float semitones) override;
    int program_change(int channel, int program) override;
    int rpn_change(int channel, int number, int value) override;
    int nrpn_change(int channel, int number, int value) override;
    int control_change(int channel, int controller, int value) override;
    int channel_message(int channel, int type, int data1, int data2) override;
    int single_byte_message(int status) override;
    int three_byte_message(int status, int data1, int data2) override;
    int two_word_message(std::uint32_t word1, std::uint32_t word2) override;
    int no_argument_message() override;

private:
    static void read_option(const std::string& path, const char* name, std::int32_t& flag);
    void load_control_map(const basic::ConfKeyMulti& control_map);
    int get_nbr_param() const;

    ControlMap _control_map;
    DspInterface* _dsp = nullptr;
    MidiReceiverInterface* _in_receiver = nullptr;
    MidiOutInterface* _output_port = nullptr;
    MidiInInterface* _input_port = nullptr;
    MidiDevSelectorInterface* _selector = nullptr;
    PluginCmdInterface* _cmd = nullptr;
    MidiOptions _options;
    bool _started = false;
};

} // namespace plugkit
