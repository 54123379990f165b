#pragma once

#include "resources/recordings/Catalogue.h"
#include "resources/tools/analysis/Features.h"
#include "resources/tools/analysis/WavFile.h"

#include <cstdio>
#include <span>
#include <vector>

namespace resources::analysis {

// Everything the checks read of one recording.
struct RecordingMeasures {
    const recordings::Entry* entry = nullptr;
    Features features;
    std::vector<double> at_common_rate;
    double onset_db = 0.0;         // murmur against vowel; the voice only, else 0
    double vibrato_db = 0.0;       // see vibrato_prominence_db
    double best_correlation = 0.0; // against its closest other recording, any lag
    std::size_t closest = 0;       // index of that recording
};

RecordingMeasures measure_recording(const recordings::Entry& entry, const WavView& wav);

// Fills best_correlation and closest of every recording (all pairs, at the common rate). Pairs
// that cannot reach exact_above are only bounded (see best_lag_correlations).
void add_best_lag_correlations(std::vector<RecordingMeasures>& set, double exact_above,
                               unsigned threads);

struct KindTarget;
struct Range;

// One measure of the table: its title, how it is printed, its value and its target range.
struct Measure {
    const char* title;
    int decimals;
    double (*value)(const RecordingMeasures&);
    Range (*target)(const KindTarget&);
};

// Every measure the per-kind table shows, in its column order.
std::span<const Measure> get_measures();

// Per kind: the medians of every measure, how many recordings lie outside their kind's
// target range, and the target; then the share of peaks in range and the closest pairs.
void write_kind_table(std::FILE* out, std::span<const RecordingMeasures> set);

} // namespace resources::analysis
