#pragma once

// VST 3 hosts turn MIDI controllers into parameter points (IMidiMapping) and take controller
// echoes as LegacyMIDICCOut events; the effect's MIDI decoder and ports speak MIDI bytes. These
// functions translate between the two. No allocation; any thread.

#include "plugkit/vst3/Vst3ParamList.h"
#include "plugkit/vst3/Vst3Records.h"

#include <array>
#include <cstdint>
#include <optional>

namespace plugkit::vst3 {

// One channel message: its status byte and data bytes (size 2 or 3).
struct MidiBytes {
    std::array<std::uint8_t, 3> bytes;
    std::uint32_t size;
};

// The message a controller point stands for: a control change (value × 127), channel
// pressure (value × 127) or pitch bend (value × 16383, 0.5 the centre). NaN and values outside
// 0..1 are brought into range first.
MidiBytes controller_to_midi(const MidiController& controller, ParamValue value);

// The LegacyMIDICCOut event of an echoed message at offset: control changes, channel pressure
// and pitch bend; nullopt for any other message.
std::optional<Event> midi_to_cc_out(std::uint8_t status, std::uint8_t data1, std::uint8_t data2,
                                    std::int32_t offset);

} // namespace plugkit::vst3
