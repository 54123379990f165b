#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>

namespace felinade {

// Fractional feedback delay of the Beret: a power-of-two ring read through four-point Lagrange
// weights scaled by the feedback weight g. Holds up to 8 s.
// Precondition: positive finite sample rate. Only set_sample_freq allocates (when the capacity
// changes); reading and writing never allocate.
//
// The ring (2 MB at 44.1 or 48 kHz) comes from calloc. A block that large is usually mapped
// fresh from the system, whose pages arrive zeroed as they are first touched, so calloc need not
// clear it and constructing an instance neither clears 2 MB nor faults every page in at once
// (where the block reuses freed heap instead, calloc clears it itself). The price: while the
// first pass of writes goes round the ring, the audio thread takes a minor page fault every
// 4 KiB (1024 samples). Clearing a ring that nothing has been written to since it was zeroed
// is skipped for the same reason.
class BeretDelayLine {
public:
    BeretDelayLine();

    // Recomputes the capacity (and reallocates when it changes), clears the ring and applies the
    // current delay time again.
    void set_sample_freq(double rate);
    // Delay in seconds; times above the 8 s capacity are held at 8 s.
    void set_delay_time(double time_s);
    // Feedback weight multiplied into the interpolation weights.
    void set_feedback(float g);

    // Sum of the four weighted taps for the sample written `ahead` samples after the next one.
    // The taps reach back at least N − 3 samples: while ahead < N − 3 they only read samples
    // written before the next one (see get_min_lag).
    float read(int ahead = 0) const {
        const std::uint32_t base = static_cast<std::uint32_t>(_nbr_written) +
                                   static_cast<std::uint32_t>(ahead) -
                                   static_cast<std::uint32_t>(_delay_int);
        const float* ring = _ring.get();
        return _w[0] * ring[base & _mask] + _w[1] * ring[(base + 1) & _mask] +
               _w[2] * ring[(base + 2) & _mask] + _w[3] * ring[(base + 3) & _mask];
    }
    void write(float y) {
        _ring[static_cast<std::uint32_t>(_nbr_written) & _mask] = y;
        ++_nbr_written;
    }

    std::uint32_t get_size() const { return _size; }
    // The ring's storage: get_size() samples, then the guard samples.
    const float* use_ring() const { return _ring.get(); }
    std::int32_t get_delay_int() const { return _delay_int; }
    // Distance between the newest tap and the sample being written.
    std::int32_t get_min_lag() const { return _delay_int - (nbr_taps - 1); }
    // Lagrange weights before the feedback scaling; they sum to 1.
    float get_weight(int tap) const { return _h[tap]; }
    float get_scaled_weight(int tap) const { return _w[tap]; }

    // Shortest delay frequency (Hz): the longest delay is its inverse.
    static constexpr double min_delay_freq = 0.125;

private:
    static constexpr int nbr_taps = 4;
    // Samples allocated after the ring; never read.
    static constexpr int nbr_guard = 3;

    void update_weights();
    void clear_ring();

    struct FreeDeleter {
        void operator()(float* p) const { std::free(p); }
    };

    float _h[nbr_taps] = {0.0f, 1.0f, 0.0f, 0.0f};
    float _w[nbr_taps] = {0.0f, 0.0f, 0.0f, 0.0f};
    std::unique_ptr<float[], FreeDeleter> _ring;
    std::uint32_t _size = 0;
    std::uint32_t _mask = 0;
    std::int32_t _delay_int = 1;
    // Samples written since the ring was last zeroed; the write index is its low bits. 64 bits
    // never wrap (a million years at 768 kHz), so 0 means the ring is still all zeros.
    std::uint64_t _nbr_written = 0;
    double _sample_freq = 44100.0;
    double _delay_freq = 1.0;
    double _delay_pos = 44101.0;
    float _feedback = 0.0f;
};

} // namespace felinade
