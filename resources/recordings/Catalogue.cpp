/*
 * Holds the fixed table of recordings and answers lookups on it. Bank A is written out as entries,
 * while bank B is kept as two lists of numbers that are expanded into names, classes and rates
 * when the table is first asked for. The finished table lives in one function-local object, and
 * callers see it through a read-only span. Table order matters beyond presentation: a recording's
 * rank within its kind is counted from it, and the design of the calm voice depends on that rank.
 */
#include "resources/recordings/Catalogue.h"

#include <array>
#include <string>
#include <vector>

namespace resources::recordings {

namespace {

using K = Kind;

// The cat bank. Rates vary as they would in a collection gathered from many sources; kittens,
// hisses and screams sit at rates high enough to carry their energy.
constexpr Entry bank_a[] = {
    {"casmews1_1", 0, 0, K::meow, 22050},
    {"casmews1_2", 0, 0, K::meow, 22050},
    {"casmews1_3", 0, 0, K::meow, 22050},
    {"casmews3_1", 0, 0, K::meow, 11025},
    {"casmews3_2", 0, 0, K::meow, 11025},
    {"casmews4_1", 0, 0, K::meow, 16000},
    {"cat-meow", 0, 0, K::meow, 8000},
    {"cat", 0, 0, K::meow, 8000},
    {"cat02_1", 0, 0, K::meow, 16168},
    {"cat02_2", 0, 0, K::trill_meow, 16168},
    {"cat02_3", 0, 0, K::meow, 16168},
    {"cat02_4", 0, 0, K::meow, 16168},
    {"cat02_5", 0, 0, K::trill_meow, 16168},
    {"cat02_6", 0, 0, K::meow, 16168},
    {"cat02_7", 0, 0, K::meow, 16168},
    {"cat02_8", 0, 0, K::meow, 16168},
    {"cat02_9", 0, 0, K::meow, 16168},
    {"chat", 0, 0, K::meow, 11025},
    {"chat4", 0, 0, K::meow, 11025},
    {"chaton-1", 0, 0, K::kitten, 22050},
    {"itta", 0, 0, K::chirp, 11025},
    {"purrtalk_1", 0, 0, K::purr_talk, 22050},
    {"purrtalk_2", 0, 0, K::purr_talk, 22050},
    {"kitten01_10", 0, 0, K::kitten, 25033},
    {"kitten01_11", 0, 0, K::kitten, 25033},
    {"kitten01_2", 0, 0, K::kitten, 25033},
    {"kitten01_3", 0, 0, K::kitten, 25033},
    {"kitten01_4", 0, 0, K::kitten, 25033},
    {"kitten01_6", 0, 0, K::kitten, 25033},
    {"kitten01_8", 0, 0, K::kitten, 25033},
    {"kitten01_9", 0, 0, K::kitten, 25033},
    {"kittenmeow_1", 0, 0, K::kitten, 44100},
    {"kittenmeow_2", 0, 0, K::kitten, 44100},
    {"lostkitten", 0, 0, K::scared_kitten, 16000},
    {"meow", 0, 0, K::meow, 11025},
    {"meow2-2", 0, 0, K::meow, 8000},
    {"meow2", 0, 0, K::meow, 8000},
    {"meow3", 0, 0, K::meow, 8000},
    {"meow4", 0, 0, K::meow, 11025},
    {"meow5", 0, 0, K::meow, 11025},
    {"meow7", 0, 0, K::meow, 11025},
    {"meow8", 0, 0, K::meow, 11025},
    {"miaou1", 0, 0, K::meow, 22050},
    {"mraur1", 0, 0, K::trill_meow, 22050},
    {"scaredkitten_1", 0, 0, K::scared_kitten, 44100},
    {"scaredkitten_2", 0, 0, K::scared_kitten, 44100},
    {"scaredkitten_3", 0, 0, K::scared_kitten, 44100},
    {"talkingcat1_1", 0, 0, K::talking, 16000},
    {"talkingcat1_2", 0, 0, K::talking, 16000},
    {"talkingcat1_3", 0, 0, K::talking, 16000},
    {"talkingcat1_4", 0, 0, K::talking, 16000},

    {"aaarrrh", 0, 1, K::howl_growl, 22050},
    {"animals020_1", 0, 1, K::howl, 11025},
    {"animals020_2", 0, 1, K::howl, 11025},
    {"animals020_3", 0, 1, K::howl, 11025},
    {"animals020_4", 0, 1, K::howl, 11025},
    {"casmews4_2", 0, 1, K::howl, 16000},
    {"cat01", 0, 1, K::howl, 8000},
    {"cat02_10", 0, 1, K::howl, 16168},
    {"cat03_1", 0, 1, K::caterwaul, 22050},
    {"cat03_12", 0, 1, K::howl, 22050},
    {"cat03_2", 0, 1, K::caterwaul, 22050},
    {"cat03_3", 0, 1, K::howl, 22050},
    {"cat03_4", 0, 1, K::caterwaul, 22050},
    {"cat03_5", 0, 1, K::howl, 22050},
    {"cat03_6", 0, 1, K::caterwaul, 22050},
    {"cat03_8", 0, 1, K::howl, 22050},
    {"cat03_9", 0, 1, K::caterwaul, 22050},
    {"catargument_1", 0, 1, K::quarrel, 44100},
    {"catargument_2", 0, 1, K::quarrel, 44100},
    {"catargument_3", 0, 1, K::quarrel, 44100},
    {"catargument_4", 0, 1, K::quarrel, 44100},
    {"caterwaul_1", 0, 1, K::caterwaul, 44100},
    {"caterwaul_2", 0, 1, K::caterwaul, 44100},
    {"kitten01_1", 0, 1, K::kitten_call, 25033},
    {"kitten01_5", 0, 1, K::kitten_call, 25033},
    {"kitten01_7", 0, 1, K::kitten_call, 25033},
    {"kitten01_12", 0, 1, K::kitten_call, 25033},
    {"kitten01_13", 0, 1, K::kitten_call, 25033},
    {"miaou2", 0, 1, K::howl, 22050},
    {"mraur2", 0, 1, K::howl, 11025},

    {"angrycat", 0, 2, K::growl, 22050},
    {"cat03_11", 0, 2, K::growl, 22050},
    {"cat03_7", 0, 2, K::scream, 22050},
    {"catargument_5", 0, 2, K::spit_hiss, 44100},
    {"catargument_6", 0, 2, K::growl, 44100},
    {"catargument_7", 0, 2, K::scream, 44100},
    {"cathiss", 0, 2, K::hiss, 44100},
    {"catscrm", 0, 2, K::scream, 16000},
    {"catticked", 0, 2, K::spit_hiss, 22050},
    {"chatnerveux", 0, 2, K::snarl, 22050},
    {"miaou3", 0, 2, K::scream, 22050},
    {"Siamese", 0, 2, K::scream, 44100},
};

// The numbers of the "jpngrl" recordings, class 0 then class 1.
constexpr int bank_b_class_0[] = {8,   12,  24,  27,  28,  29,  30,  34,  39,  40,  43,  44,
                                  45,  46,  47,  51,  52,  53,  55,  56,  59,  61,  67,  72,
                                  73,  78,  79,  80,  81,  83,  89,  93,  94,  102, 103, 108,
                                  109, 110, 111, 113, 117, 120, 121, 122, 124, 127, 131, 133,
                                  134, 135, 142, 147, 148, 149, 152, 155, 156, 183};
// Together the two lists hold 58 + 101 = 159 numbers: 1 to 158 once each, plus 183. A number
// listed twice would give two entries with the same name, and the lookup by name in place_in_kind
// would stop at the first of them.
constexpr int bank_b_class_1[] = {
    1,   2,   3,   4,   5,   6,   7,   9,   10,  11,  13,  14,  15,  16,  17,  18,  19,
    20,  21,  22,  23,  25,  26,  31,  32,  33,  35,  36,  37,  38,  41,  42,  48,  49,
    50,  54,  57,  58,  60,  62,  63,  64,  65,  66,  68,  69,  70,  71,  74,  75,  76,
    77,  82,  84,  85,  86,  87,  88,  90,  91,  92,  95,  96,  97,  98,  99,  100, 101,
    104, 105, 106, 107, 112, 114, 115, 116, 118, 119, 123, 125, 126, 128, 129, 130, 132,
    136, 137, 138, 139, 140, 141, 143, 144, 145, 146, 150, 151, 153, 154, 157, 158};

constexpr int voice_rate_hz = 22050;
// The one voice recording made at a studio rate.
constexpr int studio_number = 100;
// Applies to number 100 alone, which stands in the class 1 list; its neighbour 99 gets 22050.
constexpr int studio_rate_hz = 48000;

// Pads the number with zeros to three digits: 8 becomes "jpngrl008" and 183 becomes "jpngrl183".
std::string jpngrl_name(int number) {
    const std::string digits = std::to_string(number);
    // The number must have at most three digits. With four, the unsigned subtraction would wrap
    // round to a huge count and the string constructor would throw.
    return "jpngrl" + std::string(3 - digits.size(), '0') + digits;
}

// Owns the table and the text that its bank B entries point into. An Entry holds only a
// string_view, so a copy of this object would have entries that still refer to the strings of the
// original.
struct Catalogue {
    std::vector<std::string> names; // storage of the bank B names
    std::vector<Entry> entries;

