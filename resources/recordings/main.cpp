// felinade_recordings: writes the module's 252 recordings as WAV files.
//
//   felinade_recordings <folder> [--manifest <file>] [--only <name>]...
//   felinade_recordings --list
//
// Each recording goes to <folder>/<name>.wav. --list prints the catalogue: name, bank, class,
// kind and rate, one recording a line. The manifest, written last, lists one
// "<name><TAB><path>" line per recording for the embedding step.
#include "resources/recordings/Catalogue.h"
#include "resources/recordings/EveryCore.h"
#include "resources/recordings/Recording.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace fs = std::filesystem;
namespace rec = resources::recordings;

struct Options {
    fs::path folder;
    fs::path manifest;
    std::vector<std::string> only;
};

bool parse(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if ((arg == "--manifest" || arg == "--only") && i + 1 < argc) {
            if (arg == "--manifest") {
                options.manifest = argv[++i];
            } else {
                options.only.emplace_back(argv[++i]);
            }
        } else if (!arg.starts_with("--") && options.folder.empty()) {
            options.folder = arg;
        } else {
            return false;
        }
    }
    return !options.folder.empty();
}

bool wanted(const Options& options, std::string_view name) {
    if (options.only.empty()) {
        return true;
    }
    for (const std::string& o : options.only) {
        if (o == name) {
            return true;
        }
    }
    return false;
}

fs::path path_of(const Options& options, const rec::Entry& entry) {
    return options.folder / (std::string(entry.name) + ".wav");
}

bool write_file(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::string_view(argv[1]) == "--list") {
        for (const rec::Entry& e : rec::get_catalogue()) {
            std::printf("%s\t%c\t%d\t%s\t%d\n", std::string(e.name).c_str(),
                        e.bank == 0 ? 'A' : 'B', e.class_nbr,
                        std::string(rec::get_kind_name(e.kind)).c_str(), e.rate_hz);
        }
        return 0;
    }
    Options options;
    if (!parse(argc, argv, options)) {
        std::fputs("usage: felinade_recordings <folder> [--manifest <file>] [--only <name>]...\n"
                   "       felinade_recordings --list\n",
                   stderr);
        return 2;
    }
    std::error_code error;
    fs::create_directories(options.folder, error);
    std::vector<const rec::Entry*> todo;
    for (const rec::Entry& entry : rec::get_catalogue()) {
        if (wanted(options, entry.name)) {
            todo.push_back(&entry);
        }
    }
    // Recordings are independent of one another: render them on every core. Each one's bytes
    // depend on its name only, never on which thread or in which order it was made.
    std::atomic<std::size_t> next{0};
    std::atomic<bool> failed{false};
    const auto work = [&] {
        for (std::size_t i = next++; i < todo.size(); i = next++) {
            const fs::path path = path_of(options, *todo[i]);
            if (!write_file(path, rec::make_wav_file(*todo[i]))) {
                std::fprintf(stderr, "felinade_recordings: cannot write %s\n",
                             path.string().c_str());
                failed = true;
            }
        }
    };
    rec::run_on_every_core(work);
    if (failed) {
        return 1;
    }
    std::string manifest;
    for (const rec::Entry* entry : todo) {
        manifest += std::string(entry->name) + "\t" +
                    fs::absolute(path_of(options, *entry)).string() + "\n";
    }
    if (!options.manifest.empty()) {
        std::ofstream out(options.manifest, std::ios::binary | std::ios::trunc);
        out << manifest;
        if (!out) {
            std::fprintf(stderr, "felinade_recordings: cannot write %s\n",
                         options.manifest.string().c_str());
            return 1;
        }
    }
    return 0;
}
