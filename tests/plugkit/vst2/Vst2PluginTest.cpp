#include "Vst2TestRig.h"

#include "plugkit/midi/MidiMgr.h"
#include "plugkit/midi/MidiOutInterface.h"
#include "plugkit/vst2/Vst2ModuleAssembly.h"
#include "plugkit/vst2/Vst2PlatformPlugin.h"
#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>

namespace {

using namespace test_support;
using plugkit::vst2::EffectRecord;
using plugkit::vst2::ParameterProperties;
using plugkit::vst2::PinProperties;
using Bytes = std::vector<std::uint8_t>;

constexpr float nan_value = std::numeric_limits<float>::quiet_NaN();

// Big-endian edits of chunk bytes, bounds-checked.
void put_be(Bytes& bytes, std::size_t pos, std::uint32_t value, int nbr_bytes = 4) {
    // The highest byte goes first. For value 64 in two bytes, i = 0 shifts by 8 and stores 0, then
    // i = 1 shifts by 0 and stores 64. A position past the end throws from at() instead of writing
    // outside the chunk.
    for (int i = 0; i < nbr_bytes; ++i) {
        bytes.at(pos + static_cast<std::size_t>(i)) =
            static_cast<std::uint8_t>(value >> (8 * (nbr_bytes - 1 - i)));
    }
}

// Copies the bit pattern rather than converting the number: 0.5f is 0x3F000000 and is stored as
// the bytes 3F 00 00 00.
void put_f32(Bytes& bytes, std::size_t pos, float value) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    put_be(bytes, pos, bits);
}

// The inverse of put_f32: each step moves the bytes read so far up by eight bits, so the first
// byte ends as the highest one.
float get_f32(const Bytes& bytes, std::size_t pos) {
    std::uint32_t bits = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        bits = (bits << 8) | bytes.at(pos + i);
    }
    float value;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

// A null configure is allowed and leaves the DSP object as the rig makes it, which is how tests
// ask for MIDI alone.
RigOptions with(std::function<void(StandInDsp&)> configure, bool midi = false) {
    RigOptions options;
    options.configure = std::move(configure);
    options.with_midi = midi;
    return options;
}

// The buffer starts zeroed, so a request that writes nothing yields an empty string rather than
// leftover bytes.
std::string text_of(Rig& rig, EffOp op, std::int32_t index = 0) {
    char text[256] = {};
    rig.dispatch(op, index, 0, text);
    return text;
}

// ---------------------------------------------------------------- the record

TEST(Vst2Record, ReportsIdentityCountsAndFlags) {
    Rig rig;
    const EffectRecord& e = *rig.effect;
    EXPECT_EQ(e.magic, 0x56737450);
    EXPECT_EQ(e.unique_id, 0x466C6E64);
    EXPECT_EQ(e.num_programs, 1);
    EXPECT_EQ(e.num_params, 6);
    EXPECT_EQ(e.num_inputs, 2);
    EXPECT_EQ(e.num_outputs, 2);
    EXPECT_EQ(e.flags, plugkit::vst2::effect_flag::can_replacing); // no chunks, not a synth
    EXPECT_EQ(e.version, 1);
    // Building the plug-in alone must cause exactly one initialisation, one restore and one
    // default state of the editor object, since no request has been sent yet.
    EXPECT_EQ(rig.dsp->init_calls, 1);
    EXPECT_EQ(rig.dsp->restore_calls, 1);
    EXPECT_EQ(rig.gui->default_state_calls, 1);
}

TEST(Vst2Record, HiddenParametersAreNotCounted) {
    Rig rig(with([](StandInDsp& d) { d.info_double["hide_parameters"] = 1.0; }));
    // The DSP object still has its six parameters; the record just announces none of them to the
    // host.
    EXPECT_EQ(rig.effect->num_params, 0);
}

TEST(Vst2Record, CategoryTextInAnyLetterCase) {
    struct Case {
        const char* text;
        plugkit::vst2::PlugCategory category;
        bool synth;
    };
    using plugkit::vst2::PlugCategory;
    // An empty text counts as an effect, a text that matches nothing gives unknown, and in this
    // table Instrument alone also sets the synth flag in the record.
    const Case cases[] = {
        {"", PlugCategory::effect, false},           {"Effect", PlugCategory::effect, false},
        {"HYBRID", PlugCategory::effect, false},     {"Instrument", PlugCategory::synth, true},
        {"analyser", PlugCategory::analysis, false}, {"mastering", PlugCategory::unknown, false}};
    for (const auto& c : cases) {
        const std::string text = c.text;
        Rig rig(with([&text](StandInDsp& d) { d.info_string["plugin_category"] = text; }));
        EXPECT_EQ(rig.dispatch(EffOp::get_plug_category), static_cast<std::intptr_t>(c.category))
            << c.text;
        EXPECT_EQ((rig.effect->flags & plugkit::vst2::effect_flag::is_synth) != 0, c.synth)
            << c.text;
    }
}

TEST(Vst2Record, ForcedChunkStorageIsAnnounced) {
    Rig rig(with([](StandInDsp& d) { d.info_double["force_chunk_storage"] = 1.0; }));
    // Without the option this flag is absent, as the exact comparison of the flags in the first
    // record test shows.
    EXPECT_NE(rig.effect->flags & plugkit::vst2::effect_flag::program_chunks, 0);
}

// ---------------------------------------------------------------- identity requests

