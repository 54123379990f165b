/*
 * Passes the short messages of a JACK MIDI port buffer to the inherited decoder, gated by an
 * atomic flag that start and stop set.
 */
#include "plugkit/jack/JackMidiIn.h"

#include <jack/midiport.h>

namespace plugkit {

namespace {

constexpr std::size_t max_short_message = 3;

} // namespace

int JackMidiIn::start() {
    _active.store(true, std::memory_order_release);
    return 0;
}

int JackMidiIn::stop() {
    _active.store(false, std::memory_order_release);
    return 0;
}

void JackMidiIn::decode_port_buffer(void* port_buffer) {
    if (port_buffer == nullptr || use_midi_mgr() == nullptr || !is_active()) {
        return;
    }
    const jack_nframes_t count = jack_midi_get_event_count(port_buffer);
    for (jack_nframes_t i = 0; i < count; ++i) {
        jack_midi_event_t event{};
        if (jack_midi_event_get(&event, port_buffer, i) != 0 || event.size == 0 ||
            event.size > max_short_message) {
            continue;
        }
        // Bytes that the event lacks become 0, so nothing is read past its size: the one-byte
        // clock message 0xF8 is decoded as 0xF8, 0, 0.
        const int data1 = event.size > 1 ? event.buffer[1] : 0;
        const int data2 = event.size > 2 ? event.buffer[2] : 0;
        decode_message(static_cast<int>(event.time), event.buffer[0], data1, data2, 0.0f);
    }
}

} // namespace plugkit
