#pragma once

#include "plugkit/midi/MidiInCcMixin.h"
#include "plugkit/vst2/midi/Vst2Component.h"

#include <atomic>

namespace plugkit {

struct Vst2Events;

// The host's MIDI input: VST 2 MIDI events handed over by effProcessEvents.
//
// Threads: start and stop on the adapter's thread; process_events on the thread the host
// delivers events on (usually the audio thread), never allocating or locking.
class Vst2MidiIn : public MidiInCcMixin, public Vst2Component {
public:
    int start() override;
    int stop() override;
    void begin_block() override {}
    void end_block() override {}

    bool is_active() const { return _active.load(std::memory_order_acquire); }

    // Decodes the MIDI events of the host's list in order (other event types are skipped),
    // each at its deltaFrames offset with its detune. Does nothing unless the port is started
    // and attached to a manager. A null list, a negative count and null entries are ignored.
    void process_events(const Vst2Events* events);

private:
    std::atomic<bool> _active{false};
};

} // namespace plugkit
