// felinade-stress: a seeded storm of hostile host behaviour against a VST 2 module. Each seed
// runs in a child process of its own, so that a crash or a hang is counted and reported
// instead of ending the run; the child runs one storm per thread (N instances in N threads).

#include "FelinadeVersion.h"
#include "host/stress/Storm.h"
#include "host/stress/StormReport.h"
#include "host/vst2host/DefaultModule.h"
#include "host/vst2host/ModuleLibrary.h"

#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <exception>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int exit_fault = 1;
constexpr int exit_usage = 2;
constexpr unsigned default_seed_limit_s = 600; // a seed running longer than this hangs
// RSS growth per instance counted as a fault. The sanitizers keep freed memory in quarantine
// and add their shadow, so under them the limit is wide (and their leak check finds leaks).
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr std::int64_t default_max_rss_growth_mb = 1024;
#else
constexpr std::int64_t default_max_rss_growth_mb = 64;
#endif
constexpr int editor_width = 512;
constexpr int editor_height = 384;

struct Options {
    std::string module_path = vst2host::get_default_module_path();
    std::uint64_t first_seed = 1;
    std::int64_t seeds = 4;
    std::int64_t blocks = 2000;
    int threads = 1;
    double minutes = 0.0; // > 0: seeds follow one another until the time is up
    std::int64_t max_rss_growth_kb = default_max_rss_growth_mb * 1024;
    unsigned seed_limit_s = default_seed_limit_s;
    bool keep_time_zone = false;
};

const char* usage_text =
    "Usage: felinade-stress [options]\n"
    "Runs seeded storms of hostile host behaviour against a VST 2 module and reports, per\n"
    "seed: blocks, crashes, non-finite samples, the largest peak, time and RSS growth.\n"
    "Where DISPLAY names an X display, the first instance's editor opens and closes too.\n"
    "  --module PATH        the module (default: the one installed beside this tool,\n"
    "                       else the one built with it)\n"
    "  --seed N             first seed (default 1)\n"
    "  --seeds N            number of seeds (default 4)\n"
    "  --blocks N           blocks per seed and instance (default 2000)\n"
    "  --threads N          instances in as many threads, per seed (default 1)\n"
    "  --minutes M          a soak: run seeds one after the other for M minutes\n"
    "  --max-rss-growth-mb N  RSS growth per seed and thread counted as a fault (default 64;\n"
    "                       1024 in sanitizer builds)\n"
    "  --seed-limit-s N     a seed running longer hangs and is killed (default 600)\n"
    "  --keep-tz            keep the time zone; otherwise TZ is set so that the local time\n"
    "                       is 10:30 now, outside the effect's daily silence\n"
    "Exit codes: 0 no fault, 1 a fault (crash, hang, non-finite output, state that did not\n"
    "come back, RSS growth), 2 usage.\n";

[[noreturn]] void bad_usage(const std::string& text) {
    std::fprintf(stderr, "felinade-stress: %s\n%s", text.c_str(), usage_text);
    std::exit(exit_usage);
}

std::int64_t parse_count(const std::string& text, std::int64_t lo, std::int64_t hi) {
    char* end = nullptr;
    const long long value = std::strtoll(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || value < lo || value > hi) {
        bad_usage("expected a whole number from " + std::to_string(lo) + " to " +
                  std::to_string(hi) + ", not \"" + text + "\"");
    }
    return value;
}