    Catalogue() {
        // Must cover every name that add_voice will push, here 159. If names had to grow, its
        // strings would move, and since names this short are usually stored inside the string
        // object itself, the views already taken would dangle.
        constexpr std::size_t bank_b_size = std::size(bank_b_class_0) + std::size(bank_b_class_1);
        names.reserve(bank_b_size);
        // Bank A names are string literals, which live as long as the program, so these entries
        // need no storage in names.
        entries.assign(std::begin(bank_a), std::end(bank_a));
        // Class 0 goes in before class 1, after bank A, which gives the order the header promises.
        add_voice(bank_b_class_0, 0, Kind::girl_calm);
        add_voice(bank_b_class_1, 1, Kind::girl_lively);
    }

    // Taking the array by reference lets N be deduced, so one function serves both lists whatever
    // their lengths.
    template <std::size_t N>
    void add_voice(const int (&numbers)[N], int class_nbr, Kind kind) {
        for (const int number : numbers) {
            // The string has to be in names before the entry is built, because the entry views the
            // stored element and not the temporary.
            names.push_back(jpngrl_name(number));
            const int rate = number == studio_number ? studio_rate_hz : voice_rate_hz;
            // Bank 1 is what makes design_recording choose the girl voice for this entry.
            entries.push_back({names.back(), 1, class_nbr, kind, rate});
        }
    }
};

} // namespace

std::string_view get_kind_name(Kind kind) {
    // There is no default case, so a compiler can warn when a new Kind has no name here.
    switch (kind) {
    case Kind::meow:
        return "meow";
    case Kind::kitten:
        return "kitten";
    case Kind::scared_kitten:
        return "scared kitten";
    case Kind::trill_meow:
        return "trill-meow";
    case Kind::chirp:
        return "chirp";
    case Kind::talking:
        return "talking";
    case Kind::purr_talk:
        return "purr-talk";
    case Kind::howl:
        return "howl";
    case Kind::caterwaul:
        return "caterwaul";
    case Kind::kitten_call:
        return "kitten call";
    case Kind::quarrel:
        return "quarrel";
    case Kind::howl_growl:
        return "howl-growl";
    case Kind::growl:
        return "growl";
    case Kind::hiss:
        return "hiss";
    case Kind::spit_hiss:
        return "spit-hiss";
    case Kind::scream:
        return "scream";
    case Kind::snarl:
        return "snarl";
    case Kind::girl_calm:
        return "girl, calm";
    case Kind::girl_lively:
        return "girl, lively";
    }
    // Reached only by a value that matches none of the enumerators.
    return "?";
}

std::span<const Entry> get_catalogue() {
    // Built on the first call and kept until the program ends. The language guarantees a single
    // initialisation even when several threads make that first call together, and afterwards the
    // table is only read.
    static const Catalogue catalogue;
    return catalogue.entries;
}

// Walks the whole table once, counting entries of the same kind and, separately, those that come
// before the given one. For "kitten01_2" the kittens ahead are "chaton-1", "kitten01_10" and
// "kitten01_11", so the result is index 3 of count 11. Adding, removing or reordering entries of a
// kind shifts these values, and for calm girl recordings that changes the pitch and shape chosen.
Place place_in_kind(const Entry& entry) {
    // The count starts at 0, not at the default of 1 in Place, because the loop also counts the
    // entry itself.
    Place place{0, 0};
    bool found = false;
    for (const Entry& e : get_catalogue()) {
        // Updated before the kind is tested, so the entry does not count itself as a predecessor
        // and the first of a kind gets index 0. A name that is not in the table never sets it, and
        // index then ends equal to count.
        found = found || e.name == entry.name;
        if (e.kind == entry.kind) {
            place.index += found ? 0 : 1;
            ++place.count;
        }
    }
    return place;
}

} // namespace resources::recordings