TEST(Vst2Identity, NamesVersionsAndAbilities) {
    Rig rig;
    EXPECT_EQ(rig.dispatch(EffOp::get_vendor_version), 274);
    EXPECT_EQ(text_of(rig, EffOp::get_product_string), "Quarnix Felinade 1.12");
    EXPECT_EQ(text_of(rig, EffOp::get_vendor_string), "Quarnix");
    EXPECT_EQ(text_of(rig, EffOp::get_effect_name), "Felinade");
    EXPECT_EQ(rig.dispatch(EffOp::get_vst_version), 2200);
    EXPECT_EQ(rig.dispatch(EffOp::idle), 1);
    EXPECT_EQ(rig.dispatch(EffOp::identify), 0x4E764566);
    EXPECT_EQ(rig.dispatch(EffOp::connect_input), 1);
    EXPECT_EQ(rig.dispatch(EffOp::get_current_midi_program), -1);
    EXPECT_EQ(rig.dispatch(EffOp::begin_set_program), 0);
    EXPECT_EQ(rig.dispatch(EffOp::get_tail_size), 0);
    EXPECT_EQ(rig.dispatch(EffOp::get_num_program_categories), 1);
    EXPECT_EQ(rig.dispatch(static_cast<EffOp>(77)), 0); // beyond effEndSetProgram
}

// The limit applies to the answer: a name of 40 characters comes back as its first 30. When a
// display name is set, it is returned in place of the plug-in's name.
TEST(Vst2Identity, EffectNameIsCutTo30Characters) {
    const std::string long_name(40, 'n');
    Rig rig(with([&](StandInDsp& d) { d.info_string["plugin_name"] = long_name; }));
    EXPECT_EQ(text_of(rig, EffOp::get_effect_name), long_name.substr(0, 30));

    Rig shown(with([](StandInDsp& d) { d.info_string["plugin_name_display"] = "Shown"; }));
    EXPECT_EQ(text_of(shown, EffOp::get_effect_name), "Shown");
}

TEST(Vst2Identity, CanDoAnswers) {
    Rig plain;
    Rig midi(with(nullptr, true));
    struct Case {
        const char* text;
        std::intptr_t without_midi;
        std::intptr_t with_midi;
    };
    // By the VST 2 convention 1 means yes, -1 means no and 0 means not known. The match is
    // case-sensitive, so SendVstMidiEvent with a capital S counts as an unknown text.
    const Case cases[] = {{"sendVstMidiEvent", -1, 1},
                          {"sendVstEvents", -1, 1},
                          {"receiveVstMidiEvent", -1, 1},
                          {"receiveVstEvents", -1, 1},
                          {"receiveVstTimeInfo", 1, 1},
                          {"SendVstMidiEvent", 0, 0},
                          {"bypass", 0, 0}};
    for (const auto& c : cases) {
        // The dispatcher takes a pointer to non-const data, so the literal is copied into a
        // writable buffer first.
        char text[64];
        std::strcpy(text, c.text);
        EXPECT_EQ(plain.dispatch(EffOp::can_do, 0, 0, text), c.without_midi) << c.text;
        EXPECT_EQ(midi.dispatch(EffOp::can_do, 0, 0, text), c.with_midi) << c.text;
    }
}

TEST(Vst2Identity, RequestsWithANullPointerAnswerTheirNeutralValue) {
    Rig rig;
    for (const EffOp op :
         {EffOp::get_effect_name, EffOp::get_product_string, EffOp::can_do, EffOp::get_chunk,
          EffOp::set_chunk, EffOp::get_program_name_indexed, EffOp::get_input_properties,
          EffOp::get_parameter_properties, EffOp::get_program_name, EffOp::set_program_name,
          EffOp::get_param_name, EffOp::edit_get_rect}) {
        EXPECT_EQ(rig.dispatch(op, 0, 0, nullptr), 0) << static_cast<int>(op);
    }
    EXPECT_EQ(rig.dispatch(EffOp::string_to_parameter, 0, 0, nullptr), 1); // conversion offered
    EXPECT_EQ(rig.dispatch(EffOp::process_events, 0, 0, nullptr), 1); // always 1, as documented
    // Even a call without an effect record must return 0, because there is then no plug-in to look
    // up.
    EXPECT_EQ(rig.effect->dispatcher(nullptr, 0, 0, 0, nullptr, 0.0f), 0);
}

// ---------------------------------------------------------------- parameters

TEST(Vst2Parameters, HostValuesAreClampedAndNaNBecomesTheDefault) {
    Rig rig;
    struct Case {
        float in;
        float out;
    };
    // Values outside 0 to 1 go to the nearer limit. NaN has no nearer limit and takes the
    // parameter's default, here 0.5.
    const Case cases[] = {
        {0.25f, 0.25f}, {2.0f, 1.0f}, {-3.0f, 0.0f}, {nan_value, 0.5f}, {-0.0f, 0.0f}};
    for (const auto& c : cases) {
        rig.set_parameter(1, c.in); // Bof, default 0.5
        EXPECT_EQ(rig.get_parameter(1), c.out) << c.in;
        EXPECT_EQ(rig.dsp->params[1]->nat, c.out);
        // Negative zero compares equal to zero, so the checks above cannot tell them apart; the
        // sign bit can.
        EXPECT_FALSE(std::signbit(rig.get_parameter(1))) << c.in;
    }
    // With six parameters 5 is the last index. Sets at 6 and -1 are ignored, and a read at 6 gives
    // 0.
    rig.set_parameter(6, 0.5f);
    rig.set_parameter(-1, 0.5f);
    EXPECT_EQ(rig.get_parameter(6), 0.0f);
    EXPECT_EQ(rig.host.count(HostOp::automate), 0u); // the host is not told back
}

