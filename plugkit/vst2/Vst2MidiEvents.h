#pragma once

#include <cstddef>
#include <cstdint>

namespace plugkit {

// The VST 2 event records that MIDI ports read and write, laid out as the binary interface
// has them (same size and offsets on 32- and 64-bit targets).
inline constexpr std::int32_t vst2_midi_type = 1;

// Generic event, 32 bytes.
struct Vst2Event {
    std::int32_t type;
    std::int32_t byte_size;
    std::int32_t delta_frames; // sample offset in the current block
    std::int32_t flags;
    char data[16];
};

// MIDI event (type 1), 32 bytes.
struct Vst2MidiEvent {
    std::int32_t type;
    std::int32_t byte_size;
    std::int32_t delta_frames;
    std::int32_t flags;
    std::int32_t note_length;
    std::int32_t note_offset;
    std::uint8_t midi_data[4];
    std::int8_t detune; // cents
    std::uint8_t note_off_velocity;
    std::int8_t reserved1;
    std::int8_t reserved2;
};

// The event list header: a count, a pointer-sized reserved word, then the pointer array. The
// binary interface declares two entries; the real length is num_events.
struct Vst2Events {
    std::int32_t num_events;
    std::intptr_t reserved;
    Vst2Event* events[2];
};

// An event list with room for n pointers, the same layout as Vst2Events up to its length.
template <int n>
struct Vst2EventList {
    std::int32_t num_events = 0;
    std::intptr_t reserved = 0;
    Vst2Event* events[n] = {};
};

static_assert(sizeof(Vst2Event) == 32);
static_assert(sizeof(Vst2MidiEvent) == 32);
static_assert(offsetof(Vst2MidiEvent, midi_data) == 24);
static_assert(offsetof(Vst2MidiEvent, detune) == 28);
static_assert(offsetof(Vst2Events, events) == 2 * sizeof(void*));
static_assert(offsetof(Vst2EventList<1>, events) == offsetof(Vst2Events, events));

} // namespace plugkit
