// felinade-tune: writes the demo's input, a little tune to feed the Beret, as a WAV file.
//
// Usage: felinade-tune OUTPUT.wav [SECONDS]   (default 24 seconds)
#include <sndfile.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <string>
#include <vector>

namespace {

constexpr int sample_rate = 44100;
constexpr int default_seconds = 24;

// Plucked notes on the beat at 120 BPM, a bass note every bar.
std::vector<float> make_tune(int frames) {
    static const double notes[] = {220.0, 261.63, 329.63, 392.0, 329.63, 261.63, 293.66, 246.94};
    // Half a second, 22050 frames, which is one beat at 120 BPM; the eight notes therefore repeat
    // every 4 seconds.
    constexpr int beat = sample_rate / 2;
    constexpr double two_pi = 2.0 * std::numbers::pi;
    std::vector<float> tune(static_cast<std::size_t>(frames), 0.0f);
    for (int i = 0; i < frames; ++i) {
        const int n = i / beat;
        // Time restarts at each beat, so the envelope and the sines start afresh and a note begins
        // at zero. Frame 22050 gives n = 1, t = 0 and f = 261.63.
        const double t = static_cast<double>(i % beat) / sample_rate;
        const double f = notes[n % 8];
        // The envelopes bound the sum: at most 0.3 * 1.3 = 0.39 here plus 0.25 from the bass is
        // 0.64, so the PCM file does not clip.
        double v = 0.3 * std::exp(-t * 6.0) *
                   (std::sin(two_pi * f * t) + 0.3 * std::sin(2.0 * two_pi * f * t));
        if (n % 4 == 0) {
            v += 0.25 * std::exp(-t * 3.0) * std::sin(two_pi * 55.0 * t);
        }
        tune[static_cast<std::size_t>(i)] = static_cast<float>(v);
    }
    return tune;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "Usage: felinade-tune OUTPUT.wav [SECONDS]\n");
        return 2;
    }
    const std::string path = argv[1];
    // Text that is not a number gives 0, which the range check below refuses.
    const int seconds = argc > 2 ? std::atoi(argv[2]) : default_seconds;
    // The upper limit also keeps sample_rate * seconds within int: 44100 * 3600 is 158,760,000
    // frames.
    if (seconds <= 0 || seconds > 3600) {
        std::fprintf(stderr, "felinade-tune: SECONDS must be 1 to 3600\n");
        return 2;
    }
    const std::vector<float> tune = make_tune(sample_rate * seconds);
    SF_INFO info{};
    info.samplerate = sample_rate;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_24;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (file == nullptr) {
        std::fprintf(stderr, "felinade-tune: cannot write %s: %s\n", path.c_str(),
                     sf_strerror(nullptr));
        return 6;
    }
    const auto frames = static_cast<sf_count_t>(tune.size());
    const bool complete = sf_writef_float(file, tune.data(), frames) == frames;
    // Closed before the result is looked at, so a short write releases the file too.
    sf_close(file);
    if (!complete) {
        std::fprintf(stderr, "felinade-tune: cannot write %s\n", path.c_str());
        return 6;
    }
    return 0;
}