Options parse_options(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(usage_text, stdout);
            std::exit(0);
        }
        if (arg == "--version") {
            std::fputs(felinade::get_version_line("felinade-stress").c_str(), stdout);
            std::exit(0);
        }
        if (arg == "--keep-tz") {
            o.keep_time_zone = true;
            continue;
        }
        if (i + 1 >= argc) {
            bad_usage("unknown option or missing value: " + arg);
        }
        const std::string value = argv[++i];
        if (arg == "--module") {
            o.module_path = value;
        } else if (arg == "--seed") {
            o.first_seed = static_cast<std::uint64_t>(parse_count(value, 0, INT64_MAX));
        } else if (arg == "--seeds") {
            o.seeds = parse_count(value, 1, 1'000'000);
        } else if (arg == "--blocks") {
            o.blocks = parse_count(value, 1, 100'000'000);
        } else if (arg == "--threads") {
            o.threads = static_cast<int>(parse_count(value, 1, 64));
        } else if (arg == "--minutes") {
            o.minutes = static_cast<double>(parse_count(value, 1, std::int64_t{7} * 24 * 60));
        } else if (arg == "--max-rss-growth-mb") {
            o.max_rss_growth_kb = parse_count(value, 1, 1'000'000) * std::int64_t{1024};
        } else if (arg == "--seed-limit-s") {
            o.seed_limit_s = static_cast<unsigned>(parse_count(value, 1, 86400));
        } else {
            bad_usage("unknown option: " + arg);
        }
    }
    return o;
}

// Sets TZ to a zone in which the local time is now 10:30, so that the storms are not met by
// the effect's daily silence (12:00 to 14:00) whatever the hour of the run.
void set_audible_time_zone() {
    constexpr int wanted_minute_of_day = 10 * 60 + 30;
    constexpr int minutes_per_day = 24 * 60;
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    int east = (wanted_minute_of_day - (utc.tm_hour * 60 + utc.tm_min)) % minutes_per_day;
    if (east > minutes_per_day / 2) {
        east -= minutes_per_day;
    } else if (east <= -minutes_per_day / 2) {
        east += minutes_per_day;
    }
    // POSIX zones count west of UTC as positive.
    const int west = -east;
    char zone[32];
    std::snprintf(zone, sizeof(zone), "FLN%c%d:%02d", west < 0 ? '-' : '+', std::abs(west) / 60,
                  std::abs(west) % 60);
    setenv("TZ", zone, 1);
    tzset();
}

std::int64_t resident_kb() {
    long pages = 0;
    long resident = 0;
    if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) {
            resident = 0;
        }
        std::fclose(statm);
    }
    return static_cast<std::int64_t>(resident) * (sysconf(_SC_PAGESIZE) / 1024);
}

// The child's work: one storm per thread on the loaded module.
stress::StormReport run_seed(const Options& o, std::uint64_t seed) {
    stress::StormReport total;
    total.seed = seed;
    const vst2host::ModuleLibrary library(o.module_path);
    if (!library.is_open()) {
        total.add_fault(("cannot load the module: " + library.get_error()).c_str());
        return total;
    }
    // The instances exist before the resident memory is first read: what grows after is the
    // storm's (rate changes up to 384 kHz let the Beret's ring grow to about 25 MB each).
    std::vector<std::unique_ptr<stress::Storm>> storms;
    for (int t = 0; t < o.threads; ++t) {
        // Each thread's storm has its own seed, derived from the seed and the thread.
        const std::uint64_t own_seed = seed * 1000003u + static_cast<std::uint64_t>(t);
        try {
            storms.push_back(std::make_unique<stress::Storm>(library, own_seed));
        } catch (const std::exception& error) {
            total.add_fault(error.what());
            return total;
        }
    }
    // Where a display exists, the first storm opens and closes its editor; it then runs on
    // this thread, the one that opened the window.
    const std::unique_ptr<stress::HostWindowX11> window =
        std::getenv("DISPLAY") != nullptr ? stress::HostWindowX11::open(editor_width, editor_height)
                                          : nullptr;
    storms.front()->use_editor_window(window.get());
    const std::int64_t rss_before = resident_kb();
    const auto start = std::chrono::steady_clock::now();
    std::vector<stress::StormReport> reports(storms.size());
    std::vector<std::thread> threads;
    for (std::size_t t = 1; t < storms.size(); ++t) {
        threads.emplace_back([&, t] { reports[t] = storms[t]->run(o.blocks); });
    }
    reports.front() = storms.front()->run(o.blocks);
    for (std::thread& thread : threads) {
        thread.join();
    }
    for (const stress::StormReport& report : reports) {
        total.merge(report);
    }
    total.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    total.rss_growth_kb = resident_kb() - rss_before;
    if (total.non_finite > 0) {
        total.add_fault("non-finite output samples");
    }
    if (total.rss_growth_kb > o.max_rss_growth_kb * o.threads) {
        total.add_fault("the resident memory grew beyond the limit");
    }
    return total;
}

