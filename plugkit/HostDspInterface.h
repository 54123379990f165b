#pragma once

#include <cstdint>
#include <string>

namespace plugkit {

class BankManager;
class MidiMgr;
class ParamReorder;
class ProgramSlot;
struct HostTimeInfo;

// What the DSP object needs of its host. Indices are internal parameter indices, values are
// normalized, priorities are larger-wins (see PluginCmdInterface).
//
// Threads: get_time_info, is_in_connected and is_out_connected run on the audio thread for
// every block and never allocate or lock; parameter operations run on the caller's thread.
class HostDspInterface {
public:
    virtual ~HostDspInterface() = default;

    // Called once at the start of the DSP object's init; the answer is ignored.
    virtual std::int32_t start_up() = 0;
    // "can_tempo": non-zero when the host supplies a valid tempo; 0.0 for unknown keys.
    virtual double get_info_double(const std::string& key) const = 0;
    virtual void get_time_info(HostTimeInfo& info) = 0;
    virtual bool is_in_connected(int group, int pin) const = 0;
    virtual bool is_out_connected(int group, int pin) const = 0;
    // Null when the plug-in has no MIDI.
    virtual MidiMgr* use_midi_mgr() = 0;
    virtual bool can_take(int index, std::int32_t priority) = 0;
    virtual bool take(int index, std::int32_t priority) = 0;
    virtual void release(int index, std::int32_t priority) = 0;
    // True when taken.
    virtual bool set_param_and_notify(int index, float value, std::int32_t priority) = 0;
    virtual std::int32_t notify_host(int index, float value) = 0;
    virtual bool set_param(int index, float value, std::int32_t priority) = 0;
    virtual void load_program(const ProgramSlot& program, std::int32_t priority) = 0;
    virtual ParamReorder* use_param_reorder() = 0;
    virtual void send_bank(const BankManager& bank) = 0;
    // 0 when the DSP object's background job was started, -1 otherwise.
    virtual std::int32_t start_bkg_job() = 0;
    virtual void stop_bkg_job() = 0;
    virtual std::string get_data_path() const = 0;
};

} // namespace plugkit
