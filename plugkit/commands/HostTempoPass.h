#pragma once

namespace plugkit {

class DspInterface;

// The host tempo step of every block (audio thread): asks the DSP object's host services for
// the time with the tempo; a valid tempo (finite, above 0), narrowed to 32 bits, that differs
// from last_tempo goes to the DSP object's set_host_tempo and becomes last_tempo. true when
// a tempo was passed. Never allocates or locks.
bool pass_host_tempo(DspInterface& dsp, float& last_tempo);

} // namespace plugkit
