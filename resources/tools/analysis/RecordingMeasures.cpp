/*
 * Gathers the measures of single recordings, compares recordings with each other and prints the
 * result per kind. The work has an order: each recording is measured on its own first, then the
 * correlations are filled in across the whole set, and the table is written last because it reads
 * both. One array of measures drives the table, pairing a function that reads a value with one
 * that reads its target range, so headings, medians and targets stay in the same column order.
 * Partners are stored as indices into the set, so the set must keep its order once the
 * correlations are in.
 */
#include "resources/tools/analysis/RecordingMeasures.h"

#include "resources/tools/analysis/BestLag.h"
#include "resources/tools/analysis/KindTargets.h"
#include "resources/tools/analysis/Resample.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace resources::analysis {

// Keeps a pointer to entry, which must outlive the result. The kind decides the pitch search
// range, so the same samples can give another pitch track under another kind. The correlation
// fields stay at their defaults here.
RecordingMeasures measure_recording(const recordings::Entry& entry, const WavView& wav) {
    const KindTarget& target = get_kind_target(entry.kind);
    RecordingMeasures m;
    m.entry = &entry;
    m.at_common_rate = resample(wav.samples, wav.rate_hz, common_rate_hz);
    m.features = measure(wav, m.at_common_rate, target.search_lo_hz, target.search_hi_hz);
    if (entry.bank == 1) {
        m.onset_db = onset_to_peak_db(wav.samples, wav.rate_hz);
    }
    // Works on the pitch track that measure has just filled, so it has to come after it.
    m.vibrato_db = vibrato_prominence_db(m.features.pitch);
    return m;
}

// Copies the common-rate signals into one list in set order, so the indices of each returned pair
// are also indices into set. Values are raised and never reset, so the result builds on whatever
// best_correlation already holds.
void add_best_lag_correlations(std::vector<RecordingMeasures>& set, double exact_above,
                               unsigned threads) {
    std::vector<std::vector<double>> signals;
    signals.reserve(set.size());
    for (const RecordingMeasures& m : set) {
        signals.push_back(m.at_common_rate);
    }
    for (const PairCorrelation& p : best_lag_correlations(signals, exact_above, threads)) {
        // Each pair counts for both members: a pair (2, 5) at 0.4 offers 5 as partner to recording
        // 2 and 2 to recording 5. On a tie the partner reported first stays.
        for (const auto& [self, other] : {std::pair{p.a, p.b}, std::pair{p.b, p.a}}) {
            if (p.correlation > set[self].best_correlation) {
                set[self].best_correlation = p.correlation;
                set[self].closest = other;
            }
        }
    }
}

namespace {

// The fully open case is tested first, or it would be printed as a one-sided range with an
// infinite bound. An upper bound of 10 alone gives "<10", and 0.43 to 1.3 gives "0.43..1.3".
std::string range_text(const Range& r) {
    char text[32];
    if (r.is_open()) {
        return "-";
    }
    if (r.lo == -std::numeric_limits<double>::infinity()) {
        std::snprintf(text, sizeof text, "<%g", r.hi);
    } else if (r.hi == std::numeric_limits<double>::infinity()) {
        std::snprintf(text, sizeof text, ">%g", r.lo);
    } else {
        std::snprintf(text, sizeof text, "%g..%g", r.lo, r.hi);
    }
    return text;
}

// The lambdas capture nothing, which lets them convert to the plain function pointers of Measure.
// A measure without a target returns a default Range, which is printed as "-" and counts no finite
// value as outside. A new row here adds a column to the table without further changes.
const Measure measures[] = {
    {"dur s", 2, [](const RecordingMeasures& m) { return m.features.duration_s; },
     [](const KindTarget& t) { return t.duration_s; }},
    {"peak dB", 1, [](const RecordingMeasures& m) { return m.features.peak_dbfs; },
     [](const KindTarget&) { return peak_target_dbfs; }},
    {"rms dB", 1, [](const RecordingMeasures& m) { return m.features.rms_dbfs; },
     [](const KindTarget&) { return Range{}; }},
    {"voiced", 2, [](const RecordingMeasures& m) { return m.features.periodic_share(); },
     [](const KindTarget& t) {
         // In effect a minimum, as a share ends at 1: a periodic_min of 0.8 is shown as 0.8..1.
         return Range{t.periodic_min, 1.0};
     }},
    {"f0 Hz", 0, [](const RecordingMeasures& m) { return m.features.f0_mean_hz(); },
     [](const KindTarget& t) { return t.f0_mean_hz; }},
    {"f0 st", 1, [](const RecordingMeasures& m) { return m.features.f0_range_st(); },
     [](const KindTarget& t) { return t.f0_range_st; }},
    {"HNR dB", 1, [](const RecordingMeasures& m) { return m.features.harmonicity_db(); },
     [](const KindTarget& t) { return t.harmonicity_db; }},
    {"centre", 0, [](const RecordingMeasures& m) { return m.features.centroid_hz; },
     [](const KindTarget& t) { return t.centroid_hz; }},
    {"onset dB", 1, [](const RecordingMeasures& m) { return m.onset_db; },
     [](const KindTarget& t) { return t.onset_db; }},
    {"vibr dB", 1, [](const RecordingMeasures& m) { return m.vibrato_db; },
     [](const KindTarget& t) { return t.vibrato_db; }},
    {"best r", 2, [](const RecordingMeasures& m) { return m.best_correlation; },
     [](const KindTarget&) {
         // best_correlation starts at 0 and is only ever raised, so just the upper bound can be
         // missed.
         return Range{0.0, max_pair_correlation};
     }},
};

constexpr int cell_width = 13;

// Text longer than cell_width is not cut but pushes the rest of its row to the right.
void write_cell(std::FILE* out, const std::string& text) {
    std::fprintf(out, " %-*s", cell_width, text.c_str());
}

} // namespace