bool write_all(int fd, const void* data, std::size_t size) {
    const auto* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = write(fd, bytes, size);
        if (n <= 0) {
            return false;
        }
        bytes += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool read_all(int fd, void* data, std::size_t size) {
    auto* bytes = static_cast<char*>(data);
    while (size > 0) {
        const ssize_t n = read(fd, bytes, size);
        if (n <= 0) {
            return false;
        }
        bytes += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// Runs one seed in a child process; a child that dies or hangs is a crash.
stress::StormReport run_isolated(const Options& o, std::uint64_t seed, bool& crashed) {
    crashed = false;
    int channel[2];
    if (pipe(channel) != 0) {
        std::perror("felinade-stress: pipe");
        std::exit(exit_fault);
    }
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child < 0) {
        std::perror("felinade-stress: fork");
        std::exit(exit_fault);
    }
    if (child == 0) {
        close(channel[0]);
        alarm(o.seed_limit_s);
        const stress::StormReport report = run_seed(o, seed);
        const bool sent = write_all(channel[1], &report, sizeof(report));
        close(channel[1]);
        // exit, not _exit: the sanitizers' leak check runs, and its finding fails the seed.
        std::exit(sent && report.faults == 0 ? 0 : exit_fault);
    }
    close(channel[1]);
    stress::StormReport report;
    report.seed = seed;
    const bool got = read_all(channel[0], &report, sizeof(report));
    close(channel[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (WIFSIGNALED(status) || !got) {
        crashed = true;
        const int signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
        const std::string text =
            signal == SIGALRM ? "hang: the seed ran past its time limit"
                              : "crash: " + std::string(signal != 0 ? strsignal(signal)
                                                                    : "no report from the child");
        report.add_fault(text.c_str());
    } else if (WEXITSTATUS(status) != 0 && report.faults == 0) {
        report.add_fault("the child failed at exit (a sanitizer's report)");
    }
    return report;
}

void print_report(const stress::StormReport& r, bool crashed) {
    std::printf("seed %" PRIu64 ": blocks %" PRId64 ", crashes %d, non-finite %" PRId64
                ", peak %.3g, time %.2f s, RSS %+" PRId64 " kB, round trips %d"
                " (twins diverged %d), editor opens %d, faults %d%s%s\n",
                r.seed, r.blocks, crashed ? 1 : 0, r.non_finite, static_cast<double>(r.peak),
                r.seconds, r.rss_growth_kb, r.round_trips, r.twin_diverged, r.editor_opens,
                r.faults, r.faults > 0 ? ": " : "", r.faults > 0 ? r.first_fault : "");
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    const Options o = parse_options(argc, argv);
    if (!o.keep_time_zone) {
        set_audible_time_zone();
    }
    const auto start = std::chrono::steady_clock::now();
    const auto elapsed_minutes = [&] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
               60.0;
    };
    int seeds_with_faults = 0;
    std::int64_t seeds_run = 0;
    for (std::uint64_t seed = o.first_seed;; ++seed) {
        if (o.minutes > 0.0 ? elapsed_minutes() >= o.minutes : seeds_run >= o.seeds) {
            break;
        }
        bool crashed = false;
        const stress::StormReport report = run_isolated(o, seed, crashed);
        print_report(report, crashed);
        ++seeds_run;
        if (report.faults > 0) {
            ++seeds_with_faults;
        }
    }
    std::printf("felinade-stress: %" PRId64 " seeds, %d with faults\n", seeds_run,
                seeds_with_faults);
    return seeds_with_faults == 0 ? 0 : exit_fault;
}
