#pragma once

#include "plugkit/midi/MidiInCcMixin.h"
#include "plugkit/midi/MidiOut4BPacketMixin.h"
#include "plugkit/midi/MidiPacketQueue.h"
#include "plugkit/midi/devices/HostStreamsComp.h"

#include <atomic>
#include <cstdint>

namespace plugkit {

class MidiMgr;

// The selector component of a plug-in host's MIDI streams, for formats whose host hands MIDI
// as messages in each block and takes MIDI back the same way (LV2's atom ports, VST 3's
// events and mapped controllers): one input the adapter feeds with messages at their frame,
// and one output whose packets the adapter drains into its host's output.
//
// Threads: the selector's operations on the adapter's thread before processing; decode and
// drain on the audio thread (never allocate or lock); the output's send operations on any
// thread.
class HostMidiStreams : public HostStreamsComp {
public:
    static constexpr int out_capacity = 1024;

    class Input : public MidiInCcMixin {
    public:
        int start() override;
        int stop() override;
        void begin_block() override {}
        void end_block() override {}
        // One MIDI message, frame frames into the block: 1 to 3 bytes.
        // Ignored unless the port is started and attached.
        void decode(std::int64_t frame, const std::uint8_t* bytes, std::uint32_t size);

    private:
        std::atomic<bool> _active{false};
    };

    class Output : public MidiOut4BPacketMixin {
    public:
        Output() : _queue(out_capacity) {}
        int start() override;
        int stop() override;
        void begin_block() override {}
        void end_block() override {}
        int send_packet(const MidiPacket& packet) override { return send_sequence(&packet, 1); }
        int send_sequence(const MidiPacket* packets, int count) override;
        // Audio thread: the next waiting packet; false when none waits.
        bool pop(MidiPacket& packet) { return _queue.pop(packet); }

    private:
        MidiPacketQueue _queue;
        std::atomic<bool> _active{false};
    };

    HostMidiStreams() : HostStreamsComp(_input, _output) {}

    // Attaches both ports to the manager (after the manager's setup and add_component).
    void attach(MidiMgr& midi_mgr);

    Input& use_input() { return _input; }
    Output& use_output() { return _output; }

private:
    Input _input;
    Output _output;
};

} // namespace plugkit