TEST(Vst2Parameters, TextsOfTheParameterAtTheInternalIndex) {
    Rig rig;
    rig.set_parameter(0, 0.5f);
    EXPECT_EQ(text_of(rig, EffOp::get_param_name, 0), "Tempo");
    // The stored value is normalised and the text shows the natural one: half of Tempo's range of
    // 240 is 120.
    EXPECT_EQ(text_of(rig, EffOp::get_param_display, 0), "120.00");
    EXPECT_EQ(text_of(rig, EffOp::get_param_label, 0), "u");
    // A buffer with known text shows that an index out of range writes nothing at all, which the
    // empty result of text_of could not tell from an empty answer.
    char untouched[8] = "keep";
    rig.dispatch(EffOp::get_param_name, 6, 0, untouched);
    EXPECT_STREQ(untouched, "keep");
}

TEST(Vst2Parameters, StringToParameter) {
    Rig rig;
    // Building the rig has already updated the parameter, so the test compares with this count
    // instead of a fixed number.
    const int updates = rig.dsp->params[0]->updates;
    char good[] = "60";
    char bad[] = "sixty";
    EXPECT_EQ(rig.dispatch(EffOp::string_to_parameter, 0, 0, good), 1);
    // The text holds a natural value, and 60 of 240 gives 0.25. A text that is no number answers 0
    // and leaves this value in place.
    EXPECT_FLOAT_EQ(rig.get_parameter(0), 0.25f);
    EXPECT_EQ(rig.dispatch(EffOp::string_to_parameter, 0, 0, bad), 0);
    EXPECT_FLOAT_EQ(rig.get_parameter(0), 0.25f);
    EXPECT_EQ(rig.dispatch(EffOp::string_to_parameter, 6, 0, good), 0);
    // Of the three requests just the first may reach the parameter; the bad text and the bad index
    // must not cause an update.
    EXPECT_EQ(rig.dsp->params[0]->updates, updates + 1);
}

TEST(Vst2Parameters, AutomationLevelLimitFollowsTheHostOnResume) {
    // Levels: Tempo 0, the five others 2.
    struct Case {
        std::intptr_t host_max;
        bool tempo;
        bool others;
    };
    // The host's number limits how many parameters are offered, by whole levels. With 3, level 0
    // fits with its one parameter, but taking in level 2 would make six. With 6 all fit exactly,
    // and 0 sets no limit.
    const Case cases[] = {{0, true, true}, {3, true, false}, {6, true, true}, {100, true, true}};
    for (const auto& c : cases) {
        Rig rig;
        rig.host.automatable_params = c.host_max;
        // Value 1 resumes the plug-in. The host's number has to be in place before this, as the
        // limit is worked out here.
        rig.dispatch(EffOp::mains_changed, 0, 1);
        EXPECT_EQ(rig.dispatch(EffOp::can_be_automated, 0), c.tempo ? 1 : 0) << c.host_max;
        EXPECT_EQ(rig.dispatch(EffOp::can_be_automated, 1), c.others ? 1 : 0) << c.host_max;
        // An index that belongs to no parameter is answered with 1, whatever the limit is.
        EXPECT_EQ(rig.dispatch(EffOp::can_be_automated, 6), 1);
        EXPECT_EQ(rig.dispatch(EffOp::can_be_automated, -1), 1);
    }
}

TEST(Vst2Parameters, ParameterProperties) {
    std::vector<ParamDef> defs = effect_like_params();
    defs[0] = {"A long parameter name", 240.0, 1, 0, 120.0}; // whole numbers 0 .. 240
    Rig rig({}, defs);
    ParameterProperties props;
    // Filling the record with a pattern reveals fields the request does not write: step_float and
    // the reserved bytes must come back as zero, not as 0x5A.
    std::memset(&props, 0x5A, sizeof(props));
    ASSERT_EQ(rig.dispatch(EffOp::get_parameter_properties, 0, 0, &props), 1);
    EXPECT_STREQ(props.label, "A long parameter name");
    // The short label is cut to seven characters, the last of them a space.
    EXPECT_STREQ(props.short_label, "A long ");
    EXPECT_EQ(props.flags, plugkit::vst2::param_flag::uses_integer_min_max);
    EXPECT_EQ(props.min_integer, 0);
    EXPECT_EQ(props.max_integer, 240);
    EXPECT_EQ(props.step_float, 0.0f);
    EXPECT_EQ(props.future[15], 0);

    ASSERT_EQ(rig.dispatch(EffOp::get_parameter_properties, 3, 0, &props), 1); // 0 .. 1
    // The same record is used again, so an exact match also shows that the integer flag of the
    // previous answer is gone. A whole-number range of 0 to 1 makes a switch.
    EXPECT_EQ(props.flags, plugkit::vst2::param_flag::is_switch);
    ASSERT_EQ(rig.dispatch(EffOp::get_parameter_properties, 1, 0, &props), 1);
    EXPECT_EQ(props.flags, plugkit::vst2::param_flag::can_ramp);
    EXPECT_EQ(rig.dispatch(EffOp::get_parameter_properties, 6, 0, &props), 0);
}

TEST(Vst2Pins, InputAndOutputProperties) {
    Rig rig;
    PinProperties props{};
    ASSERT_EQ(rig.dispatch(EffOp::get_input_properties, 1, 0, &props), 1);
    EXPECT_EQ(props.flags, 3);
    EXPECT_STREQ(props.label, "In R");
    ASSERT_EQ(rig.dispatch(EffOp::get_output_properties, 0, 0, &props), 1);
    EXPECT_STREQ(props.label, "Out L");
    // The plug-in has two inputs, so index 2 is the first that does not exist and is answered with
    // 0.
    EXPECT_EQ(rig.dispatch(EffOp::get_input_properties, 2, 0, &props), 0);
    EXPECT_EQ(rig.plugin->get_out_channel(0, 1), 1);
    EXPECT_EQ(rig.plugin->get_in_channel(1, 0), -1);
}

