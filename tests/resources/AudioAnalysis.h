#pragma once

#include "sys/Resource.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace resources::test {

// One top-level chunk of a RIFF file: its id, where its payload starts and its stated size.
struct Chunk {
    std::string id;
    std::size_t offset = 0; // of the payload
    std::uint32_t size = 0;
};

// A mono 16-bit PCM WAV file read strictly: every chunk inside the file, padded to even
// offsets, the RIFF size matching the file. Empty when the bytes are not such a file.
struct WavView {
    std::vector<Chunk> chunks;
    int rate_hz = 0;
    std::vector<double> samples; // in -1..1 (s / 32768)
    int peak = 0;                // largest |sample|, 0..32768
};
std::optional<WavView> read_wav(sys::ResourceBytes bytes);

// What a listener would notice, measured.
struct Features {
    double duration_s = 0.0;
    double peak_dbfs = 0.0;
    double dc = 0.0; // mean sample, full scale 1
    // Fundamental per analysed frame (30 ms, frames within 25 dB of the loudest); 0 where the
    // frame shows no clear periodicity.
    std::vector<double> f0_hz;
    double spectral_flatness = 0.0; // geometric / arithmetic mean of the power spectrum
    double centroid_hz = 0.0;       // power-weighted mean frequency
};

// f0 is searched between f0_lo_hz and f0_hi_hz.
Features measure(const WavView& wav, double f0_lo_hz, double f0_hi_hz);

// Share of the analysed frames that are periodic with a fundamental in [lo, hi].
double share_in_range(const std::vector<double>& f0_hz, double lo, double hi);

// Normalised correlation of the first 16384 samples of two recordings (1 for identical shapes).
double similarity(const std::vector<double>& a, const std::vector<double>& b);

// Number of separate sounds: runs of 10 ms frames within 30 dB of the loudest, apart by at
// least 30 ms of quieter frames.
int count_bursts(const WavView& wav);

// Spectral centroid of a part of the samples (from, to in 0..1 of the length).
double centroid_of_part(const WavView& wav, double from, double to);

} // namespace resources::test
