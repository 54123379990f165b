#pragma once

#include "felinade/RndGen.h"
#include "felinade/voices/SampleBank.h"
#include "felinade/voices/SamplePlayer.h"

#include <array>
#include <cstdint>

namespace felinade {

// Scatters cat recordings over the stereo field. Every 10 ms it may start one recording of
// its bank, drawn with a bias towards calmer or wilder classes, panned at random and played
// at its own pitch by one of the player's 64 voices. The density ("Oignons") sets how often
// cats sound, how wild they are and how widely they spread.
//
// Construction loads the bank and may throw; everything else never allocates and runs on
// the audio thread. The random draws continue across resets, so two armies built the same
// day and driven alike produce the same cats at the same times.
class CatArmy {
public:
    // Loads the bank of today (bank B on days 1, 8, 15, 22, 29 of the month).
    // Throws std::runtime_error "felinade::CatArmy::CatArmy(): cannot load source sample."
    // when a recording fails to load.
    CatArmy();
    // Loads the given bank; same error.
    explicit CatArmy(const SampleBank& bank);
    virtual ~CatArmy() = default;
    CatArmy(const CatArmy&) = delete;
    CatArmy& operator=(const CatArmy&) = delete;

    // The buffers process renders into; each must hold the largest n given to process.
    void set_output_buffers(float* left, float* right);
    // Hz, limited like SamplePlayer::set_sample_rate. Restarts the 10 ms tick counter (its
    // period rate × 0.01 rounded, halves up); voices keep playing at their old ratio.
    void set_sample_rate(float rate);
    // Silences every voice and restarts the tick counter.
    void reset();
    // x = natural value of "Oignons" in [0, 1] (values outside are limited, NaN counts as 0):
    // a cat starts at a tick with probability 1/1000 at 0, 1/100 at 0.5, 1/10 at 1.
    void set_density(float x);
    // Overwrites n frames of both output buffers with the cats. n ≥ 0.
    void process(std::int32_t n);

    std::int32_t get_nbr_classes() const { return _nbr_classes; }
    // Loaded recordings of class c in [0, SampleBank::max_nbr_classes − 1].
    std::int32_t get_class_count(std::int32_t c) const { return _classes[c].count; }
    std::int32_t get_tick_period() const { return _tick_period; }
    std::int32_t get_chance() const { return _chance; }
    const SamplePlayer& use_player() const { return _player; }
    SamplePlayer& use_player() { return _player; }

    // The class of a draw u in [0, 1] among nbr_classes ≥ 1: floor(nbr_classes × u), at most
    // the last class (u reaches 1.0 once narrowed to 32 bits); 0 for u ≤ 0 or NaN.
    static std::int32_t class_of_draw(float u, std::int32_t nbr_classes);

private:
    struct ClassRange {
        std::int32_t first = 0;
        std::int32_t count = 0;
    };

    void load_bank(const SampleBank& bank);
    void tick();

    SamplePlayer _player;
    std::array<ClassRange, SampleBank::max_nbr_classes> _classes{};
    float _sample_rate = SamplePlayer::default_sample_rate;
    std::int32_t _tick_period = 441;
    std::int32_t _tick_position = 0;
    float* _left = nullptr;
    float* _right = nullptr;
    RndGen _random;
    std::int32_t _nbr_classes = 0;
    std::int32_t _chance = 1000;
    float _class_centre = 0.001f;
    float _class_shape = 1.0f;
    float _pan_shape = 1.0f;
};

} // namespace felinade