// ---------------------------------------------------------------- programs and chunks

Bytes fresh_bank_chunk() {
    // The bank header takes 8 bytes: one program, and 100 bytes for each record. The record then
    // holds a 4-byte tag, name size 64, value count 6, four zero bytes, the name from 20 to 83 and
    // six 4-byte floats from 84. That makes 8 + 12 + 64 + 24 = 108. The zero fill also ends the
    // name.
    Bytes bytes(108, 0);
    put_be(bytes, 0, 1);
    put_be(bytes, 4, 100);
    put_be(bytes, 12, 64, 2);
    put_be(bytes, 14, 6, 2);
    const std::string name = "Default";
    std::copy(name.begin(), name.end(), bytes.begin() + 20);
    return bytes;
}

TEST(Vst2Chunk, FreshBankChunkIs108Bytes) {
    Rig rig;
    EXPECT_EQ(rig.get_chunk(false), fresh_bank_chunk());
    EXPECT_EQ(rig.get_parameter(0), 0.0f); // program 0 loaded over the DSP defaults
}

TEST(Vst2Chunk, PresetChunkHoldsTheDspObjectsCurrentNameAndValues) {
    Rig rig;
    // Both fields are written straight into the DSP object, so the program in the bank does not
    // know of them. A preset that shows them must have been taken from the object at the time of
    // the request.
    rig.dsp->program_name = "Live name";
    rig.dsp->params[2]->norm = 0.75f; // changed behind the bank's back
    const Bytes preset = rig.get_chunk(true);
    // A preset is one program record without the 8-byte bank header: 108 - 8 = 100.
    ASSERT_EQ(preset.size(), 100u);
    EXPECT_STREQ(reinterpret_cast<const char*>(preset.data() + 12), "Live name");
    // Inside a record the name starts at 12 and the values at 76, four bytes each, so value 2 is
    // at 76 + 8.
    EXPECT_EQ(get_f32(preset, 76 + 8), 0.75f);
}

TEST(Vst2Chunk, AcceptedChunkLoadsTheCurrentProgramWithValuesInRange) {
    Rig rig;
    Bytes chunk = fresh_bank_chunk();
    // In a bank the values of program 0 start at 8 + 76, so these three edits reach parameters 1,
    // 2 and 3. They load as 0.5, as 7.0 limited to 1.0, and as the default in place of NaN.
    put_f32(chunk, 8 + 76 + 4, 0.5f);
    put_f32(chunk, 8 + 76 + 8, 7.0f);
    put_f32(chunk, 8 + 76 + 12, nan_value);
    const std::string name = "Restored";
    std::copy(name.begin(), name.end(), chunk.begin() + 20);
    ASSERT_EQ(rig.set_chunk(chunk, false), 1);
    EXPECT_EQ(rig.get_parameter(1), 0.5f);
    EXPECT_EQ(rig.get_parameter(2), 1.0f);
    EXPECT_EQ(rig.get_parameter(3), rig.dsp->params[3]->norm_default);
    EXPECT_EQ(rig.dsp->program_name, "Restored");
    EXPECT_EQ(text_of(rig, EffOp::get_program_name), "Restored");

    // The same through a preset chunk.
    Bytes preset(chunk.begin() + 8, chunk.end());
    // The preset lacks the bank header, so value 1 is now at 76 + 4, eight bytes earlier than in
    // the bank.
    put_f32(preset, 76 + 4, 0.125f);
    ASSERT_EQ(rig.set_chunk(preset, true), 1);
    EXPECT_EQ(rig.get_parameter(1), 0.125f);
}

TEST(Vst2Chunk, RejectedChunksAnswer0AndChangeNothing) {
    Rig rig;
    // A value that is neither the default nor the loaded 0 makes a rejected chunk visible if it
    // resets anything.
    rig.set_parameter(1, 0.3f);
    const Bytes before = rig.get_chunk(false);
    const Bytes good = fresh_bank_chunk();
    const std::vector<Bytes> bad = {
        Bytes(good.begin(), good.begin() + 50),                              // truncated
        Bytes{0, 0, 0, 0, 0, 0, 0, 100},                                     // N = 0
        Bytes{0, 0, 0, 1, 0, 0, 0, 12, 0, 0, 0, 0, 0, 64, 0, 6, 0, 0, 0, 0}, // S too small
        {},
    };
    // The same bytes are offered as a bank and as a preset, and both paths must refuse them before
    // any state changes.
    for (const auto& chunk : bad) {
        EXPECT_EQ(rig.set_chunk(chunk, false), 0);
        EXPECT_EQ(rig.set_chunk(chunk, true), 0);
    }
    // The bytes are good but the size passed as the value is negative, so the request must be
    // refused on the size alone.
    EXPECT_EQ(rig.dispatch(EffOp::set_chunk, 0, -5, const_cast<std::uint8_t*>(good.data())), 0);
    EXPECT_EQ(rig.get_chunk(false), before);
    EXPECT_FLOAT_EQ(rig.get_parameter(1), 0.3f);
}

