/*
 * Keeps the 16 channel states in an array and applies port-wide operations to them in channel
 * order. Activation hands them the receiver, so the port must be attached before it. Saved data is
 * the channel records laid end to end.
 */
#include "plugkit/midi/MidiInChn.h"

#include <cmath>

namespace plugkit {

int MidiInChn::activate() {
    for (int i = 0; i < nbr_channels; ++i) {
        use_channel_state(i).reset(_receiver, i);
    }
    return 0;
}

void MidiInChn::deactivate() {
    for (auto& state : _channels) {
        state.unbind();
    }
}

void MidiInChn::set_bend_range(float semitones) {
    constexpr double hundredths = 100.0;
    const double x = std::isfinite(semitones) ? semitones : 0.0;
    const double whole = std::floor(x);
    // Only the low 7 bits are kept; the cast is only defined inside the integer range.
    constexpr double int_limit = 2147483647.0;
    const auto to_7bit = [](double v) {
        return (v > -int_limit && v < int_limit) ? static_cast<int>(v) & 127 : 0;
    };
    // 2.5 semitones gives msb 2 and lsb 50; the fraction is rounded down to hundredths.
    const int msb = to_7bit(whole);
    const int lsb = to_7bit(std::floor((x - whole) * hundredths));
    for (auto& state : _channels) {
        state.set_bend_range(lsb, msb);
    }
}

double MidiInChn::get_bend_range(int channel) const {
    // Checked here because use_channel_state would wrap the number, turning 16 into channel 0.
    if (channel < 0 || channel >= nbr_channels) {
        return 0.0;
    }
    return use_channel_state(channel).get_bend_range_semitones();
}

std::int32_t MidiInChn::read(const std::uint8_t* data) {
    for (auto& state : _channels) {
        state.read(data);
        // The stride must match the one in write, or later channels would read from the wrong
        // offset.
        data += state.get_size();
    }
    return 0;
}

std::int32_t MidiInChn::write(std::uint8_t* data) const {
    for (const auto& state : _channels) {
        state.write(data);
        data += state.get_size();
    }
    return 0;
}

std::size_t MidiInChn::get_size() const {
    // Holds as long as the channel records have equal size.
    return _channels.size() * _channels[0].get_size();
}

MidiChannelState& MidiInChn::use_channel_state(int channel) {
    // Masking works as a modulo because nbr_channels is a power of two.
    return _channels[static_cast<std::size_t>(channel & (nbr_channels - 1))];
}

const MidiChannelState& MidiInChn::use_channel_state(int channel) const {
    return _channels[static_cast<std::size_t>(channel & (nbr_channels - 1))];
}

} // namespace plugkit
