// The host library itself: the loader against stand-in modules and the MIDI shorthands.
#include "host/vst2host/HostedEffect.h"

#include <gtest/gtest.h>

#include <array>

namespace {

using vst2host::HostedEffect;
using vst2host::LoadError;
using vst2host::ModuleLibrary;

TEST(LoaderTest, FindsMainWhenVstPluginMainIsMissing) {
    const ModuleLibrary library(FELINADE_E2E_FAKE_MAIN_ONLY);
    ASSERT_TRUE(library.is_open()) << library.get_error();
    // Without this check the test could pass through the usual name; a null here means that create
    // can only have found the module by falling back to `main`.
    EXPECT_EQ(library.find_symbol("VSTPluginMain"), nullptr);
    const auto created = HostedEffect::create(library);
    ASSERT_NE(created.effect, nullptr) << vst2host::describe(created.error);
    // The stand-in asked the version from inside its entry, with no effect yet.
    const auto calls = created.effect->get_calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_FALSE(calls[0].had_effect);
    EXPECT_TRUE(calls[0].on_owner_thread);
}

TEST(LoaderTest, RefusesWhatIsNotAVst2Module) {
    const struct {
        const char* path;
        LoadError error;
    } cases[] = {{FELINADE_E2E_FAKE_BAD_MAGIC, LoadError::bad_magic},
                 {FELINADE_E2E_FAKE_NO_ENTRY, LoadError::no_entry}};
    // Both modules open as ordinary libraries, so the refusal has to come from create, which must
    // tell a wrong magic number from a missing entry.
    for (const auto& c : cases) {
        const ModuleLibrary library(c.path);
        ASSERT_TRUE(library.is_open()) << library.get_error();
        const auto created = HostedEffect::create(library);
        EXPECT_EQ(created.effect, nullptr);
        EXPECT_EQ(created.error, c.error) << c.path;
    }
    // A version answer of 0 makes make_record return null before it fills in a record, so the
    // loader has nothing whose magic it could check and must report no_effect.
    vst2host::HostConfig too_old;
    too_old.version_answer = 0;
    const ModuleLibrary library(FELINADE_E2E_FAKE_MAIN_ONLY);
    EXPECT_EQ(HostedEffect::create(library, too_old).error, LoadError::no_effect);
}

TEST(LoaderTest, ReportsAFileThatCannotBeLoaded) {
    for (const char* path : {"/nonexistent/module.so", "relative-missing.so", ""}) {
        const ModuleLibrary library(path);
        EXPECT_FALSE(library.is_open()) << path;
        EXPECT_FALSE(library.get_error().empty());
        // Looking for the entry must stay possible after a failed open, and give null.
        EXPECT_EQ(library.find_entry(), nullptr);
    }
}

// Each event as status, two data bytes and its frame in the block.
std::vector<std::array<int, 4>> messages(vst2host::MidiEventList& list) {
    std::vector<std::array<int, 4>> out;
    const auto& events = list.use_events();
    for (int i = 0; i < events.num_events; ++i) {
        // The list holds pointers to the general event type; the type and size expectations below
        // vouch for reading each one as a MIDI event.
        const auto* e = reinterpret_cast<const plugkit::vst2::MidiEvent*>(events.events[i]);
        EXPECT_EQ(e->type, plugkit::vst2::midi_event_type);
        EXPECT_EQ(e->byte_size, 32);
        out.push_back({e->midi_data[0], e->midi_data[1], e->midi_data[2], e->delta_frames});
    }
    return out;
}

TEST(MidiEventListTest, ParameterNumberShorthandsExpandToTheirControllerSequences) {
    vst2host::MidiEventList list;
    // The arguments are frame, channel, number and value. 0x105 is 2 * 128 + 5, and 0x3FFF splits
    // into 127 and 127; channel 2 turns status 0xB0 into 0xB2.
    list.add_nrpn(3, 2, 0x105, 0x3FFF); // NRPN 261 = MSB 2, LSB 5
    // 1586 is 12 * 128 + 50, so the coarse data byte carries 12 semitones and the fine one 50
    // cents.
    list.add_rpn(4, 0, 0, 1586);        // 12.5 semitones of bend range
    const std::vector<std::array<int, 4>> expected{
        {0xB2, 99, 2, 3},  {0xB2, 98, 5, 3},  {0xB2, 6, 127, 3}, {0xB2, 38, 127, 3},
        {0xB0, 101, 0, 4}, {0xB0, 100, 0, 4}, {0xB0, 6, 12, 4},  {0xB0, 38, 50, 4}};
    // The comparison includes order, which matters to a receiver: controllers 99 and 98 (or 101
    // and 100) select the number that the data bytes in 6 and 38 then set.
    EXPECT_EQ(messages(list), expected);
}

TEST(MidiEventListTest, RawBytesSplitIntoChannelMessagesOrAreRefusedWhole) {
    const struct {
        std::vector<std::uint8_t> bytes;
        bool accepted;
        std::size_t messages;
    } cases[] = {
        {{0xB0, 7, 127}, true, 1},
        {{0x90, 60, 100, 0xC3, 5, 0xE0, 0, 64}, true, 3},
        {{0x90, 60}, false, 0},         // cut short
        {{60, 100}, false, 0},          // no status byte
        {{0xF0, 1, 2, 0xF7}, false, 0}, // system exclusive
        {{0xB0, 7, 200}, false, 0},     // data byte above 127
        {{}, false, 0},
    };
    // The longest accepted row shows that message length depends on the status: 0x90 and 0xE0 take
    // two data bytes and 0xC3 one, so 3 + 2 + 3 bytes make three messages.
    for (const auto& c : cases) {
        vst2host::MidiEventList list;
        EXPECT_EQ(list.add_bytes(0, c.bytes), c.accepted);
        // For a refused row the expected size is 0, so no part of it may stay in the list.
        EXPECT_EQ(list.size(), c.messages);
    }
}

} // namespace
