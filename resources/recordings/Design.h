#pragma once

#include "resources/recordings/Catalogue.h"
#include "resources/recordings/Segment.h"

#include <vector>

namespace resources::recordings {

class Random;

// The plan of one recording: its utterances, the silence after them and its peak level.
struct Design {
    std::vector<Segment> segments;
    double tail_s = 0.03;
    double peak_db = -3.0;

    double end_s() const;
};

// Cat calls of bank A, by kind (every kind but the two girl kinds).
Design design_cat_call(Kind kind, Random& random);
// The young woman's syllables of bank B (the two girl kinds).
Design design_girl_voice(Kind kind, Place place, Random& random);

inline Design design_recording(const Entry& entry, Random& random) {
    return entry.bank == 0 ? design_cat_call(entry.kind, random)
                           : design_girl_voice(entry.kind, place_in_kind(entry), random);
}

} // namespace resources::recordings
