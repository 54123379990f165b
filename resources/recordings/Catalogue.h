#pragma once

#include <span>
#include <string_view>

namespace resources::recordings {

// What a recording portrays; decides which call design renders it.
enum class Kind {
    meow,          // adult "m-ee-ow"
    kitten,        // high kitten mew
    scared_kitten, // distressed kitten: lower onset, steeper fall, breathier
    trill_meow,    // rolled trill running into a meow ("mrrraow")
    chirp,         // short bird-like chirps
    talking,       // a run of short chirps, trills and mews
    purr_talk,     // purring trill into chirps
    howl,          // long yowl with slow vowel glides
    caterwaul,     // repeated wavering heat calls
    kitten_call,   // loud repeated kitten cries
    quarrel,       // two cats answering each other
    howl_growl,    // a howl dropping into a growl
    growl,         // low, rough, pulsed
    hiss,          // turbulent noise, sharp onset
    spit_hiss,     // spit burst, then a hiss
    scream,        // high, harsh, partly chaotic
    snarl,         // open-mouthed rough snarl with a hissed tail
    girl_calm,     // a young woman: one calm "nya"-like syllable
    girl_lively,   // a young woman: longer or repeated syllables, lively pitch
};

struct Entry {
    std::string_view name; // as the bank tables write it
    int bank;              // 0: the cats, 1: the "jpngrl" voice
    int class_nbr;         // 0, 1 or 2
    Kind kind;
    int rate_hz;
};

// All 252 recordings, bank A then bank B, each in table order.
std::span<const Entry> get_catalogue();

// Where a recording stands among those of its kind (bank order), so that a design can spread
// the kind's recordings evenly over a choice rather than leave it to chance alone.
struct Place {
    int index = 0;
    int count = 1;
};
Place place_in_kind(const Entry& entry);

// A short English name of the kind ("meow", "scared kitten", "girl, lively", ...).
std::string_view get_kind_name(Kind kind);

} // namespace resources::recordings
