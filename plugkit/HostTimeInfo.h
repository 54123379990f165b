#pragma once

namespace plugkit {

// Passed to HostDspInterface::get_time_info.
struct HostTimeInfo {
    double tempo = 0.0;      // out: beats per minute, when the host gives one
    bool no_time = false;    // out: the host gave no time information at all
    bool want_tempo = false; // in: ask for the tempo; out: cleared when the tempo is not valid
};

} // namespace plugkit
