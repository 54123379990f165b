/*
 * Decodes the host's MIDI events into the attached manager's input path while the port is active.
 * start and stop only flip an atomic flag, which process_events reads once per list, so a stop
 * during a list takes effect at the next one.
 */
#include "plugkit/vst2/midi/Vst2MidiIn.h"

#include "plugkit/midi/MidiMgr.h"
#include "plugkit/vst2/Vst2MidiEvents.h"

#include <cstring>

namespace plugkit {

namespace {

constexpr float cents_to_semitones = 0.01f;

} // namespace

int Vst2MidiIn::start() {
    _active.store(true, std::memory_order_release);
    return 0;
}

int Vst2MidiIn::stop() {
    _active.store(false, std::memory_order_release);
    return 0;
}

void Vst2MidiIn::process_events(const Vst2Events* events) {
    if (events == nullptr || _midi_mgr == nullptr || !is_active()) {
        return;
    }
    // The list is longer than its declared two entries: index through the decayed pointer.
    Vst2Event* const* list = events->events;
    for (std::int32_t i = 0; i < events->num_events; ++i) {
        const Vst2Event* event = list[i];
        if (event == nullptr || event->type != vst2_midi_type) {
            continue;
        }
        Vst2MidiEvent midi{};
        // Copied rather than read through a cast pointer; the type test above must come first, as
        // only a MIDI event has this layout.
        std::memcpy(&midi, event, sizeof(midi));
        decode_message(midi.delta_frames, midi.midi_data[0], midi.midi_data[1], midi.midi_data[2],
                       midi.detune * cents_to_semitones);
    }
}

} // namespace plugkit
