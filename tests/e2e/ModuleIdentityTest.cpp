// The module as a host first meets it: its entry, its record, texts, parameters and pins.
#include "tests/e2e/ModuleFixture.h"

#include <cmath>

namespace e2e {
namespace {

using plugkit::vst2::EffOp;
using plugkit::vst2::HostOp;
namespace effect_flag = plugkit::vst2::effect_flag;

using EntryTest = ModuleTest;

// Calls create directly, because make_plugin would report the missing effect as a test failure,
// and here it is the expected result.
TEST_F(EntryTest, HostTooOldForVst2GetsNoEffect) {
    vst2host::HostConfig config;
    config.version_answer = 0;
    const auto created = vst2host::HostedEffect::create(use_module(), config);
    EXPECT_EQ(created.effect, nullptr);
    EXPECT_EQ(created.error, vst2host::LoadError::no_effect);
}

// The host records its callbacks in order, so the front one is the first the entry made. It has to
// come without an effect, since the plug-in asks for the version before it hands a record to the
// host.
TEST_F(EntryTest, EntryAsksTheVersionWithoutAnEffectFirst) {
    const auto plugin = make_plugin();
    const auto calls = plugin->get_calls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.front().opcode, static_cast<std::int32_t>(HostOp::version));
    EXPECT_FALSE(calls.front().had_effect);
}

// Older hosts look the entry up as "main", so both names have to lead to the same address. The
// null check comes first, as two missing symbols would also compare equal.
TEST_F(EntryTest, BothEntryNamesAreTheSameFunction) {
    const auto& library = use_module();
    void* plugin_main = library.find_symbol("VSTPluginMain");
    ASSERT_NE(plugin_main, nullptr);
    EXPECT_EQ(library.find_symbol("main"), plugin_main);
}

// Hosts read these fields straight from the record. Saved projects find a plug-in again by its
// unique_id and store parameters by index, so a change to the id or the parameter count affects
// existing projects. Each flag is tested by its own bit, which leaves other bits free to be set.
TEST_F(EntryTest, RecordDescribesAStereoEffectWithSixParameters) {
    const auto plugin = make_plugin();
    const auto& record = plugin->use_record();
    EXPECT_EQ(record.magic, plugkit::vst2::effect_magic);
    EXPECT_EQ(record.unique_id, 0x466C6E64);
    EXPECT_EQ(record.num_programs, 1);
    EXPECT_EQ(record.num_params, 6);
    EXPECT_EQ(record.num_inputs, 2);
    EXPECT_EQ(record.num_outputs, 2);
    EXPECT_EQ(record.initial_delay, 0);
    EXPECT_NE(record.flags & effect_flag::can_replacing, 0);
    EXPECT_NE(record.flags & effect_flag::can_mono, 0);
    EXPECT_EQ(record.flags & effect_flag::is_synth, 0);
    EXPECT_NE(record.flags & effect_flag::has_editor, 0);
    // Hosts size the editor's parent from the rectangle before opening it.
    plugkit::vst2::EditorRect* rect = nullptr;
    // The plug-in writes a pointer to its rectangle into rect, hence the address of a pointer.
    // Both checks are ASSERTs because the lines below dereference it.
    ASSERT_NE(plugin->dispatch(EffOp::edit_get_rect, 0, 0, &rect), 0);
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->right - rect->left, 512);
    EXPECT_EQ(rect->bottom - rect->top, 384);
    EXPECT_NE(record.process_replacing, nullptr);
    EXPECT_NE(record.process, nullptr);
}

// If parameter values were shared between instances, the 0.75 written to the first plug-in would
// also be read from the second, which has to stay at 0.
TEST_F(EntryTest, TwoEntriesGiveTwoIndependentPlugins) {
    const auto first = make_plugin();
    const auto second = make_plugin();
    ASSERT_NE(&first->use_record(), &second->use_record());
    first->set_parameter(5, 0.75f);
    EXPECT_FLOAT_EQ(first->get_parameter(5), 0.75f);
    EXPECT_FLOAT_EQ(second->get_parameter(5), 0.0f);
}

