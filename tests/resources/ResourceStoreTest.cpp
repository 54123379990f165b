/*
 * Checks the lookup of embedded resources by type and name, and that the embedded WAVE entries
 * match the recordings catalogue. The tests go through sys::get_resource for hits, misses and
 * repeated lookups, and walk the embedded tables directly to count entries and inspect their
 * names. make_wav_file serves as an independent source of the expected bytes. The tests share no
 * state and can run in any order.
 */
#include "sys/Resource.h"
#include "sys/ResourceTable.h"

#include "resources/recordings/Catalogue.h"
#include "resources/recordings/Recording.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

TEST(ResourceStore, NamesMatchWithoutRegardToCase) {
    const sys::ResourceBytes lower = sys::get_resource("WAVE", "siamese");
    ASSERT_TRUE(lower);
    // 44 bytes is the size of a WAV file with a plain header and no samples: 12 for RIFF, 24 for
    // fmt and 8 for the data header.
    EXPECT_GT(lower.size, 44u);
    for (const char* name : {"Siamese", "SIAMESE", "sIaMeSe"}) {
        const sys::ResourceBytes other = sys::get_resource("WAVE", name);
        // Compares addresses, not contents: each spelling must lead to the same stored entry.
        EXPECT_EQ(other.data, lower.data) << name;
        EXPECT_EQ(other.size, lower.size) << name;
    }
    // Here the type differs in case as well as the name.
    EXPECT_EQ(sys::get_resource("wave", "cat-meow").data,
              sys::get_resource("WAVE", "CAT-MEOW").data);
}

TEST(ResourceStore, MissingResourceWritesTheMessageAndAnswersEmpty) {
    struct Case {
        const char* type;
        const char* name;
        const char* message;
    };
    const Case cases[] = {
        {"WAVE", "nocat",
         "sys::get_resource: Error: couldn't load ressource. Name : nocat, Type : WAVE\n"},
        // A name that exists under another type is not found.
        {"APIC", "meow",
         "sys::get_resource: Error: couldn't load ressource. Name : meow, Type : APIC\n"},
        // A prefix or an extension of an existing name is another name.
        {"WAVE", "meo",
         "sys::get_resource: Error: couldn't load ressource. Name : meo, Type : WAVE\n"},
        {"WAVE", "meow88",
         "sys::get_resource: Error: couldn't load ressource. Name : meow88, Type : WAVE\n"},
        {"WAVE", nullptr,
         "sys::get_resource: Error: couldn't load ressource. Name : , Type : WAVE\n"},
    };
    for (const Case& c : cases) {
        // Captured afresh for each case, so the text must be exactly one message, with nothing
        // left from the case before.
        testing::internal::CaptureStderr();
        const sys::ResourceBytes r = sys::get_resource(c.type, c.name);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.message);
        EXPECT_FALSE(r);
        EXPECT_EQ(r.size, 0u);
    }
}

TEST(ResourceStore, CarriesExactlyTheRecordingsAsWaveResources) {
    std::set<std::string> wave_names;
    std::size_t wave_count = 0;
    for (const sys::EmbeddedResourceTable* table : sys::get_embedded_resource_tables()) {
        for (std::size_t i = 0; i < table->count; ++i) {
            const sys::EmbeddedResource& r = table->entries[i];
            const std::string name(r.name);
            // The catalogue spells names in its own case, and the lookups further down rely on
            // case being ignored.
            EXPECT_EQ(name.find_first_of("abcdefghijklmnopqrstuvwxyz"), std::string::npos)
                << name << ": resources carry upper-case names";
            if (std::string(r.type) == "WAVE") {
                ++wave_count;
                wave_names.insert(name);
            }
        }
    }
    EXPECT_EQ(wave_count, 252u);
    // The count alone would accept a repeated name; a set of the same size shows that the names
    // are distinct.
    EXPECT_EQ(wave_names.size(), 252u) << "names repeat";
    for (const auto& entry : resources::recordings::get_catalogue()) {
        const std::string name(entry.name);
        EXPECT_TRUE(sys::get_resource("WAVE", name.c_str())) << name;
    }
}

// A lookup answers the named recording's own bytes, and they stay as they were while other
// lookups come and go: no shared scratch buffer, no neighbouring entry.
TEST(ResourceStore, LookupAnswersTheSameBytesEveryTime) {
    const auto catalogue = resources::recordings::get_catalogue();
    const std::string name = "jpngrl183";
    const auto entry = std::find_if(catalogue.begin(), catalogue.end(),
                                    [&](const auto& e) { return e.name == name; });
    ASSERT_NE(entry, catalogue.end());
    const std::vector<std::uint8_t> expected = resources::recordings::make_wav_file(*entry);

    const sys::ResourceBytes first = sys::get_resource("WAVE", name.c_str());
    ASSERT_TRUE(first);
    // A copy taken before the other lookups, so that the memory behind first can be compared with
    // its earlier contents at the end.
    const std::vector<std::uint8_t> first_bytes(first.data, first.data + first.size);
    EXPECT_EQ(first_bytes, expected) << name;
    for (const auto& other : catalogue) {
        ASSERT_TRUE(sys::get_resource("WAVE", std::string(other.name).c_str())) << other.name;
    }
    const sys::ResourceBytes again = sys::get_resource("WAVE", name.c_str());
    ASSERT_TRUE(again);
    // Two different checks: a new lookup still gives the expected bytes, and the pointer from the
    // first lookup still shows what it showed then.
    EXPECT_EQ(std::vector<std::uint8_t>(again.data, again.data + again.size), expected) << name;
    EXPECT_EQ(std::vector<std::uint8_t>(first.data, first.data + first.size), first_bytes)
        << "the first answer's bytes changed under later lookups";
}

} // namespace
