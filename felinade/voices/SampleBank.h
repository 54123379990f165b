#pragma once

#include <cstdint>
#include <span>

namespace felinade {

// One recording of a bank: its resource name (type "WAVE") and its class.
struct SampleBankEntry {
    const char* name;
    std::int32_t sample_class; // 0 calm ... 2 wild
};

// A fixed, ordered table of recordings. Entries of one class are contiguous and the classes
// appear in increasing order. The tables are constant data; nothing here allocates.
class SampleBank {
public:
    static constexpr std::int32_t max_nbr_classes = 3;

    // The cat bank: 93 recordings, 51 meows and kittens (class 0), 30 calls, quarrels and
    // caterwauls (class 1), 12 hissing, screaming and angry cats (class 2).
    static const SampleBank& use_bank_a();
    // The "jpngrl" bank: 159 recordings, 58 calm (class 0) then 101 lively (class 1).
    static const SampleBank& use_bank_b();
    // Bank B on days 1, 8, 15, 22 and 29 of the month (day % 7 == 1), bank A otherwise.
    static const SampleBank& use_bank_for_day(int day_of_month);
    // The bank of today's date in local time, read through sys::get_local_time().
    static const SampleBank& use_bank_of_today();

    std::span<const SampleBankEntry> get_entries() const { return _entries; }

    explicit constexpr SampleBank(std::span<const SampleBankEntry> entries) : _entries(entries) {}

private:
    std::span<const SampleBankEntry> _entries;
};

} // namespace felinade