TEST(Vst2Chunk, ABankWithFewerProgramsFallsBackToProgram0) {
    RigOptions options;
    options.nbr_programs = 3;
    Rig rig(options);
    // Program 2 is the last of three. The chunk loaded next holds a single program, so this index
    // would point past the end of the new bank.
    rig.dispatch(EffOp::set_program, 0, 2);
    ASSERT_EQ(rig.dispatch(EffOp::get_program), 2);
    ASSERT_EQ(rig.set_chunk(fresh_bank_chunk(), false), 1);
    EXPECT_EQ(rig.dispatch(EffOp::get_program), 0);
    // The program count in the effect record has to follow the loaded bank, from 3 down to 1,
    // because the host reads it there.
    EXPECT_EQ(rig.effect->num_programs, 1);
}

TEST(Vst2Programs, ProgramRequests) {
    RigOptions options;
    options.nbr_programs = 2;
    Rig rig(options);
    char name[] = "A name longer than twenty-two characters";
    rig.dispatch(EffOp::set_program_name, 0, 0, name);
    EXPECT_EQ(rig.dsp->program_name, name);
    // The name is kept whole, and the cut to 22 characters is made for this answer alone: the
    // indexed request below returns all 40 characters.
    EXPECT_EQ(text_of(rig, EffOp::get_program_name), std::string(name).substr(0, 22));
    EXPECT_EQ(text_of(rig, EffOp::get_program_name_indexed, 0), name);
    char text[64];
    // With two programs the valid indices are 0 and 1, so 2 is refused.
    EXPECT_EQ(rig.dispatch(EffOp::get_program_name_indexed, 2, 0, text), 0);

    rig.dispatch(EffOp::set_program, 0, 5); // out of range: ignored
    EXPECT_EQ(rig.dispatch(EffOp::get_program), 0);
}

TEST(Vst2Programs, CopyProgramKeepsTheDestinationsTagAndFollowsLiveValues) {
    RigOptions options;
    options.nbr_programs = 2;
    Rig rig(options);
    Bytes bank = rig.get_chunk(false);
    // Skips the 8-byte header and the 100-byte record of program 0; the tag is the first field of
    // the next record.
    put_be(bank, 8 + 100, 7); // tag of program 1
    ASSERT_EQ(rig.set_chunk(bank, false), 1);

    rig.set_parameter(4, 0.625f); // mirrored into the current program
    // The index names the destination, and the source is the current program, 0. The copy brings
    // over name and values but leaves the tag 7, and a destination of 2 is refused.
    EXPECT_EQ(rig.dispatch(EffOp::copy_program, 1), 1);
    EXPECT_EQ(rig.dispatch(EffOp::copy_program, 2), 0);
    const auto copy = rig.plugin->get_program_copy(1);
    EXPECT_EQ(copy.get_tag(), 7u);
    EXPECT_EQ(copy.use_values()[4], 0.625f);

    // Loading the copy sets the live parameter again, so the value must really be in program 1 and
    // not just in the copy read above.
    rig.dispatch(EffOp::set_program, 0, 1);
    EXPECT_EQ(rig.get_parameter(4), 0.625f);
}

TEST(Vst2Chunk, TheDspObjectsSerializerOwnsTheBankChunk) {
    // Writes three bytes; reads by setting the Bof parameter to its first byte / 255.
    struct Serializer : basic::SerializableInterface {
        std::int32_t read(const std::uint8_t* data) override {
            // The interface passes no size, so this reader touches just the first byte, the one
            // byte that both chunks below have. The negative answer becomes a 0 to the host.
            if (data[0] == 0xFF) {
                return -1;
            }
            // Sets the DSP object's value directly and so bypasses the bank, which the adapter
            // must then bring up to date itself.
            dsp->params[1]->norm = static_cast<float>(data[0]) / 255.0f;
            return 0;
        }
        std::int32_t write(std::uint8_t* data) const override {
            data[0] = 1;
            data[1] = 2;
            data[2] = 3;
            return 0;
        }
        std::size_t get_size() const override { return 3; }
        StandInDsp* dsp = nullptr;
    };
    // Declared before the rig so that it outlives the DSP object, which keeps a plain pointer to
    // it.
    Serializer serializer;
    Rig rig;
    serializer.dsp = rig.dsp;
    rig.dsp->serializer = &serializer;
    EXPECT_EQ(rig.get_chunk(false), (Bytes{1, 2, 3}));
    EXPECT_EQ(rig.get_chunk(true).size(), 100u); // a preset stays a program record

    EXPECT_EQ(rig.set_chunk({0xFF}, false), 0);
    // The byte 51 stands for 51 / 255 = 0.2. It must be found both in the current program and in
    // the parameter.
    ASSERT_EQ(rig.set_chunk({51}, false), 1);
    // The current program was refreshed from the DSP object, then loaded.
    EXPECT_FLOAT_EQ(rig.plugin->get_program_copy(0).use_values()[1], 0.2f);
    EXPECT_FLOAT_EQ(rig.get_parameter(1), 0.2f);
}

TEST(Vst2Chunk, SuspendReleasesTheChunkMemory) {
    Rig rig;
    void* data = nullptr;
    ASSERT_EQ(rig.dispatch(EffOp::get_chunk, 0, 0, &data), 108);
    // Value 0 suspends the plug-in, which frees the chunk handed out above and also resets the DSP
    // object. The pointer in data must not be used after this.
    rig.dispatch(EffOp::mains_changed, 0, 0);
    // Under the address sanitizer, reading data now would be reported; the next request
    // hands out fresh memory.
    EXPECT_EQ(rig.get_chunk(false).size(), 108u);
    EXPECT_GE(rig.dsp->resets, 1);
}

