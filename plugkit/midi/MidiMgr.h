#pragma once

#include "basic/SettingClientInterface.h"
#include "plugkit/MidiReceiverInterface.h"
#include "plugkit/ProductIdentity.h"
#include "plugkit/midi/AtomicControlMap.h"
#include "plugkit/midi/MidiOptions.h"

#include <atomic>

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
//   end_block, and the receiver operations the effect sends. They never allocate, lock or
//   make a system call; a learn target is consumed there.
// - send_param: the thread of the parameter change (editor or host); it only reads the map.
// - The map is a table of atomic slots: bind, unbind and load_settings may run on the
//   editor's thread while audio runs (MIDI learn, a configuration loaded from the editor).
//   set_learn_target, cancel_learn and the option setters run on the editor's thread.
// - The ports (setup, start, stop, set_*_port) change on the adapter's thread before
//   processing starts or after it has ended, or inside change_ports from the editor's thread.
class MidiMgr : public MidiReceiverInterface, public basic::SettingClientInterface {
public:
    using ControlMap = std::map<std::int32_t, std::int32_t>;

    // A controller learned: the target and the key bound to it.
    struct LearnedBinding {
        std::int32_t target = -1;
        std::int32_t key = -1;
    };

    // "NRPN Compatibility" is kept below the maker's key / product name, "Autobind Mode"
    // below the maker's key.
    static constexpr const char* opt_nrpn_compat = "NRPN Compatibility";
    static constexpr const char* opt_autobind = "Autobind Mode";

    MidiMgr() = default;
    ~MidiMgr() override = default;
    MidiMgr(const MidiMgr&) = delete;
    MidiMgr& operator=(const MidiMgr&) = delete;

    // Stores the references (none owned) and makes itself the selector's manager.
    void setup(MidiReceiverInterface* in_receiver, DspInterface* dsp,
               MidiDevSelectorInterface* selector, PluginCmdInterface* cmd);

    // Reads both options; a missing or unrecognised value is replaced by the default "1".
    // When the persistent keys cannot be opened or created the options keep their defaults,
    // nothing is written and one line goes to the debug output.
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

    // MIDI learn. While a learn target t (0 or more) is set, each controller event first
    // removes every binding of t, binds its key to t (replacing what the key had) and
    // remembers (t, key) as the last binding learned; with "Autobind Mode" 0 that ends
    // learning, with 1 the target follows every controller moved until cancel_learn. The
    // event is then applied as usual, so it already moves the parameter. Editor thread; a
    // negative target cancels.
    void set_learn_target(std::int32_t target);
    void cancel_learn() { set_learn_target(-1); }
    // The target waiting for a controller, or -1.
    std::int32_t get_learn_target() const { return _learn_target.load(std::memory_order_acquire); }
    // The last binding learned; target -1 before the first.
    LearnedBinding get_last_learned() const;

    // Echoes a parameter value (normalized, clamped to 0..1) as MIDI on the first key bound
    // to target: an NRPN or RPN sequence, one controller (32 and above) or a 14-bit pair
    // (controller and controller + 32). 0 when sent; -1 when the output refused it or there
    // is no output port; -2 when the target has no binding.
    int send_param(int channel, int target, float normalized);

    void set_output_port(MidiOutInterface* port) { _output_port.store(port); }
    MidiOutInterface* get_output_port() const { return _output_port.load(); }
    void set_input_port(MidiInInterface* port) { _input_port.store(port); }
    MidiInInterface* get_input_port() const { return _input_port.load(); }

    // Scans the ports through the selector; its result. -1 without a selector.
    int start();
    void stop();
    bool is_started() const { return _started; }

    // begin_block, then end_block, of the input port and then of the output port.
    void begin_block();
    void end_block();

    const MidiOptions& use_options() const { return _options; }
    // Store a flag (0 or 1) and write it to its persistent key as load_options reads it.
    // 0, or -1 when the key could not be written (the flag is changed anyway). Editor thread.
    int set_nrpn_compatibility(bool on);
    int set_autobind_mode(bool on);

    // Runs change (which changes the ports, through the selector) while the audio thread
    // keeps away from them: begin_block, end_block and the effect's MIDI sends skip the ports
    // of a block that starts during the change, and the change waits (a few milliseconds at
    // most, with sleeps) for a block that is using them to end. Not the audio thread.
    template <typename Change>
    auto change_ports(Change&& change) {
        const PortChangeScope scope(*this);
        return change();
    }
    PluginCmdInterface* use_cmd() const { return _cmd; }
    DspInterface* use_dsp() const { return _dsp; }
    MidiReceiverInterface* use_in_receiver() const { return _in_receiver; }
    MidiDevSelectorInterface* use_selector() const { return _selector; }
    // The lowest key bound to target, or -1.
    std::int32_t find_key(std::int32_t target) const { return _control_map.find_first_key(target); }
    // The bindings in ascending key order (allocates; not the audio thread).
    ControlMap get_control_map() const { return _control_map.snapshot(); }

    // basic::SettingClientInterface. save_settings adds a "midi" block (the control map in
    // target order, every parameter without a controller as "none", and the port choice) to
    // parent; load_settings reads the first "midi" block of parent: bindings of its
    // "control_map" ("none" unbinds; malformed entries are skipped one by one; targets it
    // does not name keep their bindings) and the port choice.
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
    class PortChangeScope {
    public:
        explicit PortChangeScope(MidiMgr& mgr);
        ~PortChangeScope();
        PortChangeScope(const PortChangeScope&) = delete;
        PortChangeScope& operator=(const PortChangeScope&) = delete;

    private:
        MidiMgr& _mgr;
    };

    // The output port to use now: the chosen one, or none in a block that began during a
    // port change.
    MidiOutInterface* use_output() const;
    void learn(std::int32_t target, std::int32_t key);
    static int write_option(const std::string& path, const char* name, bool on);
    static bool read_option(const std::string& path, const char* name, std::int32_t& flag);
    void load_control_map(const basic::ConfKeyMulti& control_map);
    int get_nbr_param() const;

    AtomicControlMap _control_map;
    DspInterface* _dsp = nullptr;
    MidiReceiverInterface* _in_receiver = nullptr;
    std::atomic<MidiOutInterface*> _output_port{nullptr};
    std::atomic<MidiInInterface*> _input_port{nullptr};
    MidiDevSelectorInterface* _selector = nullptr;
    PluginCmdInterface* _cmd = nullptr;
    MidiOptions _options;
    std::string _maker_key; // where "Autobind Mode" is kept, from load_options
    bool _started = false;
    std::atomic<std::int32_t> _learn_target{-1};
    // LearnedBinding packed as target << 32 | key, so both change together.
    std::atomic<std::int64_t> _last_learned{-1};
    // Port change hand-over: the editor's thread raises _ports_changing and waits while
    // _ports_in_use; the audio thread raises _ports_in_use for a block and uses the ports
    // only when no change was under way as it began.
    std::atomic<bool> _ports_changing{false};
    std::atomic<bool> _ports_in_use{false};
    std::atomic<bool> _block_has_ports{true};
};

} // namespace plugkit