std::span<const Measure> get_measures() {
    return measures;
}

// Expects every entry pointer to be set and the correlations to be filled in; without the latter
// the last column and the closing list would show defaults.
void write_kind_table(std::FILE* out, std::span<const RecordingMeasures> set) {
    std::fprintf(out, "%-14s %3s", "kind", "n");
    for (const Measure& c : measures) {
        write_cell(out, c.title);
    }
    // 18 blanks match the first column: 14 for the kind, a space and 3 for the count.
    std::fprintf(out, "\n%-18s", "");
    for (std::size_t i = 0; i < std::size(measures); ++i) {
        write_cell(out, "median(out)");
    }
    std::fprintf(out, "\n");
    // Kinds are listed in the order they first appear in set. Taking them from set also means that
    // no kind has an empty member list, so median always gets at least one value.
    std::vector<recordings::Kind> kinds;
    for (const RecordingMeasures& m : set) {
        if (std::find(kinds.begin(), kinds.end(), m.entry->kind) == kinds.end()) {
            kinds.push_back(m.entry->kind);
        }
    }
    for (const recordings::Kind kind : kinds) {
        const KindTarget& target = get_kind_target(kind);
        std::vector<const RecordingMeasures*> members;
        for (const RecordingMeasures& m : set) {
            if (m.entry->kind == kind) {
                members.push_back(&m);
            }
        }
        std::fprintf(out, "%-14s %3zu", std::string(recordings::get_kind_name(kind)).c_str(),
                     members.size());
        for (const Measure& c : measures) {
            std::vector<double> values;
            int outside = 0;
            const Range r = c.target(target);
            for (const RecordingMeasures* m : members) {
                values.push_back(c.value(*m));
                outside += r.contains(values.back()) ? 0 : 1;
            }
            char text[48];
            // The median goes by the measure's own decimals, then the count outside is appended: a
            // median duration of 0.9 s with three recordings outside reads "0.90(3)".
            const std::string number = [&] {
                char n[24];
                std::snprintf(n, sizeof n, "%.*f", c.decimals, median(values));
                return std::string(n);
            }();
            std::snprintf(text, sizeof text, "%s(%d)", number.c_str(), outside);
            write_cell(out, text);
        }
        std::fprintf(out, "\n%-18s", "  target");
        for (const Measure& c : measures) {
            write_cell(out, range_text(c.target(target)));
        }
        std::fprintf(out, "\n");
    }
    int peaks_in = 0;
    int above_limit = 0;
    for (const RecordingMeasures& m : set) {
        peaks_in += peak_target_dbfs.contains(m.features.peak_dbfs) ? 1 : 0;
        above_limit += m.best_correlation > max_pair_correlation ? 1 : 0;
    }
    std::fprintf(out, "\npeaks within %s dBFS: %d of %zu\n", range_text(peak_target_dbfs).c_str(),
                 peaks_in, set.size());
    std::fprintf(out, "recordings with a partner above r = %.2f: %d of %zu\n", max_pair_correlation,
                 above_limit, set.size());
    // Pointers are sorted instead of the recordings, because closest is an index into set and
    // would point to the wrong partner if set itself were reordered.
    std::vector<const RecordingMeasures*> closest;
    for (const RecordingMeasures& m : set) {
        closest.push_back(&m);
    }
    std::sort(closest.begin(), closest.end(),
              [](auto* a, auto* b) { return a->best_correlation > b->best_correlation; });
    std::fprintf(out, "closest pairs (best-lag correlation at %d Hz):\n", common_rate_hz);
    int shown = 0;
    for (const RecordingMeasures* c : closest) {
        const RecordingMeasures& m = *c;
        // Each pair once, from its first member.
        if (shown == 8 || &set[m.closest] < &m) {
            continue;
        }
        ++shown;
        std::fprintf(out, "  %.3f  %s ~ %s\n", m.best_correlation,
                     std::string(m.entry->name).c_str(),
                     std::string(set[m.closest].entry->name).c_str());
    }
}

} // namespace resources::analysis
