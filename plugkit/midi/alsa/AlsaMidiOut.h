#pragma once

#include "plugkit/midi/MidiOut4BPacketMixin.h"
#include "plugkit/midi/MidiPacketQueue.h"
#include "plugkit/midi/alsa/AlsaPortThread.h"
#include "plugkit/midi/alsa/AlsaSeqClient.h"

#include <atomic>

struct snd_midi_event;

namespace plugkit {

// A MIDI output device on the ALSA sequencer. start opens a client of its own, connects it to
// the device's port and starts the output thread.
//
// Threads and ownership: send_packet and send_sequence may run on any thread, the audio
// thread included, so they make no system call: they only push into a lock-free queue (a
// sequence stays together). The output thread owns the sequencer client's event output: about
// every millisecond it drains the queue and writes the events out. start, stop and destruction
// run on the adapter's thread. A packet sent while the device is not started, or while the
// queue is full, is not taken (0).
class AlsaMidiOut : public MidiOut4BPacketMixin {
public:
    static constexpr int queue_capacity = 1024;

    AlsaMidiOut(const AlsaPortAddress& destination, const std::string& client_name);
    ~AlsaMidiOut() override;

    int start() override;
    int stop() override;
    void begin_block() override {}
    void end_block() override {}
    int send_packet(const MidiPacket& packet) override;
    int send_sequence(const MidiPacket* packets, int count) override;

private:
    void run_output();
    void write_waiting(snd_midi_event* encoder);

    AlsaPortAddress _destination;
    AlsaSeqClient _client;
    AlsaPortThread _thread;
    MidiPacketQueue _queue;
    std::atomic<bool> _open{false};
};

} // namespace plugkit