// ---------------------------------------------------------------- processing

class Vst2Processing : public ::testing::Test {
protected:
    // Calls the plug-in through the function pointers of the record, as a host does. The buffers
    // hold 64 frames, so a larger count would run past them.
    void run_block(int frames = 64, bool replacing = true) {
        std::vector<float*> in = {_in[0].data(), _in[1].data()};
        std::vector<float*> out = {_out[0].data(), _out[1].data()};
        auto fn = replacing ? rig.effect->process_replacing : rig.effect->process;
        fn(rig.effect, in.data(), out.data(), frames);
    }

    Rig rig;
    std::vector<float> _in[2] = {std::vector<float>(64, 0.5f), std::vector<float>(64, 0.25f)};
    // The outputs start at 1.0 rather than 0, so that output left alone, silenced, replaced or
    // added to can be told apart.
    std::vector<float> _out[2] = {std::vector<float>(64, 1.0f), std::vector<float>(64, 1.0f)};
};

// The tempo rules themselves are the core's (HostTempoPass); here only the wiring: each block
// asks the host's time info.
TEST_F(Vst2Processing, EachBlockPassesTheHostsTempo) {
    rig.host_dsp.tempo = 121.0;
    run_block();
    // The second block reports an invalid tempo, so the 200 must not be passed on: there are two
    // blocks but one tempo call, with 121.
    rig.host_dsp.tempo_valid = false;
    rig.host_dsp.tempo = 200.0;
    run_block(64, false);
    EXPECT_EQ(rig.dsp->tempo_calls, 1);
    EXPECT_EQ(rig.dsp->last_tempo, 121.0f);
    EXPECT_EQ(rig.dsp->blocks, 2);
}

TEST_F(Vst2Processing, BankIsPendingOnEveryBlockAndOutputsAreWritten) {
    run_block();
    run_block(64, false);
    EXPECT_EQ(rig.dsp->bank_changes, 2);
    EXPECT_EQ(_out[0][0], 1.0f + 1.0f); // replaced by 2 × 0.5, then 1.0 added
    EXPECT_EQ(_out[1][63], 0.5f + 0.5f);
}

TEST_F(Vst2Processing, MissingBuffersGiveSilenceAndNeverReachTheEffect) {
    // One missing input is enough to skip the effect, even though the other is there. The outputs
    // exist and are cleared, so the host does not hear the 1.0 they held.
    std::vector<float*> in = {_in[0].data(), nullptr};
    std::vector<float*> out = {_out[0].data(), _out[1].data()};
    rig.effect->process_replacing(rig.effect, in.data(), out.data(), 64);
    EXPECT_EQ(_out[0][10], 0.0f);
    rig.effect->process_replacing(rig.effect, nullptr, nullptr, 64);
    // A block of zero or of negative length must return without running the effect, which the
    // block count of 0 at the end confirms.
    run_block(0);
    run_block(-1);
    EXPECT_EQ(rig.dsp->blocks, 0);
}

TEST(Vst2Midi, HostMidiEventsSetParametersAtMidiPriority) {
    Rig rig(with(nullptr, true));
    ASSERT_NE(rig.plugin->use_midi_mgr(), nullptr);
    ASSERT_EQ(rig.plugin->use_midi_mgr()->bind(2, 7, 0), 0); // CC 7 -> Gauloises
    plugkit::vst2::MidiEvent cc{};
    cc.type = plugkit::vst2::midi_event_type;
    cc.byte_size = sizeof(cc);
    // Status byte 0xB0 is a control change on the first MIDI channel, followed by the controller
    // number and its value.
    cc.midi_data[0] = 0xB0;
    cc.midi_data[1] = 7;
    cc.midi_data[2] = 127;
    plugkit::vst2::Events events{};
    events.num_events = 1;
    events.events[0] = reinterpret_cast<plugkit::vst2::Event*>(&cc);
    EXPECT_EQ(rig.dispatch(EffOp::process_events, 0, 0, &events), 1);
    // The value fills the upper seven of 14 bits and leaves the lower ones zero: 127 × 128 = 16256
    // of 16383, about 0.992. Full travel of a 7-bit controller therefore stays just below 1.
    EXPECT_FLOAT_EQ(rig.get_parameter(2), 127.0f * 128.0f / 16383.0f); // 7 bits read as 14
    ASSERT_FALSE(rig.gui->changes.empty());
    EXPECT_EQ(rig.gui->changes.back().priority, plugkit::priority::midi);
    EXPECT_EQ(rig.host.count(HostOp::automate), 0u); // not reported back

    rig.dispatch(EffOp::mains_changed, 0, 1);
    EXPECT_EQ(rig.host.count(HostOp::want_midi), 1u);

    Rig plain;
    // A plug-in without MIDI accepts the same event list and answers 1 as well.
    EXPECT_EQ(plain.dispatch(EffOp::process_events, 0, 0, &events), 1);
}

// ---------------------------------------------------------------- failure handling

// An output port that logs how the adapter frames each block and counts the echoes.
class LoggingOut : public plugkit::MidiOutInterface {
public:
    int start() override { return 0; }
    int stop() override { return 0; }
    void begin_block() override { log.push_back("begin"); }
    void end_block() override { log.push_back("end"); }
    void set_frame_offset(int frame) override { log.push_back("offset " + std::to_string(frame)); }
    int send_packet(const plugkit::MidiPacket&) override { return 1; }
    // The default map binds parameter i to NRPN i: echoes arrive here.
    int nrpn_change(int, int, int) override { return ++packets; }

    std::vector<std::string> log;
    int packets = 0;
};

