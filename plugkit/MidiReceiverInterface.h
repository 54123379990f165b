#pragma once

#include <cstdint>

namespace plugkit {

// Receiver of decoded MIDI. Every default does nothing and answers 0.
// Called on the audio thread (host MIDI and drained device MIDI).
class MidiReceiverInterface {
public:
    virtual ~MidiReceiverInterface() = default;

    // Sample offset, within the current block, of the messages that follow.
    virtual void set_frame_offset(int /*frame*/) {}
    // pitch: semitones (note + detune + channel tuning); velocity: MIDI velocity / 64.
    virtual int note_on(int /*channel*/, int /*note*/, float /*pitch*/, int /*zero*/,
                        float /*velocity*/, int /*one*/) {
        return 0;
    }
    virtual int note_off(int /*channel*/, int /*note*/, float /*velocity*/) { return 0; }
    virtual int poly_pressure(int /*channel*/, int /*note*/, float /*pressure*/) { return 0; }
    virtual int pitch_bend(int /*channel*/, float /*semitones*/) { return 0; }
    // program: program number + 128 × bank.
    virtual int program_change(int /*channel*/, int /*program*/) { return 0; }
    virtual int rpn_change(int /*channel*/, int /*number*/, int /*value*/) { return 0; }
    virtual int nrpn_change(int /*channel*/, int /*number*/, int /*value*/) { return 0; }
    virtual int control_change(int /*channel*/, int /*controller*/, int /*value*/) { return 0; }
    // Every channel message as received: type is the status byte's upper nibble.
    virtual int channel_message(int /*channel*/, int /*type*/, int /*data1*/, int /*data2*/) {
        return 0;
    }
    virtual int single_byte_message(int /*status*/) { return 0; }
    virtual int three_byte_message(int /*status*/, int /*data1*/, int /*data2*/) { return 0; }
    virtual int two_word_message(std::uint32_t /*word1*/, std::uint32_t /*word2*/) { return 0; }
    virtual int no_argument_message() { return 0; }
};

} // namespace plugkit
