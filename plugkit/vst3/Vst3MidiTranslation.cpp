/*
 * Converts in both directions between the host's controller values and MIDI channel messages,
 * without state. A status byte holds the message kind in its high four bits and the channel in its
 * low four; data bytes keep seven bits.
 */
#include "plugkit/vst3/Vst3MidiTranslation.h"

#include <cmath>

namespace plugkit::vst3 {

namespace {

constexpr std::uint8_t control_change = 0xB0;
constexpr std::uint8_t channel_pressure = 0xD0;
constexpr std::uint8_t pitch_bend = 0xE0;
constexpr double max7 = 127.0;
constexpr double max14 = 16383.0;

// Limits first, so NaN gives 0, then rounds halves up: 0.5 becomes 64 of 127 and 8192 of 16383,
// the exact centre of a bend.
int scaled(ParamValue value, double full_scale) {
    return static_cast<int>(std::floor(limit_normalized(value, 0.0) * full_scale + 0.5));
}

} // namespace

MidiBytes controller_to_midi(const MidiController& controller, ParamValue value) {
    const auto channel = static_cast<std::uint8_t>(controller.channel & 0x0F);
    if (controller.number == controller::pitch_bend) {
        // The low seven bits go first: 8192 is sent as 0 and 64.
        const int bend = scaled(value, max14);
        return {{static_cast<std::uint8_t>(pitch_bend | channel),
                 static_cast<std::uint8_t>(bend & 0x7F), static_cast<std::uint8_t>(bend >> 7)},
                3};
    }
    if (controller.number == controller::after_touch) {
        return {{static_cast<std::uint8_t>(channel_pressure | channel),
                 static_cast<std::uint8_t>(scaled(value, max7)), 0},
                2};
    }
    // The two special numbers must be handled before this, since the mask would turn them into
    // ordinary CC numbers.
    return {{static_cast<std::uint8_t>(control_change | channel),
             static_cast<std::uint8_t>(controller.number & 0x7F),
             static_cast<std::uint8_t>(scaled(value, max7))},
            3};
}

std::optional<Event> midi_to_cc_out(std::uint8_t status, std::uint8_t data1, std::uint8_t data2,
                                    std::int32_t offset) {
    // Zeroed, so value2 stays 0 for messages that do not set it.
    Event event{};
    event.sample_offset = offset;
    event.type = event_type::legacy_midi_cc_out;
    LegacyMidiCcOutEvent& cc = event.midi_cc_out;
    cc.channel = static_cast<std::int8_t>(status & 0x0F);
    switch (status & 0xF0) {
    case control_change:
        cc.control_number = static_cast<std::uint8_t>(data1 & 0x7F);
        cc.value = static_cast<std::int8_t>(data2 & 0x7F);
        return event;
    case channel_pressure:
        cc.control_number = controller::after_touch;
        cc.value = static_cast<std::int8_t>(data1 & 0x7F);
        return event;
    case pitch_bend:
        cc.control_number = controller::pitch_bend;
        // Both halves stay in wire order, low seven bits first.
        cc.value = static_cast<std::int8_t>(data1 & 0x7F);
        cc.value2 = static_cast<std::int8_t>(data2 & 0x7F);
        return event;
    default:
        return std::nullopt;
    }
}

} // namespace plugkit::vst3
