#pragma once

namespace plugkit {

class DspInterface;
class ProgramSlot;

// The rule every command path applies where a normalized value enters from outside (host,
// MIDI, programs, chunks): NaN becomes the parameter's default (0 beyond the parameters),
// anything else is clamped to [0, 1]. Never allocates; any thread.
float sanitize_norm(DspInterface& dsp, int index, float value);
// The same rule for every value of a program.
void sanitize_program(DspInterface& dsp, ProgramSlot& program);

} // namespace plugkit
