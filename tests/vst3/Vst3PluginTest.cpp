// The VST 3 bundle through our own test host, beside the VST 2 module in the same process:
// the same effect must give the same classes, parameters, texts, samples and state through
// both formats, and survive the calls hosts really make.
#include "tests/e2e/ModuleFixture.h"
#include "tests/vst3/Vst3HostedPlugin.h"

#include "host/vst2host/MidiEventList.h"

#include "plugkit/vst3/Vst3Text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <random>

namespace {

using namespace vst3test; // NOLINT(google-build-using-namespace)

// Both renderers draw their input from -0.5 to 0.5. They have to share this constant, or the two
// formats would be fed different signals.
constexpr float noise_peak = 0.5f;
// The effect's own parameters have the ids 0 to 5; the hidden MIDI controller parameters come
// after them in the list.
constexpr int nbr_effect_params = 6;
// Hosts find the plug-in of a saved project by its class id, so this text has to stay as it is
// from release to release.
constexpr const char* class_id_text = "466C6E6451726E785653543346782D44";

// A function static: the bundle is loaded at the first use, then shared by the tests of this
// process until exit. The instances made from it are local to their tests and so are gone before
// it is destroyed.
Vst3Library& use_library() {
    static Vst3Library library(FELINADE_VST3_BUNDLE);
    return library;
}

std::string text_of(const Char16* text) {
    return utf16_to_utf8(text, string128_units);
}

using BlockHook = std::function<void(int block, BlockInput& extra)>;

// Deterministic white noise into the plug-in in blocks, the same as the VST 2 renders.
e2e::Rendered render_vst3(Vst3HostedPlugin& plugin, int frames, int block,
                          const BlockHook& before_block = {}) {
    // The fixed seed and the order of drawing, left before right, must match render_vst2. Frame k
    // then gets the values 2k and 2k + 1 of the sequence, however the frames are cut into blocks.
    std::minstd_rand random(1);
    std::uniform_real_distribution<float> noise(-noise_peak, noise_peak);
    std::vector<float> in_left(static_cast<std::size_t>(block));
    std::vector<float> in_right(static_cast<std::size_t>(block));
    e2e::Rendered out;
    out.left.resize(static_cast<std::size_t>(frames));
    out.right.resize(static_cast<std::size_t>(frames));
    ParamChanges changes;
    EventList events;
    for (int done = 0, index = 0; done < frames; ++index) {
        // The last block may be shorter: 17640 frames in blocks of 512 make 34 full blocks (17408
        // frames) and one of 232.
        const int n = std::min(block, frames - done);
        for (int i = 0; i < n; ++i) {
            in_left[static_cast<std::size_t>(i)] = noise(random);
            in_right[static_cast<std::size_t>(i)] = noise(random);
        }
        // The lists are reused, so they are emptied before the hook fills them; otherwise the
        // points of one block would be sent again with the next.
        changes.clear();
        events.clear();
        // Only the two input lists are set. The context and the output lists stay null unless the
        // hook sets them.
        BlockInput extra{&changes, &events};
        if (before_block) {
            before_block(index, extra);
        }
        // The output pointers move on by done, so each block lands at its place in the result
        // without copying. EXPECT lets the rendering go on after a failed block, so the result
        // keeps its full length.
        EXPECT_EQ(plugin.process({in_left.data(), in_right.data()},
                                 {out.left.data() + done, out.right.data() + done}, n, extra),
                  result::ok);
        done += n;
    }
    return out;
}

// The same noise through the VST 2 module in blocks of `block` frames, each block also cut
// at the frames of `at_frame`, whose actions run right before their frame.
e2e::Rendered render_vst2(vst2host::HostedEffect& vst2, int frames, int block,
                          const std::map<int, std::function<void()>>& at_frame = {}) {
    // Starts the effect with the sample rate and block size it has at this point, so callers set
    // both beforehand.
    vst2.resume();
    std::minstd_rand random(1);
    std::uniform_real_distribution<float> noise(-noise_peak, noise_peak);
    std::vector<float> in_left(static_cast<std::size_t>(block));
    std::vector<float> in_right(static_cast<std::size_t>(block));
    e2e::Rendered out;
    out.left.resize(static_cast<std::size_t>(frames));
    out.right.resize(static_cast<std::size_t>(frames));
    for (int done = 0; done < frames;) {
        // Counts up to the next block border, not a full block, so that a cut does not shift the
        // later borders. With blocks of 512 and done at 1124, 1124 % 512 is 100 and 412 frames
        // remain.
        int n = std::min(block - done % block, frames - done);
        // upper_bound finds the first action strictly after done. An action at done itself must
        // not count here: it would make n 0 and the loop would never advance. With done at 1124
        // and the next action at 1324, n becomes 200.
        const auto next = at_frame.upper_bound(done);
        if (next != at_frame.end() && next->first < done + n) {
            n = next->first - done;
        }
        // Runs before process, so the change holds from frame done on. An action at or past the
        // end of the rendering is never reached.
        if (const auto now = at_frame.find(done); now != at_frame.end()) {
            now->second();
        }
        for (int i = 0; i < n; ++i) {
            in_left[static_cast<std::size_t>(i)] = noise(random);
            in_right[static_cast<std::size_t>(i)] = noise(random);
        }
        float* inputs[] = {in_left.data(), in_right.data()};
        float* outputs[] = {out.left.data() + done, out.right.data() + done};
        vst2.process(inputs, outputs, n);
        done += n;
    }
    return out;
}

// The host's side of IMidiMapping: the parameter a controller of a channel moves.
ParamId mapped(Vst3HostedPlugin& plugin, int channel, int controller) {
    // The successful query hands over a reference, given back by the release below. Since id
    // starts as no_param_id, a refused assignment does not pass for parameter 0.
    void* obj = nullptr;
    EXPECT_EQ(plugin.use_component().query_interface(MidiMappingInterface::iid.data(), &obj),
              result::ok);
    auto* mapping = static_cast<MidiMappingInterface*>(obj);
    ParamId id = no_param_id;
    EXPECT_EQ(mapping->get_midi_controller_assignment(0, static_cast<std::int16_t>(channel),
                                                      static_cast<CtrlNumber>(controller), &id),
              result::ok);
    mapping->release();
    return id;
}

// The points a host makes of an NRPN (controllers 99, 98, 6 and 38) at offset.
void add_nrpn(Vst3HostedPlugin& plugin, ParamChanges& changes, int channel, int number, int value,
              std::int32_t offset) {
    // Number and value have 14 bits, sent as two 7-bit halves: 16383 gives 127 and 127, 8192 gives
    // 64 and 0. Controllers 99 and 98 choose the number before 6 and 38 bring the value. All four
    // points share one offset, so only the order of adding them separates them.
    const std::pair<int, int> ccs[] = {
        {99, number >> 7}, {98, number & 0x7F}, {6, value >> 7}, {38, value & 0x7F}};
    for (const auto& [cc, data] : ccs) {
        // A host gives controller data as a normalized value: 127 becomes 1.0 and 64 about 0.504.
        changes.add(mapped(plugin, channel, cc), offset, data / 127.0);
    }
}

class Vst3PluginTest : public e2e::ModuleTest {
protected:
    // Each call makes a new instance from the shared library. Owning it by pointer lets a test
    // destroy one early or keep several side by side.
    std::unique_ptr<Vst3HostedPlugin> make_vst3() {
        return std::make_unique<Vst3HostedPlugin>(use_library());
    }
};

// The tests that set up an autoloaded configuration as a user's files (Linux).
using Vst3AutoloadTest = Vst3PluginTest;

// ---------------------------------------------------------------- module and factory

TEST_F(Vst3PluginTest, TheFactoryNamesOneAudioModuleClassAsTheVst2ModuleNamesItself) {
    // Reads the same class through the three generations of class info, then compares the names
    // with those of the VST 2 module, so a change in one format alone fails here.
    PluginFactoryInterface& factory = use_library().use_factory();
    FactoryInfo info{};
    ASSERT_EQ(factory.get_factory_info(&info), result::ok);
    EXPECT_STREQ(info.vendor, "Quarnix");
    EXPECT_EQ(info.flags, factory_flag::unicode);
    ASSERT_EQ(factory.count_classes(), 1);

    ClassInfo base{};
    ASSERT_EQ(factory.get_class_info(0, &base), result::ok);
    EXPECT_STREQ(base.category, "Audio Module Class");
    EXPECT_STREQ(base.name, "Felinade");
    EXPECT_EQ(base.cardinality, 0x7FFFFFFF);
    EXPECT_EQ(tuid_text(base.cid), class_id_text);

    // A successful query_interface adds a reference to the factory, so factory3 needs its own
    // release once the checks are done.
    void* f3 = nullptr;
    ASSERT_EQ(factory.query_interface(PluginFactory3Interface::iid.data(), &f3), result::ok);
    auto* factory3 = static_cast<PluginFactory3Interface*>(f3);
    ClassInfo2 info2{};
    ASSERT_EQ(factory3->get_class_info2(0, &info2), result::ok);
    EXPECT_STREQ(info2.sub_categories, "Fx|Delay");
    EXPECT_STREQ(info2.vendor, "Quarnix");
    EXPECT_STREQ(info2.version, "1.12");
    ClassInfoW wide{};
    ASSERT_EQ(factory3->get_class_info_unicode(0, &wide), result::ok);
    EXPECT_EQ(text_of(wide.name), "Felinade");
    EXPECT_EQ(text_of(wide.vendor), "Quarnix");
    EXPECT_EQ(text_of(wide.version), "1.12");
    EXPECT_STREQ(wide.sub_categories, "Fx|Delay");
    EXPECT_EQ(tuid_text(wide.cid), class_id_text);
    factory3->release();

    // The names are the ones the effect gives the VST 2 module.
    auto vst2 = e2e::make_plugin();
    ASSERT_NE(vst2, nullptr);
    EXPECT_EQ(vst2->get_effect_name(), base.name);
    EXPECT_EQ(vst2->get_vendor(), info.vendor);
    // The product name ends in the version, which ties the version text of the VST 3 class to the
    // one the VST 2 module reports.
    EXPECT_EQ(vst2->get_product(), std::string("Quarnix Felinade ") + info2.version);

    // Other classes and interfaces are refused cleanly.
    void* obj = &info;
    const Tuid other = make_tuid(1, 2, 3, 4);
    EXPECT_EQ(factory.create_instance(other.data(), ComponentInterface::iid.data(), &obj),
              result::no);
    EXPECT_EQ(obj, nullptr);
    // A known class with an unknown interface gets another answer than an unknown class, so a
    // caller can tell which of the two was wrong.
    EXPECT_EQ(factory.create_instance(base.cid.data(), other.data(), &obj), result::no_interface);
    EXPECT_EQ(factory.get_class_info(1, &base), result::invalid_argument);
}

TEST(Vst3IdentifierTest, ClassIdsPrintTheSameDigitsOnEveryPlatform) {
    // The byte order of this platform, the text every platform prints.
    const Tuid id = make_tuid(0x11223344, 0x55667788, 0x99AABBCC, 0xDDEEFF00);
#if defined(_WIN32)
    // Windows keeps the first eight bytes as a GUID: one 32-bit and two 16-bit numbers, low byte
    // first. So 0x11223344 is stored as 44 33 22 11 and 0x55667788 as 66 55 88 77; the last eight
    // bytes keep their order.
    const unsigned char expected[16] = {0x44, 0x33, 0x22, 0x11, 0x66, 0x55, 0x88, 0x77,
                                        0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF, 0x00};
#else
    const unsigned char expected[16] = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88,
                                        0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF, 0x00};
#endif
    // The bytes in memory depend on the platform and the printed text does not, so both are
    // checked for the same id.
    EXPECT_EQ(std::memcmp(id.data(), expected, 16), 0);
    EXPECT_EQ(tuid_text(id), "112233445566778899AABBCCDDEEFF00");
}

