/*
 * Holds two fixed tables of recordings, each a name with a class number, and picks one by the day
 * of the month. CatArmy loads a bank by walking its entries in order: an entry's position becomes
 * its index in the player, and the start of each class is the sum of the counts before it. The
 * entries must therefore stay grouped by class, in ascending order from 0. An entry put in the
 * wrong group would shift the ranges and make draws for one class play recordings of another.
 */
#include "felinade/voices/SampleBank.h"

#include "sys/Clock.h"

#include <array>

namespace felinade {

namespace {

// Bank B plays on the days of the month that leave this remainder when divided by a week.
constexpr int days_per_week = 7;
// Must stay below days_per_week, or no day would match.
constexpr int bank_b_day_remainder = 1;

// clang-format off
constexpr std::array<SampleBankEntry, 93> bank_a_entries{{
    // class 0: meows, kittens, talking cats
    {"casmews1_1", 0}, {"casmews1_2", 0}, {"casmews1_3", 0}, {"casmews3_1", 0}, {"casmews3_2", 0},
    {"casmews4_1", 0}, {"cat-meow", 0}, {"cat", 0}, {"cat02_1", 0}, {"cat02_2", 0}, {"cat02_3", 0},
    {"cat02_4", 0}, {"cat02_5", 0}, {"cat02_6", 0}, {"cat02_7", 0}, {"cat02_8", 0}, {"cat02_9", 0},
    {"chat", 0}, {"chat4", 0}, {"chaton-1", 0}, {"itta", 0}, {"purrtalk_1", 0}, {"purrtalk_2", 0},
    {"kitten01_10", 0}, {"kitten01_11", 0}, {"kitten01_2", 0}, {"kitten01_3", 0}, {"kitten01_4", 0},
    {"kitten01_6", 0}, {"kitten01_8", 0}, {"kitten01_9", 0}, {"kittenmeow_1", 0},
    {"kittenmeow_2", 0}, {"lostkitten", 0}, {"meow", 0}, {"meow2-2", 0}, {"meow2", 0}, {"meow3", 0},
    {"meow4", 0}, {"meow5", 0}, {"meow7", 0}, {"meow8", 0}, {"miaou1", 0}, {"mraur1", 0},
    {"scaredkitten_1", 0}, {"scaredkitten_2", 0}, {"scaredkitten_3", 0}, {"talkingcat1_1", 0},
    {"talkingcat1_2", 0}, {"talkingcat1_3", 0}, {"talkingcat1_4", 0},
    // class 1: calls, quarrels, caterwauls
    {"aaarrrh", 1}, {"animals020_1", 1}, {"animals020_2", 1}, {"animals020_3", 1},
    {"animals020_4", 1}, {"casmews4_2", 1}, {"cat01", 1}, {"cat02_10", 1}, {"cat03_1", 1},
    {"cat03_12", 1}, {"cat03_2", 1}, {"cat03_3", 1}, {"cat03_4", 1}, {"cat03_5", 1}, {"cat03_6", 1},
    {"cat03_8", 1}, {"cat03_9", 1}, {"catargument_1", 1}, {"catargument_2", 1},
    {"catargument_3", 1}, {"catargument_4", 1}, {"caterwaul_1", 1}, {"caterwaul_2", 1},
    {"kitten01_1", 1}, {"kitten01_5", 1}, {"kitten01_7", 1}, {"kitten01_12", 1}, {"kitten01_13", 1},
    {"miaou2", 1}, {"mraur2", 1},
    // class 2: hissing, screaming, angry cats
    {"angrycat", 2}, {"cat03_11", 2}, {"cat03_7", 2}, {"catargument_5", 2}, {"catargument_6", 2},
    {"catargument_7", 2}, {"cathiss", 2}, {"catscrm", 2}, {"catticked", 2}, {"chatnerveux", 2},
    {"miaou3", 2}, {"Siamese", 2},
}};

// Class 0 takes positions 0 to 57 and class 1 positions 58 to 158, that is 58 + 101 = 159 entries.
// The size in the type has to follow each edit: one entry too many does not compile, while one too
// few leaves a default entry at the end, which the army would try to load. With two classes
// against bank A's three, the same draw can land elsewhere: 0.4 gives class 0 here (0.8 floored)
// and class 1 in bank A (1.2 floored).
constexpr std::array<SampleBankEntry, 159> bank_b_entries{{
    // class 0: calm
    {"jpngrl008", 0}, {"jpngrl012", 0}, {"jpngrl024", 0}, {"jpngrl027", 0}, {"jpngrl028", 0},
    {"jpngrl029", 0}, {"jpngrl030", 0}, {"jpngrl034", 0}, {"jpngrl039", 0}, {"jpngrl040", 0},
    {"jpngrl043", 0}, {"jpngrl044", 0}, {"jpngrl045", 0}, {"jpngrl046", 0}, {"jpngrl047", 0},
    {"jpngrl051", 0}, {"jpngrl052", 0}, {"jpngrl053", 0}, {"jpngrl055", 0}, {"jpngrl056", 0},
    {"jpngrl059", 0}, {"jpngrl061", 0}, {"jpngrl067", 0}, {"jpngrl072", 0}, {"jpngrl073", 0},
    {"jpngrl078", 0}, {"jpngrl079", 0}, {"jpngrl080", 0}, {"jpngrl081", 0}, {"jpngrl083", 0},
    {"jpngrl089", 0}, {"jpngrl093", 0}, {"jpngrl094", 0}, {"jpngrl102", 0}, {"jpngrl103", 0},
    {"jpngrl108", 0}, {"jpngrl109", 0}, {"jpngrl110", 0}, {"jpngrl111", 0}, {"jpngrl113", 0},
    {"jpngrl117", 0}, {"jpngrl120", 0}, {"jpngrl121", 0}, {"jpngrl122", 0}, {"jpngrl124", 0},
    {"jpngrl127", 0}, {"jpngrl131", 0}, {"jpngrl133", 0}, {"jpngrl134", 0}, {"jpngrl135", 0},
    {"jpngrl142", 0}, {"jpngrl147", 0}, {"jpngrl148", 0}, {"jpngrl149", 0}, {"jpngrl152", 0},
    {"jpngrl155", 0}, {"jpngrl156", 0}, {"jpngrl183", 0},
    // class 1: lively
    {"jpngrl001", 1}, {"jpngrl002", 1}, {"jpngrl003", 1}, {"jpngrl004", 1}, {"jpngrl005", 1},
    {"jpngrl006", 1}, {"jpngrl007", 1}, {"jpngrl009", 1}, {"jpngrl010", 1}, {"jpngrl011", 1},
    {"jpngrl013", 1}, {"jpngrl014", 1}, {"jpngrl015", 1}, {"jpngrl016", 1}, {"jpngrl017", 1},
    {"jpngrl018", 1}, {"jpngrl019", 1}, {"jpngrl020", 1}, {"jpngrl021", 1}, {"jpngrl022", 1},
    {"jpngrl023", 1}, {"jpngrl025", 1}, {"jpngrl026", 1}, {"jpngrl031", 1}, {"jpngrl032", 1},
    {"jpngrl033", 1}, {"jpngrl035", 1}, {"jpngrl036", 1}, {"jpngrl037", 1}, {"jpngrl038", 1},
    {"jpngrl041", 1}, {"jpngrl042", 1}, {"jpngrl048", 1}, {"jpngrl049", 1}, {"jpngrl050", 1},
    {"jpngrl054", 1}, {"jpngrl057", 1}, {"jpngrl058", 1}, {"jpngrl060", 1}, {"jpngrl062", 1},
    {"jpngrl063", 1}, {"jpngrl064", 1}, {"jpngrl065", 1}, {"jpngrl066", 1}, {"jpngrl068", 1},
    {"jpngrl069", 1}, {"jpngrl070", 1}, {"jpngrl071", 1}, {"jpngrl074", 1}, {"jpngrl075", 1},
    {"jpngrl076", 1}, {"jpngrl077", 1}, {"jpngrl082", 1}, {"jpngrl084", 1}, {"jpngrl085", 1},
    {"jpngrl086", 1}, {"jpngrl087", 1}, {"jpngrl088", 1}, {"jpngrl090", 1}, {"jpngrl091", 1},
    {"jpngrl092", 1}, {"jpngrl095", 1}, {"jpngrl096", 1}, {"jpngrl097", 1}, {"jpngrl098", 1},
    {"jpngrl099", 1}, {"jpngrl100", 1}, {"jpngrl101", 1}, {"jpngrl104", 1}, {"jpngrl105", 1},
    {"jpngrl106", 1}, {"jpngrl107", 1}, {"jpngrl112", 1}, {"jpngrl114", 1}, {"jpngrl115", 1},
    {"jpngrl116", 1}, {"jpngrl118", 1}, {"jpngrl119", 1}, {"jpngrl123", 1}, {"jpngrl125", 1},
    {"jpngrl126", 1}, {"jpngrl128", 1}, {"jpngrl129", 1}, {"jpngrl130", 1}, {"jpngrl132", 1},
    {"jpngrl136", 1}, {"jpngrl137", 1}, {"jpngrl138", 1}, {"jpngrl139", 1}, {"jpngrl140", 1},
    {"jpngrl141", 1}, {"jpngrl143", 1}, {"jpngrl144", 1}, {"jpngrl145", 1}, {"jpngrl146", 1},
    {"jpngrl150", 1}, {"jpngrl151", 1}, {"jpngrl153", 1}, {"jpngrl154", 1}, {"jpngrl157", 1},
    {"jpngrl158", 1},
}};
// clang-format on

constexpr SampleBank bank_a{bank_a_entries};
// Both banks have static storage, so the references returned below stay valid for the whole run
// and callers never own or free them.
constexpr SampleBank bank_b{bank_b_entries};

} // namespace

// Gives this bank whatever the date, for a caller that passes it to CatArmy's other constructor
// and needs the same cats on any day.
const SampleBank& SampleBank::use_bank_a() {
    return bank_a;
}

const SampleBank& SampleBank::use_bank_b() {
    return bank_b;
}

// Depends on its argument alone, so any day can be tried without touching the clock. Day 8 leaves
// 1 and gets bank B; days 7 and 30 leave 0 and 2 and get bank A. The day is not range-checked: 0
// simply falls to bank A.
const SampleBank& SampleBank::use_bank_for_day(int day_of_month) {
    return day_of_month % days_per_week == bank_b_day_remainder ? bank_b : bank_a;
}

// Reads the local date on each call, so the answer can change at midnight. An army asks once, in
// its default constructor, and keeps the bank it loaded then; one built the next day may get the
// other.
const SampleBank& SampleBank::use_bank_of_today() {
    return use_bank_for_day(sys::get_local_time().day_of_month);
}

} // namespace felinade