TEST(Vst2Midi, EachBlockIsFramedForTheMidiPortsAndChangesAreEchoed) {
    LoggingOut out;
    Rig rig(with(nullptr, true));
    plugkit::MidiMgr& midi = *rig.plugin->use_midi_mgr();
    // The default bindings are needed for the echo: a change of a parameter without a binding
    // would have no message to send.
    midi.reset_control_map();
    midi.set_output_port(&out);

    float samples[8] = {};
    // Inputs and outputs share one buffer, so the block is processed in place.
    float* channels[2] = {samples, samples};
    rig.effect->process_replacing(rig.effect, channels, channels, 8);
    EXPECT_EQ(out.log, (std::vector<std::string>{"begin", "offset 0", "end"}));

    rig.plugin->use_core().set_param_and_notify(1, 0.5f, plugkit::priority::gui_gesture);
    // The count is kept rather than pinned, since one change may send more than one message. The
    // later checks compare with it.
    const int echoed = out.packets;
    EXPECT_GT(echoed, 0);
    rig.plugin->use_core().set_param(1, 0.25f,
                                     plugkit::priority::gui_gesture); // not reported: no echo
    EXPECT_EQ(out.packets, echoed);
    rig.dispatch(EffOp::set_program, 0, 0); // a program load echoes what it sets
    EXPECT_GT(out.packets, echoed);
    midi.set_output_port(nullptr);
}

TEST(Vst2Realtime, BlocksAndAudioThreadChangesNeverAllocate) {
    RigOptions options = with(nullptr, true);
    // The fake editor object logs each change in a growing list, which could allocate by itself
    // and spoil the count.
    options.with_gui = false;
    Rig rig(options);
    rig.plugin->use_midi_mgr()->bind(2, 7, 0);
    float samples[2][64] = {};
    float* channels[2] = {samples[0], samples[1]};
    plugkit::vst2::MidiEvent cc{};
    cc.type = plugkit::vst2::midi_event_type;
    cc.byte_size = sizeof(cc);
    cc.midi_data[0] = 0xB0;
    cc.midi_data[1] = 7;
    plugkit::vst2::Events events{};
    events.num_events = 1;
    events.events[0] = reinterpret_cast<plugkit::vst2::Event*>(&cc);
    // This block runs before counting starts, so work done once at the first block is left out of
    // the measurement.
    rig.effect->process_replacing(rig.effect, channels, channels, 64); // first block

    // Everything the rounds need is built above this line, because the count starts here.
    const AllocationCounter counter;
    for (int block = 0; block < 16; ++block) {
        rig.host_dsp.tempo = 100.0 + block;
        cc.midi_data[2] = static_cast<std::uint8_t>(block);
        rig.dispatch(EffOp::process_events, 0, 0, &events);
        // The three changes of a round use different parameters, 2 through the MIDI event, 4 from
        // the host and 5 from the core, so none is held off by another's claim.
        rig.set_parameter(4, static_cast<float>(block) / 16.0f);
        rig.plugin->use_core().set_param(5, 0.5f, plugkit::priority::midi);
        rig.effect->process_replacing(rig.effect, channels, channels, 64);
        rig.effect->process(rig.effect, channels, channels, 64);
    }
    EXPECT_EQ(counter.get_count(), 0u);
    // One call comes from the block before counting and one from each of the 16 rounds, whose
    // tempo runs from 100 to 115. The second block of a round sees the same tempo and passes
    // nothing on.
    EXPECT_EQ(rig.dsp->tempo_calls, 17);
}

// ---------------------------------------------------------------- editor requests

TEST(Vst2Editor, EditorRequestsReachTheShellWhichGoesBeforeTheEditorObject) {
    // Declared first so that it outlives the shell and the editor object, which hold references to
    // it and write to it from their destructors.
    std::vector<std::string> log;
    struct Shell : plugkit::vst2::Vst2EditorInterface {
        explicit Shell(std::vector<std::string>& l) : log(l) {}
        ~Shell() override { log.push_back("shell deleted"); }
        bool get_rect(plugkit::vst2::EditorRect** r) override {
            *r = &rect;
            return true;
        }
        bool open(void* parent, std::intptr_t) override { return parent != nullptr; }
        void close() override { log.push_back("close"); }
        void idle() override { log.push_back("idle"); }
        // The fields run top, left, bottom, right, so the editor is 512 wide and 384 high.
        plugkit::vst2::EditorRect rect{0, 0, 384, 512};
        std::vector<std::string>& log;
    };
    struct LoggingGui : FakeGui {
        explicit LoggingGui(std::vector<std::string>& l) : log(l) {}
        ~LoggingGui() override { log.push_back("editor object deleted"); }
        std::vector<std::string>& log;
    };
    // Passes set_editor on to the test, which attaches the shell after the plug-in is built and so
    // can also try the requests without one.
    struct ShellPlugin : plugkit::Vst2Plugin {
        using Vst2Plugin::Vst2Plugin;
        void attach(std::unique_ptr<plugkit::vst2::Vst2EditorInterface> shell) {
            set_editor(std::move(shell));
        }
    };
    FakeHost host;
    // Created with plain new because the close request deletes the plug-in; a smart pointer here
    // would delete it a second time.
    auto* plugin =
        new ShellPlugin(&FakeHost::callback, std::make_unique<StandInDsp>(),
                        std::make_unique<LoggingGui>(log), nullptr, plugkit::BankManager(), 1);
    EffectRecord* e = plugin->use_effect_record();
    const auto dispatch = [e](EffOp op, std::intptr_t value = 0, void* ptr = nullptr) {
        return e->dispatcher(e, static_cast<std::int32_t>(op), 0, value, ptr, 0.0f);
    };
    // The record's address merely serves as a parent pointer that is not null, so the 0 comes from
    // the missing shell and not from the parent.
    EXPECT_EQ(dispatch(EffOp::edit_open, 0, e), 0); // no shell yet
    plugin->attach(std::make_unique<Shell>(log));
    EXPECT_NE(e->flags & plugkit::vst2::effect_flag::has_editor, 0);

    plugkit::vst2::EditorRect* rect = nullptr;
    EXPECT_EQ(dispatch(EffOp::edit_get_rect, 0, &rect), 1);
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->right, 512);
    EXPECT_EQ(dispatch(EffOp::edit_open, 0, e), 1);
    EXPECT_EQ(dispatch(EffOp::edit_open, 0, nullptr), 0);
    dispatch(EffOp::edit_idle);
    // Deliberately 0, not -1: a key the editor does not use stays the host's shortcut.
    EXPECT_EQ(dispatch(EffOp::edit_key_down, 'a'), 0);
    EXPECT_EQ(dispatch(EffOp::edit_key_up, 'a'), 0);
    dispatch(EffOp::edit_close);
    // Deletes the plug-in together with its shell and editor object, so neither e nor plugin may
    // be used after this. The log shows the shell going first.
    dispatch(EffOp::close);
    EXPECT_EQ(
        log, (std::vector<std::string>{"idle", "close", "shell deleted", "editor object deleted"}));
}

