#pragma once

#include "resources/recordings/Catalogue.h"

#include <limits>

namespace resources::analysis {

// A closed range; an open side is infinite.
struct Range {
    double lo = -std::numeric_limits<double>::infinity();
    double hi = std::numeric_limits<double>::infinity();

    bool contains(double v) const { return v >= lo && v <= hi; }
    bool is_open() const { return lo == -hi; }
};

// What a kind of recording must measure, from published measurements of real calls and
// voices (p10 to p90 where the data give them): the ranges its per-kind medians must meet.
struct KindTarget {
    recordings::Kind kind;
    // The pitch tracker's search range. Rough calls may be tracked an octave low (their
    // subharmonics), hence the low floors.
    double search_lo_hz, search_hi_hz;
    // Share of the active frames that must be periodic, and share of those whose
    // fundamental lies in the search range.
    double periodic_min, in_range_min;
    Range duration_s;
    Range f0_mean_hz;
    Range f0_range_st;
    Range centroid_hz;
    Range harmonicity_db;
    Range onset_db;   // the nasal murmur against the vowel (the voice only)
    Range vibrato_db; // prominence of a regular 4-8 Hz pitch modulation
};

// Peaks of every recording, dBFS.
inline constexpr Range peak_target_dbfs{-3.0, -1.0};
// No two recordings may correlate above this at any lag.
inline constexpr double max_pair_correlation = 0.5;

const KindTarget& get_kind_target(recordings::Kind kind);

} // namespace resources::analysis
