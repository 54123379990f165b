#pragma once

#include "plugkit/vst2/Vst2Abi.h"
#include "plugkit/vst2/Vst2EditorInterface.h"
#include "plugkit/vst2/Vst2HostCallback.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace plugkit::vst2 {

// Owns the effect record that the host sees and decodes every request up to
// effEndSetProgram into a virtual operation; requests above it answer 0. The defaults below
// are the answers of a plug-in that overrides nothing.
//
// Robustness: requests whose pointer argument is null answer 0 without reaching the
// operation (effString2Parameter excepted: a null text asks whether conversion is supported).
// The record's entry points catch every error raised below them and answer 0, 0.0 or
// nothing, so no error ever unwinds into the host.
//
// effClose calls close() and then deletes the object.
class Vst2Dispatcher {
public:
    static constexpr float default_sample_rate = 44100.0f;
    static constexpr std::int32_t default_block_size = 1024;
    static constexpr std::int32_t default_vst_version = 2200;

    Vst2Dispatcher(HostCallbackFn callback, std::int32_t nbr_programs, std::int32_t nbr_params);
    virtual ~Vst2Dispatcher();
    Vst2Dispatcher(const Vst2Dispatcher&) = delete;
    Vst2Dispatcher& operator=(const Vst2Dispatcher&) = delete;

    EffectRecord* use_effect_record() { return &_record; }
    // The object behind a record handed out by use_effect_record, or null.
    static Vst2Dispatcher* from_record(EffectRecord* record);

    // The decoding of one request (what the record's dispatcher entry calls).
    std::intptr_t dispatch(std::int32_t opcode, std::int32_t index, std::intptr_t value, void* ptr,
                           float opt);

    const Vst2HostCallback& use_host() const { return _host; }
    float get_sample_rate() const { return _sample_rate; }
    std::int32_t get_block_size() const { return _block_size; }
    std::int32_t get_current_program() const {
        return _current_program.load(std::memory_order_relaxed);
    }

    // ------------------------------------------------------------ requests
    virtual void set_parameter(std::int32_t /*index*/, float /*value*/) {}
    virtual float get_parameter(std::int32_t /*index*/) { return 0.0f; }
    // Accumulating processing: adds into the outputs.
    virtual void process(float** /*inputs*/, float** /*outputs*/, std::int32_t /*frames*/) {}
    virtual void process_replacing(float** /*inputs*/, float** /*outputs*/,
                                   std::int32_t /*frames*/) {}

    virtual void open() {}
    virtual void close() {}
    virtual void set_program(std::int32_t program) { store_current_program(program); }
    virtual std::int32_t get_program() { return get_current_program(); }
    virtual void set_program_name(const char* /*name*/) {}
    virtual void get_program_name(char* name);
    virtual void get_param_label(std::int32_t /*index*/, char* /*text*/) {}
    virtual void get_param_display(std::int32_t /*index*/, char* /*text*/) {}
    virtual void get_param_name(std::int32_t /*index*/, char* /*text*/) {}
    virtual std::int32_t get_vu() { return 0; }
    virtual void set_sample_rate(float rate) { _sample_rate = rate; }
    virtual void set_block_size(std::int32_t size) { _block_size = size; }
    virtual void suspend() {}
    virtual void resume() {}
    // Answers the chunk's size and sets data to its address (owned by the plug-in).
    virtual std::int32_t get_chunk(void** /*data*/, bool /*preset*/) { return 0; }
    // size: the number of bytes at data.
    virtual std::int32_t set_chunk(const void* /*data*/, std::size_t /*size*/, bool /*preset*/) {
        return 0;
    }
    virtual std::int32_t process_events(const Events& /*events*/) { return 0; }
    virtual bool can_be_automated(std::int32_t /*index*/) { return false; }
    virtual bool string_to_parameter(std::int32_t /*index*/, const char* /*text*/) { return false; }
    virtual std::int32_t get_num_categories() { return 1; }
    virtual bool get_program_name_indexed(std::int32_t /*category*/, std::int32_t /*index*/,
                                          char* /*text*/) {
        return false;
    }
    virtual bool copy_program(std::int32_t /*destination*/) { return false; }
    virtual bool get_input_properties(std::int32_t /*index*/, PinProperties& /*props*/) {
        return false;
    }
    virtual bool get_output_properties(std::int32_t /*index*/, PinProperties& /*props*/) {
        return false;
    }
    virtual PlugCategory get_plug_category() { return PlugCategory::unknown; }
    virtual void set_block_size_and_sample_rate(std::int32_t size, float rate);
    virtual bool set_bypass(bool /*on*/) { return false; }
    virtual bool get_effect_name(char* /*text*/) { return false; }
    virtual bool get_vendor_string(char* /*text*/) { return false; }
    virtual bool get_product_string(char* /*text*/) { return false; }
    virtual std::int32_t get_vendor_version() { return 0; }
    virtual std::intptr_t vendor_specific(std::int32_t /*index*/, std::intptr_t /*value*/,
                                          void* /*ptr*/, float /*opt*/) {
        return 0;
    }
    // 1 yes, -1 no, 0 do not know.
    virtual std::int32_t can_do(const char* /*text*/) { return 0; }
    virtual std::int32_t get_tail_size() { return 0; }
    virtual std::int32_t idle() { return 0; }
    virtual bool get_parameter_properties(std::int32_t /*index*/, ParameterProperties& /*props*/) {
        return false;
    }
    // 0: the plug-in wants keys.
    virtual std::int32_t keys_required() { return 0; }
    virtual std::int32_t get_vst_version() { return default_vst_version; }
    virtual std::int32_t get_current_midi_program() { return -1; }
    virtual bool begin_set_program() { return false; }
    virtual bool end_set_program() { return false; }

protected:
    // Record set-up (construction and initialisation only).
    void set_nbr_inputs(std::int32_t n) { _record.num_inputs = n; }
    void set_nbr_outputs(std::int32_t n) { _record.num_outputs = n; }
    void set_nbr_programs(std::int32_t n) { _record.num_programs = n; }
    void set_unique_id(std::int32_t id) { _record.unique_id = id; }
    void set_flag(std::int32_t flag, bool on);
    // Takes ownership of the editor shell and announces it in the record.
    void set_editor(std::unique_ptr<Vst2EditorInterface> editor);
    void store_current_program(std::int32_t program) {
        _current_program.store(program, std::memory_order_relaxed);
    }

private:
    std::intptr_t dispatch_editor(EffOp op, std::int32_t index, std::intptr_t value, void* ptr,
                                  float opt);

    EffectRecord _record{};
    Vst2HostCallback _host;
    std::unique_ptr<Vst2EditorInterface> _editor;
    float _sample_rate = default_sample_rate;
    std::int32_t _block_size = default_block_size;
    // Read by parameter changes on any thread.
    std::atomic<std::int32_t> _current_program{0};
};

} // namespace plugkit::vst2
