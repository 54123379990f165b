/*
 * Composes a rhythm in two passes over one generator. The first marks hits in a local boolean
 * array, from a grid, from flipped runs, from both or from neither. The second walks the steps in
 * order, clears each one, then writes a short loop on a hit or a single sustain up to the next hit
 * or group start; the steps in between stay inactive. Adding, removing or moving a draw changes
 * each later value, so the order of the calls is part of the result.
 */
#include "felinade/rhythm/PatternComposer.h"

#include "dsp/FastPow2.h"
#include "felinade/rhythm/BeatTiming.h"
#include "felinade/rhythm/RandPow2.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace felinade {

namespace {

using Hits = std::array<bool, Pattern::max_length>;

// Cutoffs are drawn in log2 of Hz between 2^5 and 2^14.25.
constexpr float cutoff_low = 5.0f;
// The span is 9.25 octaves: a draw of 0.5 gives 9.625, about 790 Hz.
constexpr float cutoff_span = 14.25f - 5.0f;
// Centre of the bent draws that lean to the top of their range.
constexpr float high_centre = 0.99f;

// A regular grid of hits every p steps, maybe shifted and inverted, repeated every n steps.
void draw_regular_hits(Hits& hit, RndGen& rnd, int length) {
    int n = length;
    if (rnd.next_int(4) == 0) {
        n = std::min(steps_per_beat << rnd.next_int(3), length);
    }
    // Repeated entries are weights: spacing 3 comes up four times in ten, 6 and 8 once each. The
    // bound of the draw must match the table's size.
    constexpr int spacing[] = {2, 2, 3, 3, 3, 3, 4, 4, 6, 8};
    const int p = spacing[rnd.next_int(10)];
    const bool inverted = (rnd.next_int(4) == 0);
    const int r = rnd.next_int(11);
    // A plain grid may shift in 3 cases of 11, an inverted one in the other 8.
    const int offset = ((r < 3) != inverted) ? rnd.next_int(p) : 0;
    for (int i = 0; i < n; ++i) {
        // With p = 3 and offset = 1 the hits are 1, 4, 7; inverted, they are 0, 2, 3, 5, 6.
        hit[i] = (((p - offset + i) % p) == 0) != inverted;
    }
    for (int i = n; i < length; ++i) {
        // The grid restarts at each repeat: n = 4 and p = 3 give 0, 3, 4, 7, 8.
        hit[i] = hit[i - n];
    }
}

// One to three runs of one to three steps, each starting on a beat, half or quarter beat.
void flip_runs(Hits& hit, RndGen& rnd, int length) {
    const int count = rnd.next_int(3) + 1;
    for (int run = 0; run < count; ++run) {
        const int run_length = rnd.next_int(3) + 1;
        int start = rnd.next_int(length / steps_per_beat) * steps_per_beat;
        if (rnd.next_int(5) < 2) {
            start += steps_per_beat / 2;
        }
        if (rnd.next_int(3) == 0) {
            start += steps_per_beat / 4;
        }
        for (int k = 0; k < run_length; ++k, ++start) {
            // The limit is the array's size, not length: flips past length are harmless because
            // the second pass stops at length.
            if (start < Pattern::max_length) {
                // Toggling lets a run cut holes in a grid, and lets two overlapping runs cancel
                // out.
                hit[start] = !hit[start];
            }
        }
    }
}

float draw_cutoff(RndGen& rnd, float shape) {
    return rnd.next_shaped(high_centre, shape) * cutoff_span + cutoff_low;
}

void set_hit(PatternStep& step, RndGen& rnd, float nk) {
    step.active = true;
    step.period = 1.0 / steps_per_beat;
    // The loop stays at or under 1/16 beat, within the period of one step.
    step.loop = rand_pow2(rnd, -8, -4, Pow2Factor::plain);
    step.cutoff_start = draw_cutoff(rnd, 0.0f);
    step.cutoff_end = draw_cutoff(rnd, 0.0f);
    step.resonance = rnd.next_shaped(nk * 0.98f + 0.01f, nk) * nk * 0.25f;
}

// A step that holds a loop until the end of its group (beats_left) or for a random period.
void set_sustain(PatternStep& step, RndGen& rnd, float nk, bool regular, double beats_left) {
    step.active = true;
    if (!regular && rnd.next_int(2) == 0) {
        step.period = rand_pow2(rnd, 0, 2, Pow2Factor::quantized);
        step.loop = rand_pow2(rnd, -2, 0, Pow2Factor::quantized_thirds);
    } else {
        const bool same = (rnd.next_int(2) == 0);
        step.period = beats_left;
        if (same) {
            step.loop = beats_left;
        } else {
            const int lo = -1 - loop_shift;
            int hi = -1;
            if (rnd.next_int(3) == 0) {
                constexpr float log_margin = 0.001f;
                // The margin keeps an approximate logarithm just under an integer from being
                // floored one too low, as 0.9999 would be for 2 beats.
                hi = static_cast<int>(
                    std::floor(dsp::fast_log2(static_cast<float>(beats_left)) + log_margin));
            }
            hi = std::max(hi, lo + 1);
            // With one step left, 0.25 beat, the draw can reach 0.5; the cap keeps loop ≤ period.
            step.loop = std::min(rand_pow2(rnd, lo, hi, Pow2Factor::quantized_thirds), beats_left);
        }
    }
    const float w = 1.0f - nk * 0.75f;
    step.cutoff_start = draw_cutoff(rnd, w);
    step.cutoff_end = draw_cutoff(rnd, w);
    const double u = rnd.next_unit();
    // At nk = 0 this is 0.75 u; at nk = 1 it is 1 whatever u is.
    const double amount = (u + (1.0 - u) * nk) * 0.75 + nk * 0.25;
    step.resonance = static_cast<float>(rnd.next_shaped((nk + 1.0f) * 0.25f, nk * 0.75f) * amount);
}

void clear_step(PatternStep& step) {
    step = PatternStep{};
    step.period = -double{loop_shift};
    step.loop = -double{loop_shift};
}

} // namespace

void compose_pattern(Pattern& pattern, RndGen& rnd, float nuclear_level) {
    const float nk = nuclear_level;
    const int length = pattern.get_length();
    Hits hit{};
    const bool regular = (rnd.next_int(2) == 0);
    if (regular) {
        draw_regular_hits(hit, rnd, length);
    }
    if (rnd.next_int(regular ? 6 : 2) != 0) {
        flip_runs(hit, rnd, length);
    }
    // Two draws kept only for the sequence of the generator.
    if (rnd.next_int(10) == 0) {
        rnd.next_int(2);
    }

    const int group = steps_per_beat << rnd.next_int(2);
    bool held = false;
    for (int i = 0; i < length; ++i) {
        PatternStep& step = pattern.use_step(i);
        const int r = i % group;
        clear_step(step);
        // A new group drops the hold, so its first step is active, as a hit or a sustain.
        if (r == 0) {
            held = false;
        }
        if (hit[i]) {
            set_hit(step, rnd, nk);
            // A hit ends the sustain, so the next free step starts another for the beats left. In
            // a group of 4 with a hit on step 1, step 0 sustains, step 2 sustains for 0.5 beat and
            // step 3 stays inactive.
            held = false;
        } else if (!held) {
            set_sustain(step, rnd, nk, regular, static_cast<double>(group - r) / steps_per_beat);
            held = true;
        }
        if (step.active) {
            step.crush = rnd.next_shaped(nk * 0.98f + 0.01f, 1.0f);
        }
    }
}

} // namespace felinade