// The vendor version 0x112 carries the same digits as the 1.12 in the product text, so a new
// version has to change both expectations together.
TEST_F(EntryTest, IdentityTexts) {
    const auto plugin = make_plugin();
    EXPECT_EQ(plugin->get_effect_name(), "Felinade");
    EXPECT_EQ(plugin->get_vendor(), "Quarnix");
    EXPECT_EQ(plugin->get_product(), "Quarnix Felinade 1.12");
    EXPECT_EQ(plugin->get_program_name(), "Default");
    EXPECT_EQ(plugin->get_vendor_version(), 0x112);
    EXPECT_EQ(plugin->dispatch(EffOp::get_vst_version), 2200);
    EXPECT_EQ(plugin->dispatch(EffOp::get_plug_category), 1);
    EXPECT_EQ(plugin->dispatch(EffOp::get_program), 0);
}

// The match is case-sensitive: "receiveVstTimeInfo" is answered with 1, while the same word with a
// capital R gets 0, as do unknown and empty texts.
TEST_F(EntryTest, CanDoAnswersExactTextsOnly) {
    const auto plugin = make_plugin();
    const struct {
        const char* text;
        std::intptr_t answer;
    } cases[] = {
        {"receiveVstTimeInfo", 1},
        {"receiveVstMidiEvent", 1},
        {"receiveVstEvents", 1},
        {"sendVstMidiEvent", 1},
        {"sendVstEvents", 1},
        {"ReceiveVstTimeInfo", 0},
        {"bypass", 0},
        {"", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(plugin->can_do(c.text), c.answer) << c.text;
    }
}

TEST_F(EntryTest, PinsAreAStereoPairEachWay) {
    const auto plugin = make_plugin();
    const struct {
        bool output;
        int index;
        const char* label;
    } pins[] = {{false, 0, "Left input"},
                {false, 1, "Right input"},
                {true, 0, "Left output"},
                {true, 1, "Right output"}};
    for (const auto& p : pins) {
        const auto props = plugin->get_pin(p.output, p.index);
        ASSERT_TRUE(props.has_value()) << p.label;
        EXPECT_STREQ(props->label, p.label);
        EXPECT_EQ(props->flags,
                  plugkit::vst2::pin_flag::is_active | plugkit::vst2::pin_flag::is_stereo);
    }
    // Valid pin indices are 0 and 1 each way. Index 2 is one past the end and -1 is before the
    // start; both have to give no properties.
    EXPECT_FALSE(plugin->get_pin(false, 2).has_value());
    EXPECT_FALSE(plugin->get_pin(true, -1).has_value());
}

using ParameterTest = ModuleTest;

// The percent texts are padded to six characters, so "  0.00" takes the width of "100.00". The
// switch reads "Oui" at 0 and "OUI" at 1, so its two states differ by case alone and the
// comparison must stay case-sensitive.
TEST_F(ParameterTest, NamesUnitsAndTextsAfterTheEntryLoadedProgramZero) {
    const auto plugin = make_plugin();
    const struct {
        const char* name;
        const char* label;
        const char* display; // every normalized value is 0.0 after the entry
        bool is_switch;
    } params[] = {
        {"Tempo", "BPM", "60.000", false},   {"Bof", "%", "  0.00", false},
        {"Gauloises", "%", "  0.00", false}, {"Nuclear Power", "", "Oui", true},
        {"Oignons", "%", "  0.00", false},   {"Vin Rouge", "%", "  0.00", false},
    };
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(params[i].name);
        EXPECT_EQ(plugin->get_param_name(i), params[i].name);
        EXPECT_EQ(plugin->get_param_label(i), params[i].label);
        EXPECT_EQ(plugin->get_param_display(i), params[i].display);
        EXPECT_EQ(plugin->get_parameter(i), 0.0f);
        EXPECT_EQ(plugin->dispatch(EffOp::can_be_automated, i), 1);
        const auto props = plugin->get_param_properties(i);
        ASSERT_TRUE(props.has_value());
        EXPECT_EQ(props->flags, params[i].is_switch ? plugkit::vst2::param_flag::is_switch
                                                    : plugkit::vst2::param_flag::can_ramp);
    }
    // Index 6 is one past the last parameter: its name is empty and it has no properties.
    EXPECT_EQ(plugin->get_param_name(6), "");
    EXPECT_FALSE(plugin->get_param_properties(6).has_value());
}

