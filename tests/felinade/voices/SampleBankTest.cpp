/*
 * Checks the two fixed sample banks and the choice between them by day of the month. The table
 * test runs both banks through one list of expected class sizes and end entries, then reads single
 * positions. The calendar test installs a manual clock and compares the addresses of the banks,
 * not their contents.
 */
#include "felinade/voices/SampleBank.h"

#include "sys/ManualClock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <set>
#include <string>

namespace {

using felinade::SampleBank;

std::array<int, SampleBank::max_nbr_classes> class_counts(const SampleBank& bank) {
    std::array<int, SampleBank::max_nbr_classes> counts{};
    for (const auto& e : bank.get_entries()) {
        // Counting through at() makes a class outside the array, negative ones included, throw
        // instead of writing out of bounds.
        ++counts.at(static_cast<std::size_t>(e.sample_class));
    }
    return counts;
}

TEST(SampleBank, TablesHoldTheirClassesContiguouslyAndInOrder) {
    struct Case {
        const SampleBank& bank;
        std::array<int, 3> counts;
        const char* first;
        const char* last;
    };
    for (const Case& c : {Case{SampleBank::use_bank_a(), {51, 30, 12}, "casmews1_1", "Siamese"},
                          Case{SampleBank::use_bank_b(), {58, 101, 0}, "jpngrl008", "jpngrl158"}}) {
        const auto entries = c.bank.get_entries();
        EXPECT_EQ(class_counts(c.bank), c.counts);
        // Equal neighbours pass, so ascending order is enough to show that each class forms one
        // unbroken run.
        EXPECT_TRUE(std::is_sorted(entries.begin(), entries.end(), [](auto& a, auto& b) {
            return a.sample_class < b.sample_class;
        }));
        EXPECT_STREQ(entries.front().name, c.first);
        EXPECT_STREQ(entries.back().name, c.last);
        std::set<std::string> names;
        for (const auto& e : entries) {
            std::string lower = e.name;
            std::transform(lower.begin(), lower.end(), lower.begin(),
                           [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
            names.insert(lower);
        }
        EXPECT_EQ(names.size(), entries.size()) << "names are unique without regard to case";
    }
    // Spot checks of table order where the lists are not alphabetical.
    const auto a = SampleBank::use_bank_a().get_entries();
    EXPECT_STREQ(a[21].name, "purrtalk_1");
    EXPECT_STREQ(a[23].name, "kitten01_10");
    // Index 51 follows the 51 entries of class 0 and index 81 the 51 + 30 of the first two
    // classes, so both open a new class.
    EXPECT_STREQ(a[51].name, "aaarrrh");
    EXPECT_STREQ(a[81].name, "angrycat");
    const auto b = SampleBank::use_bank_b().get_entries();
    EXPECT_STREQ(b[57].name, "jpngrl183");
    EXPECT_STREQ(b[58].name, "jpngrl001");
}

TEST(SampleBank, SecondBankOnDaysOneEightFifteenTwentyTwoAndTwentyNine) {
    sys::ManualClock clock;
    sys::ScopedClock installed(clock);
    for (int day = 1; day <= 31; ++day) {
        // The date changes while the clock stays installed, so the bank has to be chosen anew at
        // each call.
        clock.set_local_time({10, 0, 0, day});
        const bool bank_b = day == 1 || day == 8 || day == 15 || day == 22 || day == 29;
        EXPECT_EQ(&SampleBank::use_bank_of_today(),
                  bank_b ? &SampleBank::use_bank_b() : &SampleBank::use_bank_a())
            << "day " << day;
    }
}

} // namespace