// ---------------------------------------------------------------- component

TEST_F(Vst3PluginTest, ComponentIsItsOwnControllerWithStereoBusesAndAnEventInput) {
    auto plugin = make_vst3();
    EXPECT_FALSE(plugin->has_separate_controller());
    ComponentInterface& component = plugin->use_component();
    EXPECT_EQ(component.get_bus_count(media::audio, direction::input), 1);
    EXPECT_EQ(component.get_bus_count(media::audio, direction::output), 1);
    EXPECT_EQ(component.get_bus_count(media::event, direction::input), 1);
    EXPECT_EQ(component.get_bus_count(media::event, direction::output), 0);

    auto vst2 = e2e::make_plugin();
    ASSERT_NE(vst2, nullptr);
    for (BusDirection dir : {direction::input, direction::output}) {
        BusInfo bus{};
        ASSERT_EQ(component.get_bus_info(media::audio, dir, 0, &bus), result::ok);
        EXPECT_EQ(bus.channel_count, 2);
        EXPECT_EQ(bus.bus_type, bus_type::main);
        EXPECT_EQ(bus.flags, bus_flag::default_active);
        EXPECT_EQ(text_of(bus.name), dir == direction::input ? "Input" : "Output");
        EXPECT_TRUE(vst2->get_pin(dir == direction::output, 0).has_value());
        // Index 1 is the first past the single bus of each direction.
        EXPECT_EQ(component.get_bus_info(media::audio, dir, 1, &bus), result::invalid_argument);
    }
    BusInfo events{};
    ASSERT_EQ(component.get_bus_info(media::event, direction::input, 0, &events), result::ok);
    // One channel of the event bus for each of the 16 MIDI channels.
    EXPECT_EQ(events.channel_count, 16);

    AudioProcessorInterface& processor = plugin->use_processor();
    SpeakerArrangement stereo = speaker::stereo;
    SpeakerArrangement mono = 0x80000;
    EXPECT_EQ(processor.set_bus_arrangements(&stereo, 1, &stereo, 1), result::ok);
    EXPECT_EQ(processor.set_bus_arrangements(&mono, 1, &mono, 1), result::no);
    // Read back after the refused mono request: a refusal has to leave the stereo arrangement in
    // force. Starting at 0 keeps a call that writes nothing from passing.
    SpeakerArrangement got = 0;
    ASSERT_EQ(processor.get_bus_arrangement(direction::output, 0, &got), result::ok);
    EXPECT_EQ(got, speaker::stereo);
    EXPECT_EQ(processor.can_process_sample_size(sample_size::float32), result::ok);
    EXPECT_EQ(processor.can_process_sample_size(sample_size::float64), result::no);

    void* obj = nullptr;
    // Hosts decide by these answers which calls they make later, so an interface the component
    // does not offer must be refused with a null pointer.
    for (const Tuid& absent : {other_iid::connection_point, other_iid::unit_info,
                               other_iid::parameter_finder, other_iid::edit_controller2}) {
        EXPECT_EQ(component.query_interface(absent.data(), &obj), result::no_interface);
        EXPECT_EQ(obj, nullptr);
    }
    ASSERT_EQ(component.query_interface(ProcessContextRequirementsInterface::iid.data(), &obj),
              result::ok);
    auto* needs = static_cast<ProcessContextRequirementsInterface*>(obj);
    // Compared for equality, so asking the host for anything besides the tempo fails as well.
    EXPECT_EQ(needs->get_process_context_requirements(), context_need::tempo);
    needs->release();
}

