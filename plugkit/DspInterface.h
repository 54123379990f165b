#pragma once

#include <cstdint>
#include <string>

namespace basic {
template <typename T>
class LockFreeBuffer;
class SerializableInterface;
} // namespace basic

namespace plugkit {

class BankManager;
class BkgInterface;
class GuiInterface;
class HostDspInterface;
class NormalizedParamInterface;
class PinGroup;
class ProgramSlot;
class SettingMgr;

// The contract between the framework and an effect's DSP object.
//
// Threads: process_replacing, process_adding, get_host, set_host_tempo, process_bank_change
// and set_extra_param run on the host's audio thread and must not allocate, lock or make
// system calls. Everything else runs on the host's dispatcher or user-interface thread.
// Between init and exit the parameter list is fixed.
class DspInterface {
public:
    virtual ~DspInterface() = default;

    // Creates and registers the parameters; 0 on success (the adapter does not test it).
    virtual std::int32_t init() = 0;
    // Puts the effect in its default state; called once right after init.
    virtual void restore() = 0;
    // Releases the parameters and lists.
    virtual void exit() = 0;

    virtual HostDspInterface* get_host() const = 0;
    // The DSP object owns the host services from then on.
    virtual void set_host(HostDspInterface* host) = 0;
    virtual GuiInterface* get_gui() const = 0;
    // Not owned.
    virtual void set_gui(GuiInterface* gui) = 0;
    virtual const SettingMgr* use_setting_mgr() const = 0;
    virtual SettingMgr* use_setting_mgr() = 0;

    virtual int get_nbr_in_groups() const = 0;
    virtual PinGroup& use_in_group(int group) = 0;
    virtual int get_nbr_out_groups() const = 0;
    virtual PinGroup& use_out_group(int group) = 0;
    virtual std::int32_t get_int_query_1() const { return 0; }
    virtual std::int32_t get_int_query_2() const { return 0; }

    // Sample rate in Hz; the adapter calls reset right after.
    virtual void set_sample_freq(float sample_freq) = 0;
    // Constant while the object lives.
    virtual int get_nbr_param() const = 0;
    // index in 0 .. get_nbr_param() - 1; the pointer stays valid until exit.
    virtual NormalizedParamInterface* use_param(int index) = 0;
    virtual void set_program_name(const std::string& name) = 0;
    virtual std::string get_program_name() const = 0;
    // A bound control at or beyond the parameter count (audio thread); may be ignored.
    virtual void set_extra_param(int index, float value) = 0;
    // A bank handed over by the adapter (audio thread); may be ignored.
    virtual void process_bank_change(basic::LockFreeBuffer<BankManager>& bank_buffer) = 0;
    // 0.0 or an empty text for keys the object does not know (see InfoKeys.h).
    virtual double get_info_double(const std::string& key) const = 0;
    virtual std::string get_info_string(const std::string& key) const = 0;
    // Signal state is cleared before the next block.
    virtual void reset() = 0;
    // Host tempo in beats per minute (audio thread).
    virtual void set_host_tempo(float tempo) = 0;
    virtual void gui_closed() = 0;
    virtual void do_nothing() {}
    // A non-null job is owned by the caller from then on.
    virtual BkgInterface* use_bkg_job() = 0;
    // Null: the framework writes and reads its own chunk format.
    virtual basic::SerializableInterface* use_chunk_serializer() = 0;
    // A placeholder query of the framework's contract, answering 0; nothing asks it yet.
    virtual std::int32_t get_zero_query() const { return 0; }
    // Every parameter whose value differs takes the program's value by the change protocol.
    virtual void set_param_values(const ProgramSlot& program) = 0;
    // Resizes the program's value list to the parameter count and fills it in index order.
    virtual void get_param_values(ProgramSlot& program) const = 0;
    virtual void get_param_values_generic(ProgramSlot& program) const = 0;
    // outputs and inputs: channel arrays of frame_count samples. Answers false.
    virtual bool process_replacing(float** outputs, const float* const* inputs, int frame_count,
                                   bool flag) = 0;
    // Adds the effect's output to what the outputs hold.
    virtual bool process_adding(float** outputs, const float* const* inputs, int frame_count,
                                bool flag) = 0;
};

} // namespace plugkit
