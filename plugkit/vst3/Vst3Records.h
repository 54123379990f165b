/*
 * Defines the plain data that passes between host and plug-in by address, so field order, width
 * and padding are part of the contract. The processing call hangs together from ProcessData, which
 * points to the bus buffers, the change and event lists and the context. Flags and type constants
 * tell a reader which bits, fields or union members count. The assertions at the end stop the
 * build when an edit moves a checked field or changes a size.
 */
#pragma once

// The records the VST 3 binary interface exchanges, with the constants that fill them. Their
// layouts are the same on Linux x86_64 and Windows x64 (natural alignment); static assertions
// pin every size and the offsets a mistake would move.

#include "plugkit/vst3/Vst3Types.h"

#include <cstddef>
#include <cstdint>

namespace plugkit::vst3 {

// Only pointers to these are stored, so declarations are enough for the layouts.
class ParameterChangesInterface;
class EventListInterface;

struct FactoryInfo {
    char vendor[64];
    char url[256];
    char email[128];
    std::int32_t flags;
};

namespace factory_flag {
inline constexpr std::int32_t unicode = 0x10; // the host reads ClassInfoW
} // namespace factory_flag

// 16 bytes of id, 4 of cardinality and 32 of category put name at 52; its 64 bytes end the record
// at 116.
struct ClassInfo {
    Tuid cid;
    std::int32_t cardinality;
    char category[32];
    char name[64];
};

// Starts with the same fields as ClassInfo, so the additions begin at 116, where ClassInfo ends.
struct ClassInfo2 {
    Tuid cid;
    std::int32_t cardinality;
    char category[32];
    char name[64];
    std::uint32_t class_flags;
    char sub_categories[128];
    char vendor[64];
    char version[64];
    char sdk_version[64];
};

// The wide fields take two bytes a character: name fills 52 to 180, where ClassInfo2's ends at
// 116. The two records cannot stand in for each other. category and sub_categories stay narrow.
struct ClassInfoW {
    Tuid cid;
    std::int32_t cardinality;
    char category[32];
    Char16 name[64];
    std::uint32_t class_flags;
    char sub_categories[128];
    Char16 vendor[64];
    Char16 version[64];
    Char16 sdk_version[64];
};

// The largest signed 32-bit value, used as a cardinality that sets no practical limit.
inline constexpr std::int32_t many_instances = 0x7FFFFFFF;

namespace media {
inline constexpr MediaType audio = 0;
inline constexpr MediaType event = 1;
} // namespace media

namespace direction {
inline constexpr BusDirection input = 0;
inline constexpr BusDirection output = 1;
} // namespace direction

namespace bus_type {
inline constexpr BusType main = 0;
} // namespace bus_type

namespace bus_flag {
inline constexpr std::uint32_t default_active = 1;
} // namespace bus_flag

namespace speaker {
inline constexpr SpeakerArrangement stereo = 0x3; // left | right
} // namespace speaker

struct BusInfo {
    MediaType media_type;
    BusDirection direction;
    std::int32_t channel_count;
    String128 name;
    BusType bus_type;
    std::uint32_t flags;
};

struct RoutingInfo {
    MediaType media_type;
    std::int32_t bus_index;
    std::int32_t channel;
};

namespace param_flag {
// Single bits, to be combined with |: an automatable list parameter has 1 | 8 = 9.
inline constexpr std::int32_t can_automate = 1;
inline constexpr std::int32_t is_read_only = 2;
inline constexpr std::int32_t is_list = 8;
inline constexpr std::int32_t is_hidden = 16;
} // namespace param_flag

// The three strings take 256 bytes each, so step_count lies at 4 + 768 = 772 and the double after
// it at 776, already a multiple of 8. A step_count of 3 means four values: 0, 1/3, 2/3 and 1.
struct ParameterInfo {
    ParamId id;
    String128 title;
    String128 short_title;
    String128 units;
    std::int32_t step_count; // 0 continuous, n: n + 1 values
    ParamValue default_normalized_value;
    UnitId unit_id;
    std::int32_t flags;
};

inline constexpr UnitId root_unit = 0;
inline constexpr ParamId no_param_id = 0xFFFFFFFF;

namespace sample_size {
inline constexpr std::int32_t float32 = 0;
inline constexpr std::int32_t float64 = 1;
} // namespace sample_size

// Three 32-bit fields end at 12; the double needs a multiple of 8, so 4 bytes of padding precede
// it.
struct ProcessSetup {
    std::int32_t process_mode;
    std::int32_t symbolic_sample_size;
    std::int32_t max_samples_per_block;
    SampleRate sample_rate;
};

// Both union members are pointers at offset 16, so nothing in the record itself tells them apart:
// the symbolic sample size of the processing call decides which one may be read.
struct AudioBusBuffers {
    std::int32_t num_channels;
    std::uint64_t silence_flags; // bit n: channel n is silent
    union {
        float** channel_buffers32;
        double** channel_buffers64;
    };
};

namespace context_state {
inline constexpr std::uint32_t playing = 1u << 1;
// Tested with &, since a host sets other bits beside it. tempo in ProcessContext counts only while
// this bit is set.
inline constexpr std::uint32_t tempo_valid = 1u << 10;
} // namespace context_state

namespace context_need {
// A separate set of bits from context_state: tempo is 0x40 here but 0x400 there, so the constants
// must not be mixed.
inline constexpr std::uint32_t tempo = 0x40;
} // namespace context_need

struct Chord {
    std::uint8_t key_note;
    std::uint8_t root_note;
    std::int16_t chord_mask;
};

struct FrameRate {
    std::uint32_t frames_per_second;
    std::uint32_t flags;
};

// state is followed by 4 bytes of padding and the record ends with 4 more: the last field ends at
// 108, and the 8-byte fields round the size up to 112.
struct ProcessContext {
    std::uint32_t state;
    double sample_rate;
    Samples project_time_samples;
    std::int64_t system_time; // nanoseconds
    Samples continous_time_samples;
    double project_time_music; // quarter notes
    double bar_position_music;
    double cycle_start_music;
    double cycle_end_music;
    double tempo; // beats per minute
    std::int32_t time_sig_numerator;
    std::int32_t time_sig_denominator;
    Chord chord;
    std::int32_t smpte_offset_subframes;
    FrameRate frame_rate;
    std::int32_t samples_to_next_clock;
};

// inputs and outputs point to arrays with one record per bus, num_inputs and num_outputs long. The
// five counts end at 20, so the pointers start at 24 after padding.
struct ProcessData {
    std::int32_t process_mode;
    std::int32_t symbolic_sample_size;
    std::int32_t num_samples;
    std::int32_t num_inputs;  // buses
    std::int32_t num_outputs; // buses
    AudioBusBuffers* inputs;
    AudioBusBuffers* outputs;
    ParameterChangesInterface* input_parameter_changes;
    ParameterChangesInterface* output_parameter_changes;
    EventListInterface* input_events;
    EventListInterface* output_events;
    ProcessContext* process_context;
};

namespace event_type {
inline constexpr std::uint16_t note_on = 0;
inline constexpr std::uint16_t note_off = 1;
inline constexpr std::uint16_t data = 2;
inline constexpr std::uint16_t poly_pressure = 3;
inline constexpr std::uint16_t legacy_midi_cc_out = 0xFFFF;
} // namespace event_type

struct NoteOnEvent {
    std::int16_t channel;
    std::int16_t pitch;
    float tuning;   // cents
    float velocity; // 0 .. 1
    std::int32_t length;
    std::int32_t note_id;
};

// tuning comes last here but third in NoteOnEvent, so a note-off must not be read through note_on.
struct NoteOffEvent {
    std::int16_t channel;
    std::int16_t pitch;
    float velocity;
    std::int32_t note_id;
    float tuning;
};

// Holds only the address of the bytes, so copying the event does not copy the message.
struct DataEvent {
    std::uint32_t size;
    std::uint32_t type; // 0: MIDI system exclusive
    const std::uint8_t* bytes;
};

struct PolyPressureEvent {
    std::int16_t channel;
    std::int16_t pitch;
    float pressure; // 0 .. 1
    std::int32_t note_id;
};

// A controller change sent to the host (output only).
struct LegacyMidiCcOutEvent {
    std::uint8_t control_number; // 0 .. 127, or the controller numbers below
    std::int8_t channel;
    // Signed, yet wide enough for a 7-bit MIDI data byte. A centred pitch bend, 8192 = 64 * 128 +
    // 0, has 0 here and 64 in value2.
    std::int8_t value;
    std::int8_t value2; // second data byte, for pitch bend
};

// type tells which union member is filled. The fields before the union end at 20, but DataEvent's
// pointer needs a multiple of 8, so the union starts at 24.
struct Event {
    std::int32_t bus_index;
    std::int32_t sample_offset;
    double ppq_position;
    std::uint16_t flags;
    std::uint16_t type;
    union {
        NoteOnEvent note_on;
        NoteOffEvent note_off;
        DataEvent data;
        PolyPressureEvent poly_pressure;
        LegacyMidiCcOutEvent midi_cc_out;
        std::uint8_t union_bytes[24]; // the size of the largest member (a note text event)
    };
};

// Controller numbers of IMidiMapping and of LegacyMidiCcOutEvent beyond the 128 CCs.
namespace controller {
// These continue after CC 127, so one index covers them all; count is one past the last and fits
// as an array size or upper bound.
inline constexpr int after_touch = 128; // channel pressure
inline constexpr int pitch_bend = 129;
inline constexpr int count = 130;
} // namespace controller

struct ViewRect {
    std::int32_t left;
    std::int32_t top;
    std::int32_t right;
    std::int32_t bottom;
};

namespace restart_flag {
// Bits that can be joined in one request: both together are 0x24.
inline constexpr std::int32_t param_values_changed = 4;
inline constexpr std::int32_t midi_cc_assignment_changed = 0x20;
} // namespace restart_flag

namespace stream_seek {
inline constexpr std::int32_t set = 0;
inline constexpr std::int32_t cur = 1;
inline constexpr std::int32_t end = 2;
} // namespace stream_seek

// The platform views' type names (createView's name is "editor").
inline constexpr const char* view_type_x11 = "X11EmbedWindowID";
// Compare these names by their characters, not by address, since a host passes its own string.
inline constexpr const char* view_type_hwnd = "HWND";
inline constexpr const char* editor_view_name = "editor";

static_assert(sizeof(FactoryInfo) == 452 && offsetof(FactoryInfo, flags) == 448);
static_assert(sizeof(ClassInfo) == 116 && offsetof(ClassInfo, name) == 52);
static_assert(sizeof(ClassInfo2) == 440 && offsetof(ClassInfo2, class_flags) == 116 &&
              offsetof(ClassInfo2, sub_categories) == 120 && offsetof(ClassInfo2, vendor) == 248 &&
              offsetof(ClassInfo2, version) == 312 && offsetof(ClassInfo2, sdk_version) == 376);
static_assert(sizeof(ClassInfoW) == 696 && offsetof(ClassInfoW, name) == 52 &&
              offsetof(ClassInfoW, class_flags) == 180 &&
              offsetof(ClassInfoW, sub_categories) == 184 && offsetof(ClassInfoW, vendor) == 312 &&
              offsetof(ClassInfoW, version) == 440 && offsetof(ClassInfoW, sdk_version) == 568);
static_assert(sizeof(BusInfo) == 276 && offsetof(BusInfo, name) == 12 &&
              offsetof(BusInfo, bus_type) == 268 && offsetof(BusInfo, flags) == 272);
static_assert(sizeof(RoutingInfo) == 12);
static_assert(sizeof(ParameterInfo) == 792 && offsetof(ParameterInfo, short_title) == 260 &&
              offsetof(ParameterInfo, units) == 516 && offsetof(ParameterInfo, step_count) == 772 &&
              offsetof(ParameterInfo, default_normalized_value) == 776 &&
              offsetof(ParameterInfo, unit_id) == 784 && offsetof(ParameterInfo, flags) == 788);
static_assert(sizeof(ProcessSetup) == 24 && offsetof(ProcessSetup, sample_rate) == 16);
static_assert(sizeof(AudioBusBuffers) == 24 && offsetof(AudioBusBuffers, channel_buffers32) == 16);
static_assert(sizeof(ProcessData) == 80 && offsetof(ProcessData, inputs) == 24 &&
              offsetof(ProcessData, input_parameter_changes) == 40 &&
              offsetof(ProcessData, input_events) == 56 &&
              offsetof(ProcessData, process_context) == 72);
static_assert(sizeof(ProcessContext) == 112 && offsetof(ProcessContext, tempo) == 72 &&
              offsetof(ProcessContext, chord) == 88 && offsetof(ProcessContext, frame_rate) == 96 &&
              offsetof(ProcessContext, samples_to_next_clock) == 104);
// flags and type share the 4 bytes from 16 to 20, so widening either would move the other fields.
static_assert(sizeof(Event) == 48 && offsetof(Event, flags) == 16 && offsetof(Event, type) == 18 &&
              offsetof(Event, note_on) == 24);
static_assert(sizeof(NoteOnEvent) == 20 && sizeof(NoteOffEvent) == 16 && sizeof(DataEvent) == 16 &&
              sizeof(PolyPressureEvent) == 12 && sizeof(LegacyMidiCcOutEvent) == 4);
static_assert(sizeof(ViewRect) == 16);

} // namespace plugkit::vst3
