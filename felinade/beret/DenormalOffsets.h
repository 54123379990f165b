#pragma once

namespace felinade {

// Adds two tiny offsets of opposite sign to a sub-block of the Beret's send (frames ≥ 1), at
// its first and middle sample, so that the feedback paths never decay into denormal numbers
// on silence. Far below any audible level (about −380 dBFS).
inline void add_denormal_offsets(float* send, int frames) {
    send[0] += 1e-20f * 7.0f;
    send[frames / 2] -= 1e-20f * 3.0f;
}

} // namespace felinade
