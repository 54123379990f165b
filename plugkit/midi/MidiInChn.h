#pragma once

#include "plugkit/midi/MidiChannelState.h"
#include "plugkit/midi/MidiInInterface.h"

#include <array>

namespace plugkit {

// An input port with the running state of the 16 MIDI channels; state i serves channel i (the
// status byte's low nibble).
class MidiInChn : public MidiInInterface {
public:
    static constexpr int nbr_channels = 16;

    // Binds and resets the 16 channel states to the receiver taken from attach.
    int activate() override;
    // Unbinds every channel state.
    void deactivate() override;
    void set_bend_range(float semitones) override;
    // Channel outside 0..15: 0.
    double get_bend_range(int channel) const override;

    // basic::SerializableInterface: the 16 channel records in channel order.
    std::int32_t read(const std::uint8_t* data) override;
    std::int32_t write(std::uint8_t* data) const override;
    std::size_t get_size() const override;

    // channel: 0..15 (masked).
    MidiChannelState& use_channel_state(int channel);
    const MidiChannelState& use_channel_state(int channel) const;

private:
    std::array<MidiChannelState, nbr_channels> _channels;
};

} // namespace plugkit
