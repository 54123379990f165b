#pragma once

#include "basic/SerializableInterface.h"
#include "plugkit/midi/devices/MidiDevInterface.h"

namespace plugkit {

// Base of the MIDI input ports.
class MidiInInterface : public MidiDevInterface, public basic::SerializableInterface {
public:
    ~MidiInInterface() override = default;

    // Called by a device port with 0 before it drains its queue; no port uses it.
    virtual void on_drain(int /*arg*/) {}
    // Pitch-bend range of every channel, in semitones (hundredths kept, two digits).
    virtual void set_bend_range(float semitones) = 0;
    virtual double get_bend_range(int channel) const = 0;
};

} // namespace plugkit