// A level is automatable as a whole or not at all. With a host count of 3, Tempo fits, but the
// next level would bring the total to 6, so all five others are refused. A count of 6 just fits
// them, and 0 sets no limit.
TEST_F(ParameterTest, HostsThatAutomateFewParametersGetTheLowestLevelsFirst) {
    // Tempo is the one parameter of the lowest level; the other five share the next.
    const struct {
        std::int32_t host_count; // audioMasterGetNumAutomatableParameters
        bool others_automatable;
    } cases[] = {{0, true}, {1, false}, {3, false}, {6, true}, {100, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.host_count);
        vst2host::HostConfig config;
        config.automatable_params = c.host_count;
        const auto plugin = make_plugin(config);
        plugin->resume(); // the limit is worked out on resume
        EXPECT_EQ(plugin->dispatch(EffOp::can_be_automated, 0), 1);
        for (int i = 1; i < 6; ++i) {
            EXPECT_EQ(plugin->dispatch(EffOp::can_be_automated, i), c.others_automatable ? 1 : 0);
        }
        // An index past the end is still answered with 1, whatever the host's count.
        EXPECT_EQ(plugin->dispatch(EffOp::can_be_automated, 6), 1);
    }
}

// Numbers outside the range are accepted and clamped, so "300" gives a tempo of 240. Tempo runs
// from 60 to 240, so 120 is (120 - 60) / 180, or one third. Text that cannot be read is refused
// and leaves the value as it was.
TEST_F(ParameterTest, TextsReadBackThroughString2Parameter) {
    const struct {
        const char* name;
        const char* text;
        bool accepted;
        const char* display; // after the request
        float norm;
    } cases[] = {
        {"Vin Rouge", "50", true, " 50.00", 0.5f},
        {"Vin Rouge", "150", true, "100.00", 1.0f},
        {"Vin Rouge", "-3", true, "  0.00", 0.0f},
        {"Tempo", "300", true, "240.000", 1.0f},
        {"Tempo", "12", true, "60.000", 0.0f},
        {"Tempo", "120", true, "120.000", 1.0f / 3.0f},
        {"Tempo", "fast", false, "60.000", 0.0f},
        {"Nuclear Power", "OUI", true, "OUI", 1.0f},
        {"Nuclear Power", "yes", false, "Oui", 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " <- " + c.text);
        // Each case gets a new plug-in, so a refused text is checked against the value after the
        // entry and not against what the previous case left.
        const auto plugin = make_plugin();
        const std::int32_t index = plugin->find_param(c.name);
        EXPECT_EQ(plugin->string_to_parameter(index, c.text), c.accepted);
        EXPECT_EQ(plugin->get_param_display(index), c.display);
        EXPECT_NEAR(plugin->get_parameter(index), c.norm, 1e-6);
    }
    const auto plugin = make_plugin();
    EXPECT_FALSE(plugin->string_to_parameter(6, "50"));
    EXPECT_FALSE(plugin->string_to_parameter(-1, "50"));
}

// Whatever is written, a parameter has to read back within 0 to 1. Writes to index 6 or -1 have no
// visible effect, and reads there give 0. The render at the end shows that no bad value has
// reached the audio as a NaN or an infinity.
TEST_F(ParameterTest, HostileValuesAndIndicesAreHarmless) {
    const auto plugin = make_plugin();
    const float hostile[] = {std::nanf(""), 2.0f, -1.0f, INFINITY, -INFINITY};
    for (int i = 0; i < 6; ++i) {
        for (float v : hostile) {
            plugin->set_parameter(i, v);
            const float got = plugin->get_parameter(i);
            // A NaN fails both comparisons, so this range check catches it too.
            EXPECT_TRUE(got >= 0.0f && got <= 1.0f) << "parameter " << i << " holds " << got;
        }
    }
    plugin->set_parameter(6, 0.5f);
    plugin->set_parameter(-1, 0.5f);
    EXPECT_EQ(plugin->get_parameter(6), 0.0f);
    EXPECT_EQ(plugin->get_parameter(-1), 0.0f);
    // With the default block of 512 frames, this makes 8 process calls.
    EXPECT_TRUE(render_noise(*plugin, 4096).all_finite());
}

} // namespace
} // namespace e2e