// ---------------------------------------------------------------- parameters

TEST_F(Vst3PluginTest, ParametersAreTheVst2ModulesInItsOrderThenTheHiddenControllers) {
    auto plugin = make_vst3();
    auto vst2 = e2e::make_plugin();
    ASSERT_NE(vst2, nullptr);
    const std::vector<ParameterInfo> infos = plugin->get_param_infos();
    // 130 controller numbers on each of 16 channels make 2080 hidden parameters; with the 6 of the
    // effect that is 2086.
    ASSERT_EQ(infos.size(), static_cast<std::size_t>(nbr_effect_params + 16 * 130));
    for (int i = 0; i < nbr_effect_params; ++i) {
        const ParameterInfo& info = infos[static_cast<std::size_t>(i)];
        SCOPED_TRACE(vst2->get_param_name(i));
        EXPECT_EQ(info.id, static_cast<ParamId>(i));
        EXPECT_EQ(text_of(info.title), vst2->get_param_name(i));
        EXPECT_EQ(text_of(info.units), vst2->get_param_label(i));
        // The VST 2 instance is fresh, so its current value is the default. The comparison is
        // exact: the double has to hold just the float the effect starts with.
        EXPECT_EQ(info.default_normalized_value, vst2->get_parameter(i));
        EXPECT_EQ(info.unit_id, 0);
        // In VST 3 a step count of 1 means two states and 0 means continuous. The switch is found
        // by its name, not its index.
        const bool is_switch = vst2->get_param_name(i) == "Nuclear Power";
        EXPECT_EQ(info.step_count, is_switch ? 1 : 0);
        EXPECT_EQ(info.flags, param_flag::can_automate | (is_switch ? param_flag::is_list : 0));
        EXPECT_EQ(plugin->use_controller().get_param_normalized(info.id), vst2->get_parameter(i));
    }
    // The rest exist only to carry MIDI. Hosts must neither show them nor offer them for
    // automation, yet each needs a title.
    for (std::size_t i = nbr_effect_params; i < infos.size(); ++i) {
        EXPECT_EQ(infos[i].flags & param_flag::can_automate, 0);
        EXPECT_NE(infos[i].flags & param_flag::is_hidden, 0);
        EXPECT_FALSE(text_of(infos[i].title).empty());
    }
    // Every id once, all below the reserved range.
    std::vector<ParamId> ids;
    for (const ParameterInfo& info : infos) {
        ids.push_back(info.id);
        EXPECT_LT(info.id, 0x80000000u);
    }
    // Sorting brings equal ids next to each other, so finding no equal neighbours proves that each
    // id occurs once.
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(std::adjacent_find(ids.begin(), ids.end()), ids.end());
    // The list is complete, so its size is the first index the controller has to refuse.
    ParameterInfo past{};
    EXPECT_EQ(
        plugin->use_controller().get_parameter_info(static_cast<std::int32_t>(infos.size()), &past),
        result::invalid_argument);
}

// The order a configuration gives the host is the VST 2 module's order, and the ids stay the
// parameters' own, so that automation stays on its parameter whatever the order.
TEST_F(Vst3AutoloadTest, AConfiguredParameterOrderIsTheVst2OrderWithTheSameIds) {
    const std::string home = e2e::work_folder("order-home");
    const std::string file = home + "/felinade.conf";
    // The temporary stream is destroyed at the end of the statement, which writes out and closes
    // the file before a plug-in can read it.
    std::ofstream(file) << "Felinade_config_section = { parameter_reorder_map = { \"5_Vin Rouge\" "
                           "1_Bof 2_Gauloises \"3_Nuclear Power\" 4_Oignons 0_Tempo } }\n";
    // Two small files stand for the stored autoload settings: one holds the switch, the other the
    // path of the configuration to load.
    const std::string keys = home + "/Quarnix/Felinade/Autoload";
    std::filesystem::create_directories(keys);
    std::ofstream(keys + "/LatestConfigAutoload") << "1";
    std::ofstream(keys + "/LatestConfigFile") << file;
    // Comes before either instance is made, so that both start with the same configuration.
    e2e::set_config_home(home);

    auto vst2 = e2e::make_plugin();
    ASSERT_NE(vst2, nullptr);
    auto plugin = make_vst3();
    const std::vector<ParameterInfo> infos = plugin->get_param_infos();
    ASSERT_GE(infos.size(), static_cast<std::size_t>(nbr_effect_params));
    // Without this check the test could pass for nothing: if neither format loaded the file, both
    // would still agree on the default order.
    ASSERT_EQ(vst2->get_param_name(0), "Vin Rouge") << "the configuration was not loaded";
    for (int i = 0; i < nbr_effect_params; ++i) {
        EXPECT_EQ(text_of(infos[static_cast<std::size_t>(i)].title), vst2->get_param_name(i));
    }
    // The map puts 5_Vin Rouge first and 0_Tempo last, so position 0 has id 5 and position 5 has
    // id 0.
    EXPECT_EQ(infos[0].id, 5u);
    EXPECT_EQ(infos[5].id, 0u);
}

