/*
 * Renders a catalogue entry to 16-bit samples and wraps them as a WAV file. One generator seeded
 * with the entry's name feeds first the design and then the segments in turn, so that order is
 * part of the result. The segments add into one buffer of doubles. DC removal comes before the
 * fade, since filtering afterwards could lift the zeroed ends, and scaling comes last so that the
 * peak is measured on the finished signal.
 */
#include "resources/recordings/Recording.h"

#include "resources/recordings/Design.h"
#include "resources/recordings/DetMath.h"
#include "resources/recordings/Filters.h"
#include "resources/recordings/Random.h"
#include "resources/recordings/WavWriter.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace resources::recordings {

namespace {

constexpr double dc_corner_hz = 20.0;
constexpr double fade_s = 0.004;
constexpr double full_scale = 32767.0;
constexpr double ln10 = 2.30258509299404568402;
// One recording in this many carries an extra chunk of each kind.
constexpr int extra_chunk_odds = 18;

void remove_dc(std::vector<double>& x, double rate_hz) {
    DcBlocker blocker;
    blocker.set(dc_corner_hz, rate_hz);
    for (double& v : x) {
        v = blocker.process(v);
    }
}

void fade_ends(std::vector<double>& x, double rate_hz) {
    // Halving the size keeps the two ramps from overlapping in a very short buffer. At 44100 Hz n
    // is 176; an n of 0 skips the loop and its division.
    const std::size_t n = std::min(x.size() / 2, static_cast<std::size_t>(fade_s * rate_hz));
    for (std::size_t i = 0; i < n; ++i) {
        const double g = static_cast<double>(i) / static_cast<double>(n);
        x[i] *= g;
        x[x.size() - 1 - i] *= g;
    }
}

std::vector<std::int16_t> to_pcm(const std::vector<double>& x, double peak_db) {
    double peak = 0.0;
    for (const double v : x) {
        peak = std::max(peak, std::fabs(v));
    }
    // Decibels to amplitude: -6 dB gives about 0.501 of full scale, or 16422.
    const double target = full_scale * detmath::exp(peak_db / 20.0 * ln10);
    // A silent or empty buffer has no peak to divide by, so its gain is 0.
    const double gain = peak > 0.0 ? target / peak : 0.0;
    std::vector<std::int16_t> out(x.size());
    for (std::size_t i = 0; i < x.size(); ++i) {
        const double v = std::clamp(std::floor(x[i] * gain + 0.5), -full_scale, full_scale);
        out[i] = static_cast<std::int16_t>(v);
    }
    return out;
}

// Chosen from its own stream so that the chunk layout never changes the sound.
ExtraChunk extra_chunk_of(const Entry& entry) {
    Random r(std::string(entry.name) + "/chunks");
    switch (r.integer(0, extra_chunk_odds - 1)) {
    case 0:
        return ExtraChunk::info_list;
    case 1:
        return ExtraChunk::sampler;
    case 2:
        return ExtraChunk::odd_info_list;
    default:
        return ExtraChunk::none;
    }
}

} // namespace

std::vector<std::int16_t> render_recording(const Entry& entry) {
    Random random(entry.name);
    const Design design = design_recording(entry, random);
    const double rate = entry.rate_hz;
    // render_segment rounds start and duration separately and grows this buffer if their sum lands
    // past its end.
    std::vector<double> x(static_cast<std::size_t>(std::floor(design.end_s() * rate + 0.5)), 0.0);
    for (const Segment& s : design.segments) {
        render_segment(s, rate, random, x);
    }
    remove_dc(x, rate);
    fade_ends(x, rate);
    return to_pcm(x, design.peak_db);
}

std::vector<std::uint8_t> make_wav_file(const Entry& entry) {
    return write_wav(render_recording(entry), entry.rate_hz, extra_chunk_of(entry), entry.name);
}

} // namespace resources::recordings
