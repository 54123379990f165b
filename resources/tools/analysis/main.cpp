// felinade_measure_recordings: measures every recording and prints a table per kind against
// the ranges real calls and voices measure.
//
//   felinade_measure_recordings [<folder>] [--each]
//
// Reads <folder>/<name>.wav for every name of the catalogue, or renders the recordings in
// memory when no folder is given. --each also prints one line per recording.
#include "resources/recordings/Catalogue.h"
#include "resources/recordings/EveryCore.h"
#include "resources/recordings/Recording.h"
#include "resources/tools/analysis/RecordingMeasures.h"
#include "resources/tools/analysis/WavFile.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
namespace rec = resources::recordings;
namespace an = resources::analysis;

// A file that cannot be opened gives an empty vector, which read_wav then rejects for being under
// 12 bytes, so a missing file and a malformed one end in the same message.
std::vector<std::uint8_t> read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Rendered recordings pass through the same parser as files from disk, so both sources are
// measured alike.
std::optional<an::WavView> load(const rec::Entry& entry, const fs::path& folder) {
    const std::vector<std::uint8_t> bytes =
        folder.empty() ? rec::make_wav_file(entry)
                       : read_file(folder / (std::string(entry.name) + ".wav"));
    return an::read_wav(bytes.data(), bytes.size());
}

// Prints the correlation too, so it has to run after add_best_lag_correlations. The column widths
// of the heading and the rows must be changed together.
void write_each(const std::vector<an::RecordingMeasures>& set) {
    std::printf("%-16s %-16s %6s %6s %6s %6s %6s %6s %6s %6s %5s\n", "name", "kind", "dur", "peak",
                "f0", "f0 st", "HNR", "centre", "onset", "vibr", "r");
    for (const an::RecordingMeasures& m : set) {
        const an::Features& f = m.features;
        std::printf("%-16s %-16s %6.2f %6.1f %6.0f %6.1f %6.1f %6.0f %6.1f %6.1f %5.2f\n",
                    std::string(m.entry->name).c_str(),
                    std::string(rec::get_kind_name(m.entry->kind)).c_str(), f.duration_s,
                    f.peak_dbfs, f.f0_mean_hz(), f.f0_range_st(), f.harmonicity_db(), f.centroid_hz,
                    m.onset_db, m.vibrato_db, m.best_correlation);
    }
    std::printf("\n");
}

} // namespace

// Returns 2 for wrong arguments, 1 when a recording could not be read and 0 otherwise. Targets
// that are missed show up in the table but do not change the exit code.
int main(int argc, char** argv) {
    fs::path folder;
    bool each = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--each") {
            each = true;
        } else if (!arg.starts_with("--") && folder.empty()) {
            // Taken once: a second folder, like an unknown option, ends in the usage message.
            folder = arg;
        } else {
            std::fputs("usage: felinade_measure_recordings [<folder>] [--each]\n", stderr);
            return 2;
        }
    }
    const auto catalogue = rec::get_catalogue();
    // Sized in advance so that each worker writes to its own element and the vector never
    // reallocates. It also keeps the results in catalogue order, whichever worker finishes first.
    std::vector<an::RecordingMeasures> set(catalogue.size());
    std::atomic<std::size_t> next{0};
    std::atomic<bool> failed{false};
    const auto work = [&] {
        // The atomic increment hands each index to exactly one worker, and a worker that is done
        // early simply takes the next one.
        for (std::size_t i = next++; i < catalogue.size(); i = next++) {
            const auto wav = load(catalogue[i], folder);
            if (!wav) {
                std::fprintf(stderr, "felinade_measure_recordings: %s is not a readable file\n",
                             std::string(catalogue[i].name).c_str());
                failed = true;
                // Carries on after a failure, so one run reports every unreadable recording.
                continue;
            }
            set[i] = an::measure_recording(catalogue[i], *wav);
        }
    };
    rec::run_on_every_core(work);
    // Must come before the tables: a failed recording leaves a default element whose entry is
    // null, and the tables dereference entry.
    if (failed) {
        return 1;
    }
    // hardware_concurrency may return 0 when the count is unknown, hence at least one thread.
    an::add_best_lag_correlations(set, 0.0, std::max(1U, std::thread::hardware_concurrency()));
    if (each) {
        write_each(set);
    }
    // Comes last, as it reads the partners and correlations just filled in.
    an::write_kind_table(stdout, set);
    return 0;
}
