#pragma once

// MIDI for a VST 2 plug-in, gathered for one effProcessEvents call: raw channel messages and
// the controller, RPN and NRPN shorthands that expand to their message sequences.

#include "plugkit/vst2/Vst2Abi.h"

#include <cstdint>
#include <span>
#include <vector>

namespace vst2host {

class MidiEventList {
public:
    // Appends the channel messages in `bytes` (one or more, each starting with its status
    // byte; system messages are refused) at frame `delta` of the block. Answers false and
    // appends nothing when the bytes are not whole channel messages.
    bool add_bytes(std::int32_t delta, std::span<const std::uint8_t> bytes);

    // Controller change; channel 0..15, controller and value 0..127.
    void add_cc(std::int32_t delta, int channel, int controller, int value);
    // Registered and non-registered parameter numbers: number and value are 14-bit. Sends the
    // number's MSB and LSB, then data entry MSB (controller 6) and LSB (controller 38).
    void add_rpn(std::int32_t delta, int channel, int number, int value);
    void add_nrpn(std::int32_t delta, int channel, int number, int value);

    bool empty() const { return _events.empty(); }
    std::size_t size() const { return _events.size(); }
    void clear();

    // The event list as the plug-in reads it; valid until the list is changed.
    const plugkit::vst2::Events& use_events();

private:
    void add_message(std::int32_t delta, std::uint8_t status, std::uint8_t data1,
                     std::uint8_t data2);
    void add_parameter_number(std::int32_t delta, int channel, int msb_controller, int number,
                              int value);

    std::vector<plugkit::vst2::MidiEvent> _events;
    // The list header (count, reserved word) followed by one pointer per event, as the
    // binary interface lays it out.
    std::vector<std::intptr_t> _list;
};

// Event message lengths by status byte: 3 for most channel messages, 2 for program change
// and channel pressure, 0 for anything that is not a channel status byte.
int channel_message_length(std::uint8_t status);

} // namespace vst2host
