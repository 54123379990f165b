#pragma once

#include "plugkit/midi/MidiOut4BPacketMixin.h"
#include "plugkit/midi/MidiPacketQueue.h"

#include <atomic>
#include <thread>

#include <windows.h>
// After windows.h, whose types it uses.
#include <mmsystem.h>

namespace plugkit {

// A WinMM MIDI output device. start opens the device (no callback) and starts the output
// thread.
//
// Threads: send_packet and send_sequence may run on any thread, the audio thread included, so
// they make no system call: they push into a lock-free queue (a sequence stays together), and
// the output thread sends what waits with midiOutShortMsg about every millisecond. start, stop
// and destruction run on the adapter's thread. A packet sent while the device is closed, or
// while the queue is full, is not taken (0).
class MciMidiOut final : public MidiOut4BPacketMixin {
public:
    static constexpr int queue_capacity = 1024;

    explicit MciMidiOut(UINT device_id);
    ~MciMidiOut() override;
    MciMidiOut(const MciMidiOut&) = delete;
    MciMidiOut& operator=(const MciMidiOut&) = delete;

    // 0 when open (or already open); -1 when the device or the thread cannot be opened.
    int start() override;
    // 0; -1 when the device does not close (the handle is kept).
    int stop() override;
    void begin_block() override {}
    void end_block() override {}
    int send_packet(const MidiPacket& packet) override;
    int send_sequence(const MidiPacket* packets, int count) override;

private:
    void run_output();
    void write_waiting();
    void stop_thread();

    UINT _device_id;
    HMIDIOUT _handle = nullptr;
    MidiPacketQueue _queue;
    std::thread _thread;
    std::atomic<bool> _open{false};
};

} // namespace plugkit
