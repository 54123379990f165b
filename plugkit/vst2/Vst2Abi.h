#pragma once

// The VST 2 binary interface as this plug-in speaks it: the effect record, the function
// types, the request and host opcodes, the flag bits and the records exchanged with the
// host. Layouts are pinned by static assertions for 64-bit and 32-bit targets.

#include "plugkit/vst2/Vst2MidiEvents.h"

#include <cstddef>
#include <cstdint>

namespace plugkit::vst2 {

struct EffectRecord;

using DispatcherFn = std::intptr_t (*)(EffectRecord* effect, std::int32_t opcode,
                                       std::int32_t index, std::intptr_t value, void* ptr,
                                       float opt);
using HostCallbackFn = DispatcherFn; // the host callback has the dispatcher's shape
using ProcessFn = void (*)(EffectRecord* effect, float** inputs, float** outputs,
                           std::int32_t frames);
using ProcessDoubleFn = void (*)(EffectRecord* effect, double** inputs, double** outputs,
                                 std::int32_t frames);
using SetParameterFn = void (*)(EffectRecord* effect, std::int32_t index, float value);
using GetParameterFn = float (*)(EffectRecord* effect, std::int32_t index);

// 'VstP', the first field of every effect record.
inline constexpr std::int32_t effect_magic = 0x56737450;
// The kit's answer to effIdentify: 'NvEf'.
inline constexpr std::int32_t identify_answer = 0x4E764566;
// effVendorSpecific with index 'PreS' and value 'AeCs': the host's scale for the editor,
// a float in opt (1.0 = none), as some Linux hosts send it.
inline constexpr std::int32_t editor_scale_index = 0x50726553;
inline constexpr std::intptr_t editor_scale_value = 0x41654373;

// The record the entry returns; the plug-in owns it and the host only reads it (but `user`).
struct EffectRecord {
    std::int32_t magic;
    DispatcherFn dispatcher;
    ProcessFn process; // accumulating
    SetParameterFn set_parameter;
    GetParameterFn get_parameter;
    std::int32_t num_programs;
    std::int32_t num_params;
    std::int32_t num_inputs;
    std::int32_t num_outputs;
    std::int32_t flags;
    std::intptr_t reserved1;
    std::intptr_t reserved2;
    std::int32_t initial_delay;
    std::int32_t real_qualities;
    std::int32_t off_qualities;
    float io_ratio;
    void* object; // the plug-in's own instance
    void* user;   // the host's; never touched by the plug-in
    std::int32_t unique_id;
    std::int32_t version;
    ProcessFn process_replacing;
    ProcessDoubleFn process_double_replacing;
    std::uint8_t future[56];
};

// Requests from the host to the plug-in (dispatcher opcodes).
enum class EffOp : std::int32_t {
    open = 0,
    close = 1,
    set_program = 2,
    get_program = 3,
    set_program_name = 4,
    get_program_name = 5,
    get_param_label = 6,
    get_param_display = 7,
    get_param_name = 8,
    get_vu = 9,
    set_sample_rate = 10,
    set_block_size = 11,
    mains_changed = 12,
    edit_get_rect = 13,
    edit_open = 14,
    edit_close = 15,
    edit_draw = 16,
    edit_mouse = 17,
    edit_key = 18,
    edit_idle = 19,
    edit_top = 20,
    edit_sleep = 21,
    identify = 22,
    get_chunk = 23,
    set_chunk = 24,
    process_events = 25,
    can_be_automated = 26,
    string_to_parameter = 27,
    get_num_program_categories = 28,
    get_program_name_indexed = 29,
    copy_program = 30,
    connect_input = 31,
    connect_output = 32,
    get_input_properties = 33,
    get_output_properties = 34,
    get_plug_category = 35,
    get_current_position = 36,
    get_destination_buffer = 37,
    offline_notify = 38,
    offline_prepare = 39,
    offline_run = 40,
    process_var_io = 41,
    set_speaker_arrangement = 42,
    set_block_size_and_sample_rate = 43,
    set_bypass = 44,
    get_effect_name = 45,
    get_error_text = 46,
    get_vendor_string = 47,
    get_product_string = 48,
    get_vendor_version = 49,
    vendor_specific = 50,
    can_do = 51,
    get_tail_size = 52,
    idle = 53,
    get_icon = 54,
    set_view_position = 55,
    get_parameter_properties = 56,
    keys_required = 57,
    get_vst_version = 58,
    edit_key_down = 59,
    edit_key_up = 60,
    set_edit_knob_mode = 61,
    get_midi_program_name = 62,
    get_current_midi_program = 63,
    get_midi_program_category = 64,
    has_midi_programs_changed = 65,
    get_midi_key_name = 66,
    begin_set_program = 67,
    end_set_program = 68,
};

// Requests from the plug-in to the host (host callback opcodes).
enum class HostOp : std::int32_t {
    automate = 0,
    version = 1,
    current_id = 2,
    idle = 3,
    pin_connected = 4,
    want_midi = 6,
    get_time = 7,
    process_events = 8,
    tempo_at = 10,
    get_num_automatable_parameters = 11,
    get_parameter_quantization = 12,
    io_changed = 13,
    need_idle = 14,
    size_window = 15,
    get_sample_rate = 16,
    get_block_size = 17,
    get_vendor_string = 32,
    get_product_string = 33,
    get_vendor_version = 34,
    can_do = 37,
    get_directory = 41,
    update_display = 42,
    begin_edit = 43,
    end_edit = 44,
};

// Bits of EffectRecord::flags.
namespace effect_flag {
inline constexpr std::int32_t has_editor = 1 << 0;
inline constexpr std::int32_t can_mono = 1 << 3;
inline constexpr std::int32_t can_replacing = 1 << 4;
inline constexpr std::int32_t program_chunks = 1 << 5;
inline constexpr std::int32_t is_synth = 1 << 8;
} // namespace effect_flag

// Answers of effGetPlugCategory.
enum class PlugCategory : std::int32_t { unknown = 0, effect = 1, synth = 2, analysis = 3 };

// Text buffer sizes of the requests, terminator included. The parameter texts and the
// indexed program name use the larger sizes that hosts provide in practice.
namespace text_len {
inline constexpr int param_text = 23;   // label, display, name: 22 characters
inline constexpr int program_name = 23; // effGetProgramName: 22 characters
inline constexpr int program_name_indexed = 64;
inline constexpr int effect_name = 31; // 30 characters in a 32-byte buffer
inline constexpr int vendor_string = 64;
inline constexpr int product_string = 64;
inline constexpr int label = 64;      // pin and parameter labels
inline constexpr int pin_label = 63;  // 62 characters
inline constexpr int short_label = 8; // 7 characters
} // namespace text_len

// Filled by the host on audioMasterGetTime.
struct TimeInfo {
    double sample_pos;
    double sample_rate;
    double nano_seconds;
    double ppq_pos;
    double tempo; // beats per minute
    double bar_start_pos;
    double cycle_start_pos;
    double cycle_end_pos;
    std::int32_t time_sig_numerator;
    std::int32_t time_sig_denominator;
    std::int32_t smpte_offset;
    std::int32_t smpte_frame_rate;
    std::int32_t samples_to_next_clock;
    std::int32_t flags;
};

namespace time_flag {
inline constexpr std::int32_t tempo_valid = 1024;
} // namespace time_flag

// The event records are shared with the host MIDI ports.
using Event = Vst2Event;
using MidiEvent = Vst2MidiEvent;
using Events = Vst2Events;
inline constexpr std::int32_t midi_event_type = vst2_midi_type;

struct PinProperties {
    char label[64];
    std::int32_t flags;
    std::int32_t arrangement_type;
    char short_label[8];
    std::uint8_t future[48];
};

namespace pin_flag {
inline constexpr std::int32_t is_active = 1;
inline constexpr std::int32_t is_stereo = 2;
} // namespace pin_flag

struct ParameterProperties {
    float step_float;
    float small_step_float;
    float large_step_float;
    char label[64];
    std::int32_t flags;
    std::int32_t min_integer;
    std::int32_t max_integer;
    std::int32_t step_integer;
    std::int32_t large_step_integer;
    char short_label[8];
    std::int16_t display_index;
    std::int16_t category;
    std::int16_t num_parameters_in_category;
    std::int16_t reserved;
    char category_label[24];
    std::uint8_t future[16];
};

namespace param_flag {
inline constexpr std::int32_t is_switch = 1;
inline constexpr std::int32_t uses_integer_min_max = 2;
inline constexpr std::int32_t can_ramp = 64;
} // namespace param_flag

// The editor rectangle, in pixels.
struct EditorRect {
    std::int16_t top;
    std::int16_t left;
    std::int16_t bottom;
    std::int16_t right;
};

// ---------------------------------------------------------------- layout pins

static_assert(sizeof(TimeInfo) == 88 && offsetof(TimeInfo, tempo) == 32 &&
              offsetof(TimeInfo, flags) == 84);
static_assert(sizeof(Event) == 32 && sizeof(MidiEvent) == 32 &&
              offsetof(MidiEvent, midi_data) == 24 && offsetof(MidiEvent, detune) == 28);
static_assert(sizeof(PinProperties) == 128 && offsetof(PinProperties, flags) == 64 &&
              offsetof(PinProperties, short_label) == 72);
static_assert(sizeof(ParameterProperties) == 152 && offsetof(ParameterProperties, label) == 12 &&
              offsetof(ParameterProperties, flags) == 76 &&
              offsetof(ParameterProperties, large_step_integer) == 92 &&
              offsetof(ParameterProperties, short_label) == 96 &&
              offsetof(ParameterProperties, category_label) == 112 &&
              offsetof(ParameterProperties, future) == 136);
static_assert(sizeof(EditorRect) == 8 && offsetof(EditorRect, bottom) == 4);

#if INTPTR_MAX == INT64_MAX
static_assert(sizeof(EffectRecord) == 192);
static_assert(offsetof(EffectRecord, dispatcher) == 8 &&
              offsetof(EffectRecord, num_programs) == 40 && offsetof(EffectRecord, flags) == 56 &&
              offsetof(EffectRecord, reserved1) == 64 &&
              offsetof(EffectRecord, initial_delay) == 80 &&
              offsetof(EffectRecord, io_ratio) == 92 && offsetof(EffectRecord, object) == 96 &&
              offsetof(EffectRecord, unique_id) == 112 &&
              offsetof(EffectRecord, process_replacing) == 120 &&
              offsetof(EffectRecord, process_double_replacing) == 128 &&
              offsetof(EffectRecord, future) == 136);
static_assert(sizeof(Events) == 32 && offsetof(Events, events) == 16);
#elif INTPTR_MAX == INT32_MAX
static_assert(sizeof(EffectRecord) == 144);
static_assert(offsetof(EffectRecord, dispatcher) == 4 &&
              offsetof(EffectRecord, num_programs) == 20 && offsetof(EffectRecord, flags) == 36 &&
              offsetof(EffectRecord, reserved1) == 40 &&
              offsetof(EffectRecord, initial_delay) == 48 &&
              offsetof(EffectRecord, io_ratio) == 60 && offsetof(EffectRecord, object) == 64 &&
              offsetof(EffectRecord, unique_id) == 72 &&
              offsetof(EffectRecord, process_replacing) == 80 &&
              offsetof(EffectRecord, process_double_replacing) == 84 &&
              offsetof(EffectRecord, future) == 88);
static_assert(sizeof(Events) == 16 && offsetof(Events, events) == 8);
#else
#error "Only 32-bit and 64-bit targets are supported"
#endif

} // namespace plugkit::vst2
