#pragma once

namespace plugkit {

struct Vst2Events;

// What the host MIDI ports need of the VST 2 adapter's plug-in object: a way to hand a list of
// events to the host (audioMasterProcessEvents). The adapter's plug-in object implements it.
// Called on the audio thread, at the start of a block.
class Vst2EventHostInterface {
public:
    virtual ~Vst2EventHostInterface() = default;
    // events: the port's list (not null), in the Vst2Events layout; it and its events stay
    // valid until the same port's next begin_block.
    virtual void send_events_to_host(Vst2Events* events) = 0;
};

} // namespace plugkit