// The VST 2 display texts, both ways, for values across each parameter's range.
TEST_F(Vst3PluginTest, DisplayTextsAreTheVst2TextsBothWaysWhateverTheLocale) {
    auto plugin = make_vst3();
    auto vst2 = e2e::make_plugin();
    ASSERT_NE(vst2, nullptr);
    // Kept as a lambda around both loops, so a failed ASSERT leaves only the lambda and the checks
    // after the call still run.
    const auto compare_all = [&] {
        for (int i = 0; i < nbr_effect_params; ++i) {
            SCOPED_TRACE(vst2->get_param_name(i));
            for (float value : {0.0f, 0.25f, 0.3333f, 0.5f, 0.77f, 1.0f}) {
                // VST 2 shows the text of the current value, so the value has to be set first; the
                // VST 3 controller is simply given the value to convert.
                vst2->set_parameter(i, value);
                const std::string shown = vst2->get_param_display(i);
                EXPECT_EQ(plugin->value_to_text(static_cast<ParamId>(i), value), shown);
                // The text is rounded, so reading it back need not give the starting value.
                // Instead, the result is compared with what the VST 2 module holds after being
                // given the same text, as floats because that is what VST 2 stores.
                const auto back = plugin->text_to_value(static_cast<ParamId>(i), shown);
                ASSERT_TRUE(back.has_value()) << shown;
                ASSERT_TRUE(vst2->string_to_parameter(i, shown));
                EXPECT_FLOAT_EQ(static_cast<float>(*back), vst2->get_parameter(i)) << shown;
            }
        }
    };
    compare_all();
    // Tempo runs from 60 to 240 BPM, so a third of the way is 60 + 180 / 3 = 120.
    EXPECT_EQ(plugin->value_to_text(0, 1.0 / 3.0), "120.000");
    EXPECT_EQ(plugin->value_to_text(3, 0.0), "Oui");
    EXPECT_EQ(plugin->value_to_text(3, 1.0), "OUI");
    EXPECT_EQ(plugin->text_to_value(3, "OUI"), 1.0);
    EXPECT_FALSE(plugin->text_to_value(0, "fast").has_value());
    EXPECT_EQ(plugin->value_to_text(0, std::nan("")), "60.000"); // NaN: the default
    EXPECT_EQ(plugin->value_to_text(0x7777, 0.5), "(none)");

#if !defined(_WIN32)
    // A host running in a decimal-comma locale still exchanges the texts above.
    std::vector<std::pair<ParamValue, std::string>> texts;
    // Collected before the locale changes, these texts are the reference for the loop that runs
    // under the decimal comma.
    for (int i = 0; i < nbr_effect_params; ++i) {
        texts.emplace_back(0.77, plugin->value_to_text(static_cast<ParamId>(i), 0.77));
    }
    const std::string locales = e2e::work_folder("locales");
    const std::string make = "localedef -i de_DE -c -f UTF-8 " + locales + "/de_DE.UTF-8";
    if (std::system(make.c_str()) != 0) {
        GTEST_SKIP() << "cannot make a de_DE locale (package locales)";
    }
    // Makes setlocale look in the work folder, so the locale need not be installed on the system.
    setenv("LOCPATH", locales.c_str(), 1);
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr);
    // Proves that the comma is really in force; otherwise the checks below would also pass for
    // code that follows the locale.
    char comma[8];
    std::snprintf(comma, sizeof(comma), "%.1f", 0.5);
    EXPECT_STREQ(comma, "0,5") << "the test locale should use a decimal comma";
    for (int i = 0; i < nbr_effect_params; ++i) {
        const auto& [value, text] = texts[static_cast<std::size_t>(i)];
        EXPECT_EQ(plugin->value_to_text(static_cast<ParamId>(i), value), text);
        const auto back = plugin->text_to_value(static_cast<ParamId>(i), text);
        ASSERT_TRUE(back.has_value()) << text;
        // Compares the texts, not the values, since the first conversion to text already rounded
        // the value.
        EXPECT_EQ(plugin->value_to_text(static_cast<ParamId>(i), *back), text);
    }
    // The text has a decimal point although the locale uses a comma. A parser that followed the
    // locale would stop at 150, half a BPM off and far outside the tolerance of 0.001.
    const auto tempo = plugin->text_to_value(0, "150.5");
    ASSERT_TRUE(tempo.has_value());
    EXPECT_NEAR(plugin->use_controller().normalized_param_to_plain(0, *tempo), 150.5, 1e-3);
    // Locale and environment belong to the whole process, so both are put back for the tests that
    // follow.
    std::setlocale(LC_ALL, "C");
    unsetenv("LOCPATH");
#endif
}

// ---------------------------------------------------------------- processing

struct RenderCase {
    const char* name;
    double rate;
    // Frames in each block but possibly the last, and the largest block announced at set-up.
    int block;
    std::optional<double> tempo; // the host's tempo in both formats
    int change_block;            // Vin Rouge moves before this block (-1: never)
};

// One parameter as both formats take it: its title and the text a VST 2 host would type.
struct Setting {
    const char* name;
    const char* text;
};

// Given as text so that both formats go through their own parsers. Nuclear Power at Oui is 0.0,
// its off end, which leaves the NRPN in the render test something to change.
constexpr Setting settings[] = {{"Tempo", "133"},         {"Bof", "35"},     {"Gauloises", "70"},
                                {"Nuclear Power", "Oui"}, {"Oignons", "65"}, {"Vin Rouge", "60"}};
// Differs from the 60 in the list above, so moving it in mid-render changes a value already in
// use.
constexpr Setting moved_setting{"Vin Rouge", "20"};

TEST_F(Vst3PluginTest, RendersTheSameSamplesAsTheVst2Module) {
    const RenderCase cases[] = {
        {"44.1 kHz, 512-frame blocks", 44100.0, 512, std::nullopt, 6},
        {"48 kHz, 64-frame blocks, host tempo", 48000.0, 64, 133.0, 40},
        {"96 kHz, 1000-frame blocks", 96000.0, 1000, std::nullopt, 5},
        {"1-frame blocks", 44100.0, 1, std::nullopt, 9000},
        {"22.05 kHz, 256-frame blocks, host tempo", 22050.0, 256, 90.0, 3},
        {"a folded host tempo", 44100.0, 300, 301.0, -1},
    };
    for (const RenderCase& c : cases) {
        SCOPED_TRACE(c.name);
        // 0.4 seconds: 17640 frames at 44.1 kHz, or 8820 at 22.05 kHz. A case's change_block times
        // its block size has to stay below this, as 9000 does for 1-frame blocks, or the change
        // would never happen.
        const int frames = static_cast<int>(c.rate * 0.4);
        vst2host::HostConfig config;
        config.tempo = c.tempo;
        auto vst2 = e2e::make_plugin(config);
        ASSERT_NE(vst2, nullptr);
        vst2->set_sample_rate(c.rate);
        vst2->set_block_size(c.block);
        auto vst3 = make_vst3();
        ASSERT_EQ(vst3->start(c.rate, c.block), result::ok);

        // The VST 2 module takes its settings at once, before rendering. The VST 3 values are kept
        // and sent as points at offset 0 of block 0, so both hold them from the first frame on.
        std::vector<std::pair<ParamId, ParamValue>> start_values;
        for (const Setting& s : settings) {
            const std::int32_t index = vst2->find_param(s.name);
            ASSERT_TRUE(vst2->string_to_parameter(index, s.text)) << s.text;
            const auto id = vst3->find_param(s.name);
            ASSERT_TRUE(id.has_value());
            const auto value = vst3->text_to_value(*id, s.text);
            ASSERT_TRUE(value.has_value());
            start_values.emplace_back(*id, *value);
        }
        constexpr int midi_block = 2;
        const auto moved_id = vst3->find_param(moved_setting.name);
        const auto moved_value = vst3->text_to_value(*moved_id, moved_setting.text);

        std::map<int, std::function<void()>> at_frame;
        // The key is a frame: block 2 of 512 frames starts at 1024. Being on a block border, it
        // adds no cut to the VST 2 rendering. The lambda captures by reference, which is fine as
        // the map is used up inside this loop pass.
        at_frame[midi_block * c.block] = [&] {
            vst2host::MidiEventList midi;
            midi.add_nrpn(0, 0, e2e::nuclear_power, 16383);
            vst2->send_midi(midi);
        };
        if (c.change_block >= 0) {
            // The same move that the VST 3 hook makes at offset 0 of this block.
            at_frame[c.change_block * c.block] = [&] {
                vst2->string_to_parameter(vst2->find_param(moved_setting.name), moved_setting.text);
            };
        }
        const e2e::Rendered expected = render_vst2(*vst2, frames, c.block, at_frame);
        ProcessContext context{};
        context.state = context_state::tempo_valid;
        context.tempo = c.tempo.value_or(0.0);
        context.sample_rate = c.rate;
        const e2e::Rendered got =
            render_vst3(*vst3, frames, c.block, [&](int block, BlockInput& extra) {
                // Without a host tempo the context stays null, as the VST 2 host then reports none
                // either. The 0.0 from value_or therefore never reaches the plug-in.
                if (c.tempo) {
                    extra.context = &context;
                }
                if (block == 0) {
                    for (const auto& [id, value] : start_values) {
                        extra.changes->add(id, 0, value);
                    }
                }
                if (block == midi_block) {
                    // Four points at offset 0, matching the MIDI event the VST 2 host sends right
                    // before the same frame.
                    add_nrpn(*vst3, *extra.changes, 0, e2e::nuclear_power, 16383, 0);
                }
                if (block == c.change_block) {
                    extra.changes->add(*moved_id, 0, *moved_value);
                }
            });
        EXPECT_GT(expected.peak(), 0.01f) << "the effect must be audible for the comparison";
        EXPECT_EQ(e2e::first_difference(expected, got), -1);
    }
}

