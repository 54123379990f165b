/*
 * Gathers channel messages as event records and lays them out as the block a VST 2 plug-in reads.
 * Raw bytes and the controller, RPN and NRPN shorthands all end in add_message, which appends to
 * _events in call order without sorting by delta. The pointer block in _list is built only by
 * use_events, so that call belongs after the last addition.
 */
#include "host/vst2host/MidiEventList.h"

#include <cstddef>

namespace vst2host {

namespace {

constexpr std::uint8_t status_control_change = 0xB0;
constexpr int cc_data_entry_msb = 6;
constexpr int cc_data_entry_lsb = 38;
constexpr int cc_nrpn_msb = 99; // the LSB is one below
constexpr int cc_rpn_msb = 101;
constexpr int seven_bits = 0x7F;

// The event pointers start after the count and the reserved word, two pointer-sized words.
constexpr std::size_t list_header_words = 2;
static_assert(offsetof(plugkit::vst2::Events, events) == list_header_words * sizeof(std::intptr_t));

} // namespace

int channel_message_length(std::uint8_t status) {
    switch (status & 0xF0) {
    case 0x80:
    case 0x90:
    case 0xA0:
    case 0xB0:
    case 0xE0:
        return 3;
    case 0xC0:
    case 0xD0:
        return 2;
    default:
        return 0;
    }
}

bool MidiEventList::add_bytes(std::int32_t delta, std::span<const std::uint8_t> bytes) {
    // Check the whole sequence first so that a bad one appends nothing.
    for (std::size_t pos = 0; pos < bytes.size();) {
        const int len = channel_message_length(bytes[pos]);
        // A data byte in status position has length 0, so running status is refused. A cut message
        // fails too: 0x90 0x3C alone needs 3 bytes and has 2.
        if (len == 0 || pos + static_cast<std::size_t>(len) > bytes.size()) {
            return false;
        }
        for (int k = 1; k < len; ++k) {
            if (bytes[pos + static_cast<std::size_t>(k)] > seven_bits) {
                return false;
            }
        }
        pos += static_cast<std::size_t>(len);
    }
    // An empty span passes the loop above unchecked, so it is turned away here.
    if (bytes.empty()) {
        return false;
    }
    for (std::size_t pos = 0; pos < bytes.size();) {
        const int len = channel_message_length(bytes[pos]);
        // The first pass proved the message whole and the shortest is 2 bytes, so pos + 1 is in
        // range; only 3-byte messages read pos + 2.
        add_message(delta, bytes[pos], bytes[pos + 1], len == 3 ? bytes[pos + 2] : 0);
        pos += static_cast<std::size_t>(len);
    }
    return true;
}

void MidiEventList::add_cc(std::int32_t delta, int channel, int controller, int value) {
    // Masking wraps instead of clamping: channel 16 becomes 0 and value 128 becomes 0.
    add_message(delta, static_cast<std::uint8_t>(status_control_change | (channel & 0x0F)),
                static_cast<std::uint8_t>(controller & seven_bits),
                static_cast<std::uint8_t>(value & seven_bits));
}

void MidiEventList::add_rpn(std::int32_t delta, int channel, int number, int value) {
    add_parameter_number(delta, channel, cc_rpn_msb, number, value);
}

void MidiEventList::add_nrpn(std::int32_t delta, int channel, int number, int value) {
    add_parameter_number(delta, channel, cc_nrpn_msb, number, value);
}

void MidiEventList::add_parameter_number(std::int32_t delta, int channel, int msb_controller,
                                         int number, int value) {
    // add_cc keeps the low seven bits, so the unshifted number serves as LSB: 300 goes out as 2,
    // then 44.
    add_cc(delta, channel, msb_controller, number >> 7);
    add_cc(delta, channel, msb_controller - 1, number);
    add_cc(delta, channel, cc_data_entry_msb, value >> 7);
    add_cc(delta, channel, cc_data_entry_lsb, value);
}

void MidiEventList::add_message(std::int32_t delta, std::uint8_t status, std::uint8_t data1,
                                std::uint8_t data2) {
    plugkit::vst2::MidiEvent event{};
    event.type = plugkit::vst2::midi_event_type;
    event.byte_size = sizeof(plugkit::vst2::MidiEvent);
    event.delta_frames = delta;
    event.midi_data[0] = status;
    event.midi_data[1] = data1;
    event.midi_data[2] = data2;
    _events.push_back(event);
}

void MidiEventList::clear() {
    _events.clear();
    _list.clear();
}

const plugkit::vst2::Events& MidiEventList::use_events() {
    // Zeroes the reserved word and drops pointers from an earlier call; three events take five
    // words.
    _list.assign(list_header_words + _events.size(), 0);
    auto* list = reinterpret_cast<plugkit::vst2::Events*>(_list.data());
    list->num_events = static_cast<std::int32_t>(_events.size());
    auto** slots = reinterpret_cast<plugkit::vst2::Event**>(_list.data() + list_header_words);
    for (std::size_t i = 0; i < _events.size(); ++i) {
        // Points into _events itself, so a later push_back may reallocate and leave these pointers
        // dangling.
        slots[i] = reinterpret_cast<plugkit::vst2::Event*>(&_events[i]);
    }
    return *list;
}

} // namespace vst2host
