/*
 * Gates a host's MIDI streams in both directions: incoming bytes are split into status and data
 * for the decoder, and outgoing packets wait in a queue until the adapter pops them. Each port
 * drops traffic until start has raised its flag.
 */
#include "plugkit/frontend/HostMidiStreams.h"

#include "plugkit/midi/MidiMgr.h"

namespace plugkit {

namespace {

constexpr std::uint8_t status_bit = 0x80;

} // namespace

int HostMidiStreams::Input::start() {
    _active.store(true, std::memory_order_release);
    return 0;
}

int HostMidiStreams::Input::stop() {
    _active.store(false, std::memory_order_release);
    return 0;
}

void HostMidiStreams::Input::decode(std::int64_t frame, const std::uint8_t* bytes,
                                    std::uint32_t size) {
    // A message starts with its status byte: hosts hand whole messages, never running status.
    if (_midi_mgr == nullptr || !_active.load(std::memory_order_acquire) || bytes == nullptr ||
        size == 0 || (bytes[0] & status_bit) == 0) {
        return;
    }
    // Missing data bytes count as 0: the message C0 05 has size 2, so data1 is 5 and data2 is 0.
    const int data1 = size > 1 ? bytes[1] : 0;
    const int data2 = size > 2 ? bytes[2] : 0;
    decode_message(static_cast<int>(frame), bytes[0], data1, data2, 0.0f);
}

int HostMidiStreams::Output::start() {
    _active.store(true, std::memory_order_release);
    return 0;
}

int HostMidiStreams::Output::stop() {
    _active.store(false, std::memory_order_release);
    return 0;
}

// Gives 1 when the queue took the packets, 0 when stopped or refused. Packets queued before stop
// remain for pop, which does not look at the flag.
int HostMidiStreams::Output::send_sequence(const MidiPacket* packets, int count) {
    if (!_active.load(std::memory_order_acquire)) {
        return 0;
    }
    return _queue.push(packets, count) ? 1 : 0;
}

void HostMidiStreams::attach(MidiMgr& midi_mgr) {
    _input.attach(midi_mgr);
    _output.attach(midi_mgr);
}

} // namespace plugkit
