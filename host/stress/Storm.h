#pragma once

// One seeded storm of hostile host behaviour against one plug-in and its twin: random block
// sizes 0..8192, sample-rate changes between blocks (8 kHz to 384 kHz), suspend and resume,
// every parameter automated every block (values outside 0..1, NaN, infinity), NaN, infinite,
// denormal and huge input, program changes, chunk round trips, random and truncated chunks,
// and MIDI (controllers, RPN, NRPN, garbage).
//
// The twin is a second instance created alike and given exactly the same requests. A chunk
// round trip (get, then set, on the first instance only) must give back the parameters and
// the chunk bytes exactly, and the next blocks must equal the twin's; the twin then makes the
// same round trip, since loading a chunk releases every parameter's claim. Twins can still
// part without a fault: a claim holds for half a second of wall time, so one that expires
// between the two instances' turns decides differently; from then on the twin is not
// compared any more (counted as "twins diverged").

#include "host/stress/HostWindowX11.h"
#include "host/stress/StormReport.h"
#include "host/vst2host/HostedEffect.h"

#include <cstdint>
#include <memory>
#include <random>
#include <vector>

namespace stress {

class Storm {
public:
    // Creates both instances; throws std::runtime_error when the module gives none.
    Storm(const vst2host::ModuleLibrary& library, std::uint64_t seed);

    // Opens and closes the first instance's editor in this window now and then (not owned;
    // null: no editor). The storm must run on the thread that gives the window.
    void use_editor_window(HostWindowX11* window) { _window = window; }

    // Runs `blocks` blocks and answers what was seen.
    StormReport run(std::int64_t blocks);

private:
    using Effect = vst2host::HostedEffect;
    struct Stereo {
        std::vector<float> left, right;
        explicit Stereo(std::size_t frames) : left(frames), right(frames) {}
    };

    // Random draws.
    int pick(int lo, int hi);
    bool chance(double p);
    float hostile_value();

    // Requests given to both instances alike.
    void storm_step();
    void change_rate();
    void change_tempo();
    void send_midi();
    void send_bad_chunks();
    void automate();
    void fill_input(int frames);
    // Processes the input on both; checks and compares the outputs.
    void process_both(int frames, bool compare);
    void round_trip();
    void exercise_editor();
    void close_editor();
    // Gets and sets the chunk; the parameters and the chunk must come back exactly. False
    // when the plug-in refused its own chunk.
    bool check_round_trip(Effect& effect, bool preset);
    int draw_block_size();

    void check_output(const Stereo& out, int frames);

    std::unique_ptr<Effect> _effect;
    std::unique_ptr<Effect> _twin;
    std::mt19937_64 _rng;
    bool _twin_in_step = true;
    HostWindowX11* _window = nullptr;
    bool _editor_open = false;
    Stereo _input;
    Stereo _out;
    Stereo _twin_out;
    StormReport _report;
};

} // namespace stress
