#pragma once

namespace plugkit {

class HostDspInterface;

// The rule by which a host's tempo reaches the effect, shared by the adapters: asks the host
// for its time information and answers true, with tempo, when the host gives a tempo that is a
// finite positive number (as a 32-bit float) and differs from last, the tempo handed on
// before. A null host, no time information or an invalid tempo give false.
//
// Audio thread: never allocates or locks (beyond what the host's get_time_info does).
bool read_new_host_tempo(HostDspInterface* host, float last, float& tempo);

// A normalized value from outside brought into range: NaN gives fallback (the parameter's
// default), anything else is clamped to 0 .. 1.
float sanitize_normalized(float value, float fallback);

} // namespace plugkit
