#pragma once

#include "plugkit/midi/MidiInQueueMixin.h"

#include <windows.h>
// After windows.h, whose types it uses.
#include <mmsystem.h>

namespace plugkit {

// A WinMM MIDI input device. start opens the device with a callback and starts it; WinMM calls
// the callback on a system thread, which only pushes each short message into the lock-free
// ring (its single writer); the audio thread decodes them at begin_block (MidiInQueueMixin).
//
// Threads: start, stop and destruction on the adapter's thread.
class MciMidiIn final : public MidiInQueueMixin {
public:
    // device_id: the WinMM input device number; queue_size: ring slots.
    MciMidiIn(UINT device_id, int queue_size);
    ~MciMidiIn() override;
    MciMidiIn(const MciMidiIn&) = delete;
    MciMidiIn& operator=(const MciMidiIn&) = delete;

    // Reopens the device: 0, or -1 when closing, opening or starting fails.
    int start() override;
    // 0; -1 when the device does not close (the handle is kept).
    int stop() override;

private:
    static void CALLBACK on_input(HMIDIIN handle, UINT message, DWORD_PTR instance,
                                  DWORD_PTR param1, DWORD_PTR param2);

    UINT _device_id;
    HMIDIIN _handle = nullptr;
};

} // namespace plugkit
