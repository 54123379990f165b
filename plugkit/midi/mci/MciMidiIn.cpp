#include "plugkit/midi/mci/MciMidiIn.h"

namespace plugkit {

namespace {

constexpr DWORD_PTR byte_mask = 0xFF;
constexpr int data1_shift = 8;
constexpr int data2_shift = 16;

} // namespace

MciMidiIn::MciMidiIn(UINT device_id, int queue_size)
    : MidiInQueueMixin(queue_size), _device_id(device_id) {}

MciMidiIn::~MciMidiIn() {
    stop();
}

int MciMidiIn::start() {
    if (stop() != 0) {
        return -1;
    }
    HMIDIIN handle = nullptr;
    if (midiInOpen(&handle, _device_id, reinterpret_cast<DWORD_PTR>(&MciMidiIn::on_input),
                   reinterpret_cast<DWORD_PTR>(this), CALLBACK_FUNCTION) != MMSYSERR_NOERROR) {
        return -1;
    }
    _handle = handle;
    if (midiInStart(_handle) != MMSYSERR_NOERROR) {
        stop();
        return -1;
    }
    return 0;
}

int MciMidiIn::stop() {
    if (_handle == nullptr) {
        return 0;
    }
    // Reset first: it ends input and returns pending buffers, so no callback runs once the
    // handle is closed.
    midiInReset(_handle);
    if (midiInClose(_handle) != MMSYSERR_NOERROR) {
        return -1;
    }
    _handle = nullptr;
    return 0;
}

// WinMM's thread: only short messages are taken, and only pushed into the ring.
void CALLBACK MciMidiIn::on_input(HMIDIIN /*handle*/, UINT message, DWORD_PTR instance,
                                  DWORD_PTR param1, DWORD_PTR param2) {
    if (message != MIM_DATA || instance == 0) {
        return;
    }
    auto* port = reinterpret_cast<MciMidiIn*>(instance);
    port->push_event({static_cast<std::int32_t>(param1 & byte_mask),
                      static_cast<std::int32_t>((param1 >> data1_shift) & byte_mask),
                      static_cast<std::int32_t>((param1 >> data2_shift) & byte_mask),
                      static_cast<std::int32_t>(param2)});
}

} // namespace plugkit
