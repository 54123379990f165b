#include "resources/tools/analysis/KindTargets.h"

namespace resources::analysis {

namespace {

using recordings::Kind;

constexpr Range any{};
constexpr Range below(double hi) {
    return {-std::numeric_limits<double>::infinity(), hi};
}

// kind, search, periodic shares, duration, mean F0, F0 range, centre, HNR, onset, vibrato.
// Whole recordings are measured, so durations include the short silences around a call. The
// voice's harmonicity is read by this tracker a little below what a slower one would read
// (its small irregular pitch motion), hence 12 dB rather than 15.
// clang-format off
constexpr KindTarget targets[] = {
    {Kind::meow,          300, 1100, 0.8,  0.9,  {0.43, 1.3},  {377, 760},   any,       {1250, 1800}, {10, 30}, any,      any},
    {Kind::kitten,        800, 2100, 0.8,  0.9,  {0.15, 0.9},  {1156, 1859}, any,       {876, 3464},  {10, 30}, any,      any},
    {Kind::scared_kitten, 700, 2100, 0.7,  0.85, {0.15, 0.9},  {1000, 1859}, any,       {876, 3464},  any,      any,      any},
    {Kind::trill_meow,    250, 1100, 0.7,  0.85, {0.47, 1.2},  {318, 778},   {3, 14},   {681, 2111},  any,      any,      any},
    {Kind::chirp,         250, 1000, 0.7,  0.85, any,          {256, 839},   any,       {900, 2200},  any,      any,      any},
    {Kind::talking,       200, 1100, 0.6,  0.85, any,          {363, 982},   any,       {591, 2219},  any,      any,      any},
    {Kind::purr_talk,     200, 1100, 0.25, 0.85, any,          {363, 982},   any,       {591, 2219},  any,      any,      any},
    {Kind::howl,          180, 700,  0.8,  0.85, {0.7, 3.8},   {260, 483},   any,       {715, 1490},  any,      any,      below(10)},
    {Kind::caterwaul,     250, 800,  0.8,  0.85, {0.82, 3.73}, {241, 600},   any,       {449, 1400},  any,      any,      below(10)},
    {Kind::kitten_call,   700, 2000, 0.8,  0.85, {0.82, 3.73}, {900, 1859},  any,       {876, 3464},  any,      any,      below(10)},
    {Kind::quarrel,       60,  600,  0.6,  0.8,  {0.82, 3.73}, {241, 472},   any,       {449, 1400},  any,      any,      below(10)},
    {Kind::howl_growl,    35,  600,  0.5,  0.8,  {1.7, 3.7},   {55, 433},    any,       {303, 1167},  any,      any,      below(10)},
    {Kind::growl,         35,  350,  0.25, 0.8,  {0.7, 2.7},   {40, 260},    any,       {170, 732},   any,      any,      any},
    {Kind::hiss,          100, 2000, 0.0,  0.0,  {0.41, 1.14}, any,          any,       {1300, 4500}, below(0), any,      any},
    {Kind::spit_hiss,     100, 2000, 0.0,  0.0,  {0.41, 1.3},  any,          any,       {1300, 4500}, below(0), any,      any},
    {Kind::scream,        150, 1300, 0.3,  0.8,  {0.3, 1.6},   {300, 800},   any,       any,          any,      any,      any},
    {Kind::snarl,         90,  1000, 0.1,  0.7,  {0.45, 1.2},  {190, 460},   any,       any,          any,      any,      any},
    {Kind::girl_calm,     170, 560,  0.8,  0.9,  {0.25, 0.5},  {200, 240},   {0, 3},    any,          {12, 30}, {-15, -9}, any},
    {Kind::girl_lively,   170, 560,  0.8,  0.9,  {0.45, 1.5},  {240, 320},   {3.5, 9},  any,          {12, 30}, {-15, -9}, any},
};
// clang-format on

} // namespace

const KindTarget& get_kind_target(Kind kind) {
    for (const KindTarget& t : targets) {
        if (t.kind == kind) {
            return t;
        }
    }
    return targets[0];
}

} // namespace resources::analysis
