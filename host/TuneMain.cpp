// felinade-demo: renders a short demo of the effect to a WAV file, in-process, and prints the
// parameter table it used.
//
// Usage: felinade-demo [output.wav]   (default: felinade-demo.wav in the current folder)
#include "felinade/FelinadeDsp.h"
#include "host/offline/OfflineEffect.h"
#include "plugkit/NormalizedParamInterface.h"
#include "sys/Clock.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int sample_rate = 44100;
constexpr int seconds = 24;
constexpr int block_size = 512;

using felinade::FelinadeDsp;

// A little tune to feed the Beret: plucked notes on the beat, a bass every bar.
std::vector<float> make_tune(int frames) {
    static const double notes[] = {220.0, 261.63, 329.63, 392.0, 329.63, 261.63, 293.66, 246.94};
    const int beat = sample_rate / 2; // 120 BPM
    std::vector<float> tune(static_cast<std::size_t>(frames), 0.0f);
    for (int i = 0; i < frames; ++i) {
        const int n = i / beat;
        const double t = static_cast<double>(i % beat) / sample_rate;
        const double f = notes[n % 8];
        double v = 0.3 * std::exp(-t * 6.0) *
                   (std::sin(2.0 * M_PI * f * t) + 0.3 * std::sin(4.0 * M_PI * f * t));
        if (n % 4 == 0) {
            v += 0.25 * std::exp(-t * 3.0) * std::sin(2.0 * M_PI * 55.0 * t);
        }
        tune[static_cast<std::size_t>(i)] = static_cast<float>(v);
    }
    return tune;
}

void print_params(FelinadeDsp& dsp) {
    std::printf("%-3s %-14s %-5s %s\n", "#", "Parameter", "Unit", "Value");
    for (int i = 0; i < dsp.get_nbr_param(); ++i) {
        auto& param = *dsp.use_param(i);
        char name[32];
        char unit[16];
        char text[32];
        param.get_name(name, sizeof name);
        param.get_unit(unit, sizeof unit);
        param.conv_nat_to_str(text, sizeof text, param.get_nat());
        std::printf("%-3d %-14s %-5s %s\n", i, name, unit, text);
    }
}

bool write_wav(const std::string& path, const std::vector<float>& left,
               const std::vector<float>& right) {
    SF_INFO info{};
    info.samplerate = sample_rate;
    info.channels = 2;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_24;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (file == nullptr) {
        std::fprintf(stderr, "felinade-demo: cannot write %s: %s\n", path.c_str(),
                     sf_strerror(nullptr));
        return false;
    }
    std::vector<float> frames(left.size() * 2);
    for (std::size_t i = 0; i < left.size(); ++i) {
        frames[2 * i] = left[i];
        frames[2 * i + 1] = right[i];
    }
    const auto written = sf_writef_float(file, frames.data(), static_cast<sf_count_t>(left.size()));
    sf_close(file);
    return written == static_cast<sf_count_t>(left.size());
}

} // namespace

int main(int argc, char** argv) {
    const std::string path = argc > 1 ? argv[1] : "felinade-demo.wav";
    const int frames = sample_rate * seconds;
    try {
        felinade::OfflineEffect effect(sample_rate);
        effect.set_param_text(FelinadeDsp::index_tempo, "120");
        effect.set_param_text(FelinadeDsp::index_gauloises, "70");
        effect.set_param_text(FelinadeDsp::index_oignons, "65");
        effect.set_param_text(FelinadeDsp::index_bof, "35");
        effect.set_param_text(FelinadeDsp::index_vin_rouge, "60");
        print_params(effect.use_dsp());

        const std::vector<float> tune = make_tune(frames);
        std::vector<float> left(tune.size());
        std::vector<float> right(tune.size());
        const int half = frames / 2;
        effect.render(tune.data(), tune.data(), left.data(), right.data(), half, block_size);
        effect.set_param_text(FelinadeDsp::index_nuke, "OUI");
        std::printf("Nuclear Power on at %d s\n", seconds / 2);
        effect.render(tune.data() + half, tune.data() + half, left.data() + half,
                      right.data() + half, frames - half, block_size);

        float peak = 0.0f;
        for (std::size_t i = 0; i < left.size(); ++i) {
            peak = std::max({peak, std::fabs(left[i]), std::fabs(right[i])});
        }
        std::printf("Peak level %.1f dBFS\n", 20.0 * std::log10(std::max(peak, 1e-9f)));
        // The effect's float output may pass full scale; the file is brought to -1 dBFS so
        // that it plays without clipping.
        constexpr float file_peak = 0.891f;
        if (peak > file_peak) {
            const float gain = file_peak / peak;
            for (std::size_t i = 0; i < left.size(); ++i) {
                left[i] *= gain;
                right[i] *= gain;
            }
            std::printf("Scaled by %.1f dB for the file\n", 20.0 * std::log10(gain));
        }
        if (!write_wav(path, left, right)) {
            return 1;
        }
        std::printf("Wrote %d s of stereo audio to %s\n", seconds, path.c_str());
        const sys::LocalTime now = sys::get_local_time();
        if (now.hour == 12 || now.hour == 13) {
            std::printf("Note: it is between 12:00 and 14:00 local time, when Felinade is silent "
                        "(lunch). Render again after 14:00 to hear it.\n");
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "felinade-demo: %s\n", error.what());
        return 1;
    }
    return 0;
}