// Points inside blocks take effect at their frame: the VST 2 module, its blocks cut at the
// same frames, gives the same samples.
TEST_F(Vst3PluginTest, AutomationPointsTakeEffectAtTheirOffsetsInsideBlocks) {
    constexpr int block = 512;
    constexpr int frames = 12 * block;
    struct Point {
        int block;
        int offset;
        const char* name;
        float value;
    };
    // Two parameters in one block, out of order in the host's lists; one point on the last
    // frame; one at offset 0 beside a later one of the same parameter.
    const Point points[] = {{2, 300, "Bof", 0.8f},       {2, 100, "Vin Rouge", 0.2f},
                            {4, 511, "Oignons", 0.3f},   {6, 0, "Vin Rouge", 0.9f},
                            {6, 200, "Vin Rouge", 0.4f}, {8, 37, "Nuclear Power", 1.0f}};
    auto vst2 = e2e::make_plugin();
    ASSERT_NE(vst2, nullptr);
    e2e::make_audible(*vst2);
    auto vst3 = make_vst3();
    ASSERT_EQ(vst3->start(e2e::test_rate, block), result::ok);

    std::map<int, std::function<void()>> at_frame;
    for (const Point& p : points) {
        // Turns block and offset into a frame of the whole rendering: block 2, offset 300 is 2 *
        // 512 + 300 = 1324.
        const int frame = p.block * block + p.offset;
        // Chains the actions of points that share a frame, so a later one does not replace an
        // earlier one. For a new frame, operator[] gives an empty function, which the lambda
        // skips.
        auto previous = at_frame[frame];
        // p and previous are captured by value because both end with this loop pass, while the
        // action runs later, during the rendering.
        at_frame[frame] = [&, p, previous] {
            if (previous) {
                previous();
            }
            vst2->set_parameter(vst2->find_param(p.name), p.value);
        };
    }
    const e2e::Rendered expected = render_vst2(*vst2, frames, block, at_frame);
    const e2e::Rendered got = render_vst3(*vst3, frames, block, [&](int index, BlockInput& extra) {
        if (index == 0) {
            // The VST 3 side of make_audible: these four values have to match what it gives the
            // VST 2 effect, or the samples differ from the first block on.
            for (const char* name : {"Gauloises", "Oignons"}) {
                extra.changes->add(*vst3->find_param(name), 0, 1.0);
            }
            extra.changes->add(*vst3->find_param("Bof"), 0, 0.5);
            extra.changes->add(*vst3->find_param("Vin Rouge"), 0, 0.5);
        }
        for (const Point& p : points) {
            if (p.block == index) {
                // Offsets count from the start of the block. The points go in as listed, so Bof at
                // 300 is added before Vin Rouge at 100 and the plug-in has to sort out the order
                // in time.
                extra.changes->add(*vst3->find_param(p.name), p.offset, p.value);
            }
        }
    });
    EXPECT_GT(expected.peak(), 0.01f);
    EXPECT_EQ(e2e::first_difference(expected, got), -1);
    // The controller must report the value of the last Vin Rouge point, 0.4 at offset 200 of block
    // 6, and not the 0.9 from the start of that block.
    EXPECT_FLOAT_EQ(static_cast<float>(vst3->use_controller().get_param_normalized(
                        *vst3->find_param("Vin Rouge"))),
                    0.4f);
}

// ---------------------------------------------------------------- state

// The settings of the render comparison, as points at the start of a block.
void add_settings(Vst3HostedPlugin& plugin, ParamChanges& changes) {
    // The optionals are read without a check, so each title and text in settings has to be one the
    // plug-in knows.
    for (const Setting& s : settings) {
        const auto id = plugin.find_param(s.name);
        const auto value = plugin.text_to_value(*id, s.text);
        changes.add(*id, 0, *value);
    }
}

TEST_F(Vst3PluginTest, StateIsTheVst2PresetChunkAndTheNextBlocksAreTheSame) {
    auto vst2 = e2e::make_plugin();
    ASSERT_NE(vst2, nullptr);
    for (const Setting& s : settings) {
        ASSERT_TRUE(vst2->string_to_parameter(vst2->find_param(s.name), s.text));
    }
    auto saved = make_vst3();
    ASSERT_EQ(saved->start(e2e::test_rate, 512), result::ok);
    // The settings arrive only as points of a block, so something has to be rendered before the
    // state can contain them. The samples themselves are not used.
    render_vst3(*saved, 2048, 512, [&](int block, BlockInput& extra) {
        if (block == 0) {
            add_settings(*saved, *extra.changes);
        }
    });
    const std::vector<std::uint8_t> state = saved->get_state();
    EXPECT_EQ(state, vst2->get_chunk(true)) << "the bytes a VST 2 host stores for a preset";

    // Two fresh instances restore the state, one before and one after its set-up: from then on
    // they sound the same, and save the same bytes.
    auto first = make_vst3();
    auto second = make_vst3();
    ASSERT_EQ(first->set_state(state), result::ok);
    ASSERT_EQ(first->start(e2e::test_rate, 512), result::ok);
    ASSERT_EQ(second->start(e2e::test_rate, 512), result::ok);
    ASSERT_EQ(second->set_state(state), result::ok);
    const e2e::Rendered a = render_vst3(*first, 8192, 512);
    const e2e::Rendered b = render_vst3(*second, 8192, 512);
    EXPECT_GT(a.peak(), 0.01f);
    EXPECT_EQ(e2e::first_difference(a, b), -1);
    // Saved again after 8192 rendered frames: processing must not alter what is stored.
    EXPECT_EQ(first->get_state(), state);
    // The controller follows: the restored values are the ones it reports.
    for (const Setting& s : settings) {
        // Both sides go through value_to_text, so a difference too small to show in the text does
        // not count.
        const auto id = first->find_param(s.name);
        EXPECT_EQ(first->value_to_text(*id, first->use_controller().get_param_normalized(*id)),
                  first->value_to_text(*id, *first->text_to_value(*id, s.text)));
    }
}

