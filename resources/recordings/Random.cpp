/*
 * Turns a name into a reproducible stream of numbers. The constructor hashes the name and spreads
 * the hash over four state words, next_u64 steps them, and uniform maps a step to a double from
 * which the remaining draws are shaped. They all advance one state, so adding, dropping or
 * reordering a call changes what later calls return.
 */
#include "resources/recordings/Random.h"

#include "resources/recordings/DetMath.h"

#include <cmath>

namespace resources::recordings {

namespace {

std::uint64_t splitmix64(std::uint64_t& state) {
    state += 0x9E3779B97F4A7C15ULL;
    std::uint64_t z = state;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

// FNV-1a over the bytes of the name.
std::uint64_t hash_name(std::string_view name) {
    std::uint64_t h = 0xCBF29CE484222325ULL;
    for (const char c : name) {
        h ^= static_cast<std::uint8_t>(c);
        h *= 0x100000001B3ULL;
    }
    return h;
}

std::uint64_t rotl(std::uint64_t x, int k) {
    return (x << k) | (x >> (64 - k));
}

constexpr double two_pow_minus_53 = 1.0 / 9007199254740992.0;
constexpr double irwin_hall_scale = 1.7320508075688772; // sqrt(3): unit variance for 4 terms

} // namespace

Random::Random(std::string_view name) {
    std::uint64_t state = hash_name(name);
    // splitmix64 maps distinct states to distinct outputs, so the four words cannot all be zero, a
    // state next_u64 would never leave.
    for (auto& s : _s) {
        s = splitmix64(state);
    }
}

std::uint64_t Random::next_u64() {
    const std::uint64_t result = rotl(_s[1] * 5, 7) * 9;
    const std::uint64_t t = _s[1] << 17;
    _s[2] ^= _s[0];
    _s[3] ^= _s[1];
    _s[1] ^= _s[2];
    _s[0] ^= _s[3];
    _s[2] ^= t;
    _s[3] = rotl(_s[3], 45);
    return result;
}

double Random::uniform() {
    return static_cast<double>(next_u64() >> 11) * two_pow_minus_53;
}

double Random::range(double lo, double hi) {
    return lo + (hi - lo) * uniform();
}

double Random::log_range(double lo, double hi) {
    return lo * detmath::exp(uniform() * detmath::log(hi / lo));
}

double Random::gauss() {
    // Four separate statements: the draws must be summed in a fixed order.
    double sum = uniform();
    sum += uniform();
    sum += uniform();
    sum += uniform();
    return (sum - 2.0) * irwin_hall_scale;
}

bool Random::chance(double p) {
    return uniform() < p;
}

int Random::pick(std::initializer_list<double> weights) {
    double total = 0.0;
    for (const double w : weights) {
        total += w;
    }
    // Weights {1, 3} and a draw of 0.5 give x = 2; the first weight leaves 1, which is below 3, so
    // the index is 1.
    double x = uniform() * total;
    int index = 0;
    for (const double w : weights) {
        if (x < w) {
            return index;
        }
        x -= w;
        ++index;
    }
    // Reached when rounding leaves x at or above the last weight, or when all weights are 0; an
    // empty list gives -1.
    return index - 1;
}

int Random::integer(int lo, int hi) {
    return lo + static_cast<int>(std::floor(uniform() * (hi - lo + 1)));
}

} // namespace resources::recordings
