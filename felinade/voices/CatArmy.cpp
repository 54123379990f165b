#include "felinade/voices/CatArmy.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace felinade {

namespace {

constexpr double tick_seconds = 0.01;

// Density mapping: the start chance runs from 1/1000 at 0 to 1/10 at 1 on a log scale; the
// class draw moves its centre from the calm classes to the wild ones and bends less; the pan
// draw spreads from centred to plain uniform.
constexpr double chance_log_at_zero = 3.0;
constexpr double chance_log_range = 2.0;
constexpr float centre_slope = 1.25f;
constexpr float centre_offset = 0.5f;
constexpr float min_class_centre = 0.001f;
constexpr float max_class_centre = 0.999f;
constexpr float class_shape_slope = 0.75f;
constexpr float pan_centre = 0.5f;

constexpr float cat_gain = 1.0f;
constexpr float own_pitch = 1.0f;

// Rounds to nearest with halves up.
std::int32_t round_half_up(double x) {
    return static_cast<std::int32_t>(std::floor(x + 0.5));
}

} // namespace

CatArmy::CatArmy() : CatArmy(SampleBank::use_bank_of_today()) {}

CatArmy::CatArmy(const SampleBank& bank) {
    load_bank(bank);
}

void CatArmy::load_bank(const SampleBank& bank) {
    const auto entries = bank.get_entries();
    _player.set_bank_size(static_cast<std::int32_t>(entries.size()));
    _nbr_classes = 0;
    for (std::size_t k = 0; k < entries.size(); ++k) {
        const SampleBankEntry& entry = entries[k];
        if (entry.sample_class < 0 || entry.sample_class >= SampleBank::max_nbr_classes) {
            throw std::runtime_error("felinade::CatArmy::CatArmy(): invalid sample class.");
        }
        _nbr_classes = std::max(_nbr_classes, entry.sample_class + 1);
        if (_player.load(static_cast<std::int32_t>(k), entry.name) != 0) {
            throw std::runtime_error("felinade::CatArmy::CatArmy(): cannot load source sample.");
        }
        ++_classes[entry.sample_class].count;
    }
    // Entries are grouped by class in table order.
    for (std::size_t c = 1; c < _classes.size(); ++c) {
        _classes[c].first = _classes[c - 1].first + _classes[c - 1].count;
    }
}

void CatArmy::set_output_buffers(float* left, float* right) {
    _left = left;
    _right = right;
}

void CatArmy::set_sample_rate(float rate) {
    _sample_rate = SamplePlayer::limit_sample_rate(rate, _sample_rate);
    _player.set_sample_rate(_sample_rate);
    _tick_period = std::max(round_half_up(_sample_rate * tick_seconds), 1);
    _tick_position = 0;
}

void CatArmy::reset() {
    _player.stop_all();
    _tick_position = 0;
}

void CatArmy::set_density(float x) {
    x = x > 0.0f ? std::min(x, 1.0f) : 0.0f;
    _chance = round_half_up(std::pow(10.0, chance_log_at_zero - chance_log_range * x));
    _class_centre =
        std::clamp(centre_slope * x - centre_offset, min_class_centre, max_class_centre);
    _class_shape = 1.0f - class_shape_slope * x;
    _pan_shape = 1.0f - x;
}

void CatArmy::process(std::int32_t n) {
    if (_left == nullptr || _right == nullptr || n <= 0) {
        return;
    }
    std::fill_n(_left, n, 0.0f);
    std::fill_n(_right, n, 0.0f);
    for (std::int32_t offset = 0; offset < n;) {
        if (_tick_position == 0) {
            tick();
        }
        const std::int32_t piece = std::min(_tick_period - _tick_position, n - offset);
        _player.process(_left + offset, _right + offset, piece);
        _tick_position += piece;
        if (_tick_position >= _tick_period) {
            _tick_position = 0;
        }
        offset += piece;
    }
}

// The draws come in a fixed order (chance, class, entry, pan) so that a fresh army repeats
// its cats; a start refused because every voice is busy is simply dropped.
void CatArmy::tick() {
    if (_nbr_classes == 0 || _random.next_int(_chance) != 0) {
        return;
    }
    const float u = _random.next_shaped(_class_centre, _class_shape);
    const ClassRange& range = _classes[class_of_draw(u, _nbr_classes)];
    const std::int32_t index = range.first + _random.next_int(range.count);
    const float g = _random.next_shaped(pan_centre, _pan_shape);
    if (range.count > 0) {
        _player.start(index, cat_gain, 2.0f * g - 1.0f, own_pitch);
    }
}

std::int32_t CatArmy::class_of_draw(float u, std::int32_t nbr_classes) {
    const float scaled = static_cast<float>(nbr_classes) * u;
    if (!(scaled > 0.0f)) {
        return 0;
    }
    return static_cast<std::int32_t>(std::min(scaled, static_cast<float>(nbr_classes - 1)));
}

} // namespace felinade
