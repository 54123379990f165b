/*
 * Passes packets from any sending thread to the device through a queue that a single output thread
 * empties. The _open flag links the two sides: it lets senders push and keeps the thread looping,
 * and clearing it ends both.
 */
#include "plugkit/midi/mci/MciMidiOut.h"

#include <system_error>

namespace plugkit {

namespace {

// How long the output thread sleeps between two looks at the queue, in ms.
constexpr DWORD poll_interval_ms = 1;

// Packs the status into the lowest byte, as midiOutShortMsg expects: 0x90, 0x3C, 0x64 and 0 become
// 0x00643C90.
DWORD make_short_message(const MidiPacket& p) {
    return static_cast<DWORD>(p.status) | static_cast<DWORD>(p.data1) << 8 |
           static_cast<DWORD>(p.data2) << 16 | static_cast<DWORD>(p.data3) << 24;
}

} // namespace

MciMidiOut::MciMidiOut(UINT device_id) : _device_id(device_id), _queue(queue_capacity) {}

MciMidiOut::~MciMidiOut() {
    stop();
}

int MciMidiOut::start() {
    if (_handle != nullptr) {
        return 0;
    }
    HMIDIOUT handle = nullptr;
    if (midiOutOpen(&handle, _device_id, 0, 0, CALLBACK_NULL) != MMSYSERR_NOERROR) {
        return -1;
    }
    _handle = handle;
    // Set before the thread is created, because run_output would otherwise find it false and end
    // at once.
    _open.store(true, std::memory_order_release);
    try {
        _thread = std::thread([this] { run_output(); });
    } catch (const std::system_error&) {
        stop();
        return -1;
    }
    return 0;
}

int MciMidiOut::stop() {
    // The thread is joined before the device is closed, since it uses _handle without a lock.
    stop_thread();
    if (_handle == nullptr) {
        return 0;
    }
    if (midiOutClose(_handle) != MMSYSERR_NOERROR) {
        return -1;
    }
    _handle = nullptr;
    return 0;
}

void MciMidiOut::stop_thread() {
    _open.store(false, std::memory_order_release);
    if (_thread.joinable()) {
        _thread.join();
    }
}

int MciMidiOut::send_packet(const MidiPacket& packet) {
    return send_sequence(&packet, 1);
}

int MciMidiOut::send_sequence(const MidiPacket* packets, int count) {
    if (!_open.load(std::memory_order_acquire)) {
        return 0;
    }
    // The result is 1 when the queue took the whole sequence, which does not mean it has been sent
    // yet.
    return _queue.push(packets, count) ? 1 : 0;
}

void MciMidiOut::run_output() {
    while (_open.load(std::memory_order_acquire)) {
        write_waiting();
        Sleep(poll_interval_ms);
    }
    // One last pass sends what was queued during the final sleep, such as note-offs sent just
    // before stop.
    write_waiting();
}

void MciMidiOut::write_waiting() {
    MidiPacket packet;
    while (_queue.pop(packet)) {
        midiOutShortMsg(_handle, make_short_message(packet));
    }
}

} // namespace plugkit
