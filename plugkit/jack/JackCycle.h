#pragma once

namespace plugkit {

// What the JACK process callback learns of the server at the start of a cycle and the host
// services answer from: the transport's tempo and which pins have connections.
struct JackCycle {
    double tempo = 0.0;       // beats per minute of the transport's bar-beat-tick position
    bool tempo_valid = false; // the transport gave a bar-beat-tick position with a tempo
    bool in_connected[2] = {true, true};
    bool out_connected[2] = {true, true};
};

} // namespace plugkit