// ---------------------------------------------------------------- failure handling

TEST(Vst2Failures, ErrorsBelowARequestNeverReachTheHost) {
    // Its name query and its processing raise errors.
    struct ThrowingDsp : StandInDsp {
        std::string get_info_string(const std::string& key) const override {
            if (key == "plugin_name") {
                throw std::runtime_error("no name");
            }
            return StandInDsp::get_info_string(key);
        }
        bool process_replacing(float**, const float* const*, int, bool) override {
            throw std::runtime_error("no block");
        }
    };
    FakeHost host;
    FakeHostDsp host_dsp;
    auto* dsp = new ThrowingDsp;
    // The host services are set through the plain pointer, before the plug-in takes ownership of
    // the DSP object.
    dsp->set_host(&host_dsp);
    auto* plugin =
        new plugkit::Vst2Plugin(&FakeHost::callback, std::unique_ptr<plugkit::DspInterface>(dsp),
                                nullptr, nullptr, plugkit::BankManager(), 1);
    EffectRecord* e = plugin->use_effect_record();
    float samples[4] = {};
    float* channels[2] = {samples, samples};
    EXPECT_NO_THROW(e->process_replacing(e, channels, channels, 4));
    char text[64] = {};
    // An error turns into the neutral answer 0. The product string fails the same way, as it
    // contains the plug-in's name.
    EXPECT_EQ(e->dispatcher(e, static_cast<int>(EffOp::get_effect_name), 0, 0, text, 0.0f), 0);
    EXPECT_EQ(e->dispatcher(e, static_cast<int>(EffOp::get_product_string), 0, 0, text, 0.0f), 0);
    EXPECT_EQ(e->dispatcher(e, static_cast<int>(EffOp::close), 0, 0, nullptr, 0.0f), 0);
}

// The assembly of a module entry whose platform adapter fails in its own constructor, after
// the framework's part was built: every object is destroyed exactly once.
struct CountedDsp : StandInDsp, plugkit::MidiReceiverInterface {
    ~CountedDsp() override { ++destroyed; }
    // Static, so the count is still there after the object is gone and can be read by the test.
    static inline int destroyed = 0;
};

struct AssemblyHostDsp : FakeHostDsp {
    // Does nothing with the pointer, so no reference remains to a plug-in whose constructor then
    // fails.
    void set_plugin(plugkit::Vst2Plugin* /*plugin*/) {}
};

struct FailingPlatformPlugin : plugkit::Vst2PlatformPlugin {
    FailingPlatformPlugin(plugkit::vst2::HostCallbackFn callback,
                          std::unique_ptr<plugkit::DspInterface> dsp,
                          std::unique_ptr<plugkit::GuiInterface> gui,
                          plugkit::MidiReceiverInterface* receiver,
                          const plugkit::BankManager& bank, std::int32_t unique_id)
        : Vst2PlatformPlugin(callback, std::move(dsp), std::move(gui), receiver, bank, unique_id,
                             nullptr) {
        // The base part is complete at this point and already owns the DSP object. C++ then
        // destroys that base part while the exception leaves, and this releases the object once.
        throw std::runtime_error("no editor shell");
    }
};

TEST(Vst2PluginTest, AdapterFailingInItsConstructorLeavesOneOwnerOfTheDsp) {
    FakeHost host;
    // The counter belongs to the class, so it is set back in case the test runs repeatedly in one
    // process.
    CountedDsp::destroyed = 0;
    const plugkit::Vst2ModuleRecipe recipe{1, "Quarnix\\Felinade VST2", 6};
    EffectRecord* effect =
        plugkit::assemble_vst2_plugin<CountedDsp, void, FailingPlatformPlugin, AssemblyHostDsp,
                                      AssemblyHostDsp>(&FakeHost::callback, recipe);
    // The failure reaches the caller as a null record and not as an exception.
    EXPECT_EQ(effect, nullptr);
    // A count of 0 would mean a leak and 2 a second owner that deletes the object again.
    EXPECT_EQ(CountedDsp::destroyed, 1);
}

} // namespace