TEST_F(Vst3PluginTest, RefusesMalformedStateWithoutChangingAnything) {
    auto plugin = make_vst3();
    ASSERT_EQ(plugin->start(e2e::test_rate, 512), result::ok);
    // Moves the parameters away from their defaults, so a refused load that reset them would be
    // noticed.
    render_vst3(*plugin, 512, 512, [&](int block, BlockInput& extra) {
        if (block == 0) {
            add_settings(*plugin, *extra.changes);
        }
    });
    const std::vector<std::uint8_t> good = plugin->get_state();
    // The size is asserted first because the cases below index and cut these bytes directly.
    ASSERT_EQ(good.size(), 100u);

    std::vector<std::uint8_t> long_name = good;
    long_name[4] = 0;
    long_name[5] = 65; // name field length above 64
    std::vector<std::uint8_t> too_many_values = good;
    too_many_values[7] = static_cast<std::uint8_t>(too_many_values[7] + 1); // runs past the end
    const struct {
        const char* name;
        std::vector<std::uint8_t> bytes;
    } cases[] = {
        {"empty", {}},
        {"header only", std::vector<std::uint8_t>(good.begin(), good.begin() + 11)},
        {"truncated", std::vector<std::uint8_t>(good.begin(), good.end() - 1)},
        {"name field too long", long_name},
        {"more values than bytes", too_many_values},
        {"larger than any state", std::vector<std::uint8_t>(2 << 20, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NE(plugin->set_state(c.bytes), result::ok);
        // Checked after each case on the same instance, so a load that applied some bytes before
        // refusing shows up under its own case.
        EXPECT_EQ(plugin->get_state(), good);
    }
    // An initialised component blames the null argument; the scanner test below gets
    // not_initialized for the same call.
    EXPECT_EQ(plugin->use_component().set_state(nullptr), result::invalid_argument);
    EXPECT_EQ(plugin->use_component().get_state(nullptr), result::invalid_argument);
}

// ---------------------------------------------------------------- life as hosts live it

// A stream that fails every call, as a broken host's might.
class FailingStream final : public Owned<BStreamInterface> {
public:
    // The stream still answers for its own interface, so the failures come from its calls alone.
    TResult query_interface(const char* interface_id, void** obj) override {
        return answer(interface_id, obj, BStreamInterface::iid);
    }
    // The byte count is left unwritten, as in write, so a caller has to go by the result.
    TResult read(void*, std::int32_t, std::int32_t*) override { return result::internal_error; }
    TResult write(void*, std::int32_t, std::int32_t*) override { return result::internal_error; }
    TResult seek(std::int64_t, std::int32_t, std::int64_t*) override {
        return result::internal_error;
    }
    TResult tell(std::int64_t*) override { return result::internal_error; }
};

TEST_F(Vst3PluginTest, SurvivesTheCallOrdersHostsReallyUse) {
    // Works on the raw interfaces, since Vst3HostedPlugin would enforce the very order of calls
    // that this test breaks.
    PluginFactoryInterface& factory = use_library().use_factory();
    ClassInfo info{};
    ASSERT_EQ(factory.get_class_info(0, &info), result::ok);

    // A scanner's throw-away instance: created, released, never initialised.
    void* obj = nullptr;
    ASSERT_EQ(factory.create_instance(info.cid.data(), ComponentInterface::iid.data(), &obj),
              result::ok);
    auto* bare = static_cast<ComponentInterface*>(obj);
    EXPECT_EQ(bare->set_active(1), result::not_initialized);
    // The missing initialisation is reported ahead of the null stream.
    EXPECT_EQ(bare->get_state(nullptr), result::not_initialized);
    bare->release();

    // Set up twice (once while active), activated twice, a zero-frame flush with no buffers,
    // no output parameter list; then terminated while active and processing.
    ASSERT_EQ(factory.create_instance(info.cid.data(), ComponentInterface::iid.data(), &obj),
              result::ok);
    auto* component = static_cast<ComponentInterface*>(obj);
    HostApplication host;
    ASSERT_EQ(component->initialize(&host), result::ok);
    EXPECT_EQ(component->initialize(&host), result::no);
    ASSERT_EQ(component->query_interface(AudioProcessorInterface::iid.data(), &obj), result::ok);
    auto* processor = static_cast<AudioProcessorInterface*>(obj);
    ASSERT_EQ(component->query_interface(EditControllerInterface::iid.data(), &obj), result::ok);
    auto* controller = static_cast<EditControllerInterface*>(obj);
    ProcessSetup setup{0, sample_size::float32, 512, 44100.0};
    EXPECT_EQ(processor->setup_processing(&setup), result::ok);
    EXPECT_EQ(component->set_active(1), result::ok);
    // The same struct is sent again with another rate while the component is active, and must be
    // accepted.
    setup.sample_rate = 48000.0;
    EXPECT_EQ(processor->setup_processing(&setup), result::ok);
    EXPECT_EQ(component->set_active(1), result::ok);
    EXPECT_EQ(processor->set_processing(1), result::ok);

    ParamChanges changes;
    changes.add(5, 0, 0.25);
    // Value-initialised, so the frame count, the bus counts and the buffer pointers are zero or
    // null. The parameter point still has to arrive, as the 0.25 read back shows.
    ProcessData flush{};
    flush.symbolic_sample_size = sample_size::float32;
    flush.input_parameter_changes = &changes;
    EXPECT_EQ(processor->process(&flush), result::ok);
    EXPECT_DOUBLE_EQ(controller->get_param_normalized(5), 0.25);
    EXPECT_EQ(processor->process(nullptr), result::invalid_argument);

    // Loading and saving must both report the stream's failure, and the failed load must leave the
    // 0.25 in place.
    FailingStream broken;
    EXPECT_NE(component->set_state(&broken), result::ok);
    EXPECT_NE(component->get_state(&broken), result::ok);
    EXPECT_DOUBLE_EQ(controller->get_param_normalized(5), 0.25);

    // No set_processing(0) or set_active(0) comes first. The three references are still held, so
    // the calls below reach live objects that now have to answer as not initialised.
    EXPECT_EQ(component->terminate(), result::ok);
    EXPECT_EQ(processor->process(&flush), result::not_initialized);
    EXPECT_EQ(controller->get_parameter_count(), 0);
    controller->release();
    processor->release();
    // Checked while the component is still referenced, so it is terminate, not the component's
    // destruction, that has to drop the host. The one reference left is the test's own.
    EXPECT_EQ(host.get_refs(), 1u) << "the host context is given back at terminate";
    component->release();
}

TEST_F(Vst3PluginTest, HostileValuesGetDefinedAnswers) {
    auto plugin = make_vst3();
    AudioProcessorInterface& processor = plugin->use_processor();
    // Zero, negative, not a number and infinite: each must be refused. The valid start below then
    // shows that the refusals did no lasting harm.
    for (double rate : {0.0, -44100.0, std::nan(""), HUGE_VAL}) {
        ProcessSetup setup{0, sample_size::float32, 512, rate};
        EXPECT_EQ(processor.setup_processing(&setup), result::invalid_argument) << rate;
    }
    ProcessSetup doubles{0, sample_size::float64, 512, 44100.0};
    EXPECT_EQ(processor.setup_processing(&doubles), result::invalid_argument);
    EXPECT_EQ(processor.setup_processing(nullptr), result::invalid_argument);
    ASSERT_EQ(plugin->start(e2e::test_rate, 512), result::ok);

    // Values outside 0..1 and NaN, offsets before and past the block, unknown ids, and host
    // tempos that are no tempo.
    ProcessContext context{};
    context.state = context_state::tempo_valid;
    const double tempos[] = {0.0, -120.0, std::nan(""), HUGE_VAL, 1e300};
    const e2e::Rendered out = render_vst3(*plugin, 512 * 10, 512, [&](int block, BlockInput& in) {
        // Ten blocks over five tempos, so each is sent twice.
        context.tempo = tempos[block % 5];
        in.context = &context;
        // Pairs a bad offset with a bad value: 7.0 before the block must end as 1.0 and -5.0 far
        // past it as 0.0. For NaN and infinity the test asks only that the parameter stays within
        // 0 to 1.
        in.changes->add(1, -10, 7.0);
        in.changes->add(2, 1 << 30, -5.0);
        in.changes->add(4, 100, std::nan(""));
        in.changes->add(5, 200, HUGE_VAL);
        // Neither id belongs to a parameter; such points must be ignored and not stop the block.
        in.changes->add(0x7777, 3, 0.5);
        in.changes->add(0xFFFFFFFF, 3, 0.5);
    });
    EXPECT_TRUE(out.all_finite());
    for (ParamId id = 0; id < nbr_effect_params; ++id) {
        const double value = plugin->use_controller().get_param_normalized(id);
        // Written as two positive comparisons, so NaN fails too: any comparison with it is false.
        EXPECT_TRUE(value >= 0.0 && value <= 1.0) << id << " holds " << value;
    }
    EXPECT_DOUBLE_EQ(plugin->use_controller().get_param_normalized(1), 1.0);
    EXPECT_DOUBLE_EQ(plugin->use_controller().get_param_normalized(2), 0.0);

    // None of those tempos reached the effect (Tempo still holds the start's 60 BPM), nor one
    // the host does not flag valid; a valid one does (150 BPM is half way from 60 to 240).
    const double tempo_at_start = plugin->use_controller().get_param_normalized(0);
    EXPECT_EQ(tempo_at_start, 0.0);
    // Renders one block at 150 BPM with the given flags and returns where Tempo ended up; only the
    // flags differ between the calls.
    const auto render_with_tempo = [&](std::uint32_t state) {
        context.state = state;
        context.tempo = 150.0;
        render_vst3(*plugin, 512, 512,
                    [&](int /*block*/, BlockInput& in) { in.context = &context; });
        return plugin->use_controller().get_param_normalized(0);
    };
    // The context holds 150 here as well, but without the tempo flag the field must not be read.
    // With the flag, (150 - 60) / 180 gives 0.5.
    EXPECT_NEAR(render_with_tempo(context_state::playing), tempo_at_start, 1e-9);
    EXPECT_NEAR(render_with_tempo(context_state::tempo_valid), 0.5, 1e-6);

    // Buses the host does not give, and a bus with too few channels.
    std::vector<float> one(512, 0.0f);
    // An empty list leaves out the whole bus and a single pointer gives a bus of one channel. The
    // lines after add a null channel pointer and a negative frame count. Each call must answer ok.
    EXPECT_EQ(plugin->process({}, {one.data(), one.data()}, 512), result::ok);
    EXPECT_EQ(plugin->process({one.data()}, {one.data()}, 512), result::ok);
    EXPECT_EQ(plugin->process({one.data(), one.data()}, {}, 512), result::ok);
    EXPECT_EQ(plugin->process({one.data(), nullptr}, {one.data(), one.data()}, 512), result::ok);
    EXPECT_EQ(plugin->process({}, {}, -5), result::ok);
}

// Each instance is its own effect: one rendering beside another renders what it renders alone.
TEST_F(Vst3PluginTest, SeveralInstancesAreIndependent) {
    // Builds a hook that refers to the given plug-in, which therefore has to outlive the
    // rendering.
    const auto settings_for = [](Vst3HostedPlugin& plugin) {
        return [&plugin](int block, BlockInput& extra) {
            if (block == 0) {
                add_settings(plugin, *extra.changes);
            }
        };
    };
    auto alone = make_vst3();
    ASSERT_EQ(alone->start(e2e::test_rate, 256), result::ok);
    const e2e::Rendered expected = render_vst3(*alone, 8192, 256, settings_for(*alone));
    // Destroyed before a and b are made, so the reference comes from an instance with no other
    // beside it.
    alone.reset();

    auto a = make_vst3();
    auto b = make_vst3();
    ASSERT_EQ(a->start(e2e::test_rate, 256), result::ok);
    ASSERT_EQ(b->start(e2e::test_rate, 256), result::ok);
    e2e::Rendered got;
    std::vector<float> scratch(256);
    got = render_vst3(*a, 8192, 256, [&](int block, BlockInput& extra) {
        // The hook runs right before a's block, so a first gets its own settings and b then
        // processes in between.
        settings_for (*a)(block, extra);
        // b runs a different life between a's blocks.
        ParamChanges other;
        // Flips parameter 2 between its ends from block to block. b also works in place on one
        // buffer for both channels; its output is not looked at.
        other.add(2, 0, block % 2 == 0 ? 1.0 : 0.0);
        BlockInput b_extra{&other};
        b->process({scratch.data(), scratch.data()}, {scratch.data(), scratch.data()}, 256,
                   b_extra);
    });
    EXPECT_GT(expected.peak(), 0.01f);
    EXPECT_EQ(e2e::first_difference(expected, got), -1);
}

// ---------------------------------------------------------------- MIDI through the mapping

TEST_F(Vst3PluginTest, EveryControllerOfEveryChannelMapsToItsOwnHiddenParameter) {
    auto plugin = make_vst3();
    void* obj = nullptr;
    ASSERT_EQ(plugin->use_component().query_interface(MidiMappingInterface::iid.data(), &obj),
              result::ok);
    auto* mapping = static_cast<MidiMappingInterface*>(obj);
    std::vector<ParamId> ids;
    for (std::int16_t channel = 0; channel < 16; ++channel) {
        for (CtrlNumber cc = 0; cc < controller::count; ++cc) {
            // Set anew for each call, so an answer that writes nothing shows up as an id missing
            // from the list below.
            ParamId id = no_param_id;
            ASSERT_EQ(mapping->get_midi_controller_assignment(0, channel, cc, &id), result::ok);
            ids.push_back(id);
        }
    }
    // The second source: what the controller lists as hidden. The two sorted lists are equal only
    // if neither has a gap, an extra id or a duplicate.
    std::vector<ParamId> listed;
    for (const ParameterInfo& info : plugin->get_param_infos()) {
        if ((info.flags & param_flag::is_hidden) != 0) {
            listed.push_back(info.id);
        }
    }
    std::sort(ids.begin(), ids.end());
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(ids, listed) << "each mapped id is a listed hidden parameter, once";
    // One argument is out of range at a time: bus 1, channel 16, controllers 130 and -1, and last
    // a null result pointer.
    ParamId id = 0;
    EXPECT_EQ(mapping->get_midi_controller_assignment(1, 0, 7, &id), result::no);
    EXPECT_EQ(mapping->get_midi_controller_assignment(0, 16, 7, &id), result::no);
    EXPECT_EQ(mapping->get_midi_controller_assignment(0, 0, 130, &id), result::no);
    EXPECT_EQ(mapping->get_midi_controller_assignment(0, 0, -1, &id), result::no);
    EXPECT_EQ(mapping->get_midi_controller_assignment(0, 0, 7, nullptr), result::no);
    mapping->release();
}

TEST_F(Vst3AutoloadTest, MappedControllersReachNrpnAndTheControlMapAsVst2Midi) {
    // The autoload keys and the file a user would have set up: Vin Rouge on controller 7, and
    // the host's MIDI output chosen for the echoes.
    const std::string home = e2e::work_folder("midi-home");
    const std::string file = home + "/felinade.conf";
    std::ofstream(file) << "Felinade_config_section = { midi = { control_map = { id_5 = cc_7 } "
                           "port_out = { name = \"VST MIDI Out interface\" } } }\n";
    const std::string keys = home + "/Quarnix/Felinade/Autoload";
    std::filesystem::create_directories(keys);
    std::ofstream(keys + "/LatestConfigAutoload") << "1";
    std::ofstream(keys + "/LatestConfigFile") << file;
    // Set before the first instance is made, which reads the control map and the output choice at
    // its start.
    e2e::set_config_home(home);

    auto plugin = make_vst3();
    ASSERT_EQ(plugin->start(e2e::test_rate, 256), result::ok);
    EditControllerInterface& controller = plugin->use_controller();
    std::vector<float> silence(256, 0.0f);
    ParamChanges changes;
    ParamChanges out_changes;
    EventList out_events;
    // Runs one silent block with whatever points the test has added, then clears them so they are
    // sent once. The output lists are not cleared here: the test empties out_events itself when it
    // wants only the next block's events.
    const auto block = [&] {
        BlockInput extra{&changes, nullptr, nullptr, &out_changes, &out_events};
        ASSERT_EQ(plugin->process({silence.data(), silence.data()},
                                  {silence.data(), silence.data()}, 256, extra),
                  result::ok);
        changes.clear();
    };

    // The first block carries the echoes of the start's program load.
    block();
    EXPECT_FALSE(out_events.get_events().empty());
    out_events.clear();
    // NRPN 3 (Nuclear Power) on channel 0 and NRPN 1 (Bof) on channel 5, inside one block.
    add_nrpn(*plugin, changes, 0, 3, 16383, 40);
    add_nrpn(*plugin, changes, 5, 1, 8192, 100);
    block();
    EXPECT_DOUBLE_EQ(controller.get_param_normalized(3), 1.0);
    EXPECT_FLOAT_EQ(static_cast<float>(controller.get_param_normalized(1)), 8192.0f / 16383.0f);
    // As with VST 2 MIDI, a controller's change is neither automation nor echoed.
    EXPECT_EQ(out_changes.get_parameter_count(), 0);
    EXPECT_TRUE(out_events.get_events().empty());

    // Controller 7 drives Vin Rouge through the control map.
    changes.add(mapped(*plugin, 0, 7), 10, 1.0);
    block();
    // Controller 7 has only 7 bits: full value is 127, which as the upper half of 14 bits is 127 *
    // 128 = 16256. That is why the parameter stops just short of 1.0.
    EXPECT_FLOAT_EQ(static_cast<float>(controller.get_param_normalized(5)), 16256.0f / 16383.0f);
    // The file replaced NRPN 5's binding.
    add_nrpn(*plugin, changes, 0, 5, 0, 0);
    block();
    EXPECT_FLOAT_EQ(static_cast<float>(controller.get_param_normalized(5)), 16256.0f / 16383.0f);
    // Host automation (priority 100) gives way to the fresher MIDI change (125) ...
    changes.add(5, 0, 0.25);
    block();
    EXPECT_FLOAT_EQ(static_cast<float>(controller.get_param_normalized(5)), 16256.0f / 16383.0f);
    // ... and a restored state (a program, priority 200) takes the parameter back at once.
    auto fresh = make_vst3();
    EXPECT_EQ(plugin->set_state(fresh->get_state()), result::ok);
    // Read before another block runs: the restored value has to show without any processing.
    EXPECT_EQ(controller.get_param_normalized(5), 0.0);
    EXPECT_NE(std::find(plugin->use_handler().entries.begin(), plugin->use_handler().entries.end(),
                        "restart 4"),
              plugin->use_handler().entries.end())
        << "the host is told to read the values again";
    // The loaded values are echoed on the chosen output, as LegacyMIDICCOut events of the next
    // block: Vin Rouge as controllers 7 and 39 (MSB, LSB) on channel 1.
    out_events.clear();
    block();
    std::vector<int> echoed;
    for (const Event& e : out_events.get_events()) {
        EXPECT_EQ(e.type, event_type::legacy_midi_cc_out);
        // Channels count from 0 here, so this is the channel 1 named above.
        EXPECT_EQ(e.midi_cc_out.channel, 0);
        EXPECT_TRUE(e.sample_offset >= 0 && e.sample_offset < 256);
        echoed.push_back(e.midi_cc_out.control_number);
    }
    // MIDI puts the fine half of a controller 32 numbers above the coarse one: 7 + 32 = 39.
    EXPECT_NE(std::find(echoed.begin(), echoed.end(), 7), echoed.end());
    EXPECT_NE(std::find(echoed.begin(), echoed.end(), 39), echoed.end());
    // A host that takes no events loses the echoes, nothing else.
    EXPECT_EQ(plugin->set_state(fresh->get_state()), result::ok);
    // Sets the changes only. The output lists stay null, and the second set_state has just given
    // the plug-in new echoes to send.
    BlockInput no_events{&changes};
    EXPECT_EQ(plugin->process({silence.data(), silence.data()}, {silence.data(), silence.data()},
                              256, no_events),
              result::ok);
    // Pitch bend and channel pressure reach the decoder too: nothing breaks, nothing moves.
    changes.add(mapped(*plugin, 2, controller::pitch_bend), 0, 0.75);
    changes.add(mapped(*plugin, 2, controller::after_touch), 0, 0.5);
    block();
    EXPECT_EQ(controller.get_param_normalized(5), 0.0);
    EXPECT_DOUBLE_EQ(controller.get_param_normalized(mapped(*plugin, 2, controller::pitch_bend)),
                     0.75);
}

} // namespace
