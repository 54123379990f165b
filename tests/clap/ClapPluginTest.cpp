// Felinade.clap through the project's CLAP test host, beside the VST 2 module in the same
// process: the same effect must give the same samples, texts and state through both formats.
#include "tests/clap/ClapTestHost.h"
#include "tests/e2e/ModuleFixture.h"

#include "host/vst2host/MidiEventList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <optional>

namespace {

using clap_test::ClapInstance;
using clap_test::EventList;
namespace clap = plugkit::clap;

// Drives a CLAP instance and a VST 2 instance with the same noise, the same typed settings and the
// same MIDI, then compares the rendered output exactly. Running brings a CLAP instance to the
// processing state, and the two render helpers call a hook before each block, where a test places
// its changes. On the VST 2 side a change is a direct call between blocks; on the CLAP side it is
// an event with a frame time, so time 0 is the equivalent. Other tests check the entry point,
// ports, parameters, flushing, outgoing events, malformed blocks and saved state. The loaded CLAP
// file is shared by the tests, while instances are created per test or per case.
constexpr std::uint32_t max_block = 4096;
// Must stay equal to the parameter's index, because NRPN i addresses parameter i: Tempo is 0, Bof
// is 1 and Nuclear Power is 3.
constexpr int nuclear_power_nrpn = 3;
// Block before which the render comparison sends its NRPN. It lies after block 0, where the
// settings arrive, and before the earliest parameter move, at block 3.
constexpr int midi_block = 2;

// The function-local static loads the module on the first call and keeps it until the process
// ends, so references and descriptors taken from it stay valid across tests.
const clap_test::ClapFile& use_file() {
    static const clap_test::ClapFile file(FELINADE_CLAP_FILE);
    return file;
}

// One parameter as both formats take it: the text a host would type.
struct Setting {
    // Looked up with find_param in both formats, so it must match the plug-in's own parameter name
    // exactly.
    const char* name;
    const char* text;
};

// Covers all six parameters, so nothing in a comparison depends on a default value. The texts are
// in display units: "133" for the tempo, "Oui" for the switch.
constexpr Setting settings[] = {
    {"Tempo", "133"},         {"Bof", "35"},     {"Gauloises", "70"},
    {"Nuclear Power", "Oui"}, {"Oignons", "65"}, {"Vin Rouge", "60"},
};
// Applied before block `change_block`.
constexpr Setting moved_setting{"Vin Rouge", "20"};

// ASSERT_TRUE returns from this helper only. A text that cannot be read fails the test, but the
// caller still goes on with the remaining settings not applied.
void apply_settings(vst2host::HostedEffect& vst2) {
    for (const Setting& s : settings) {
        ASSERT_TRUE(vst2.string_to_parameter(vst2.find_param(s.name), s.text)) << s.text;
    }
}

// The same settings as PARAM_VALUE events, through the plug-in's own text reading.
void add_setting(ClapInstance& plugin, EventList& events, std::uint32_t time, const Setting& s) {
    const clap::Id id = plugin.find_param(s.name);
    // The result is optional and is dereferenced below only after the assertion. The event then
    // carries the plain value, such as 133 for the tempo, not a normalized 0 to 1 value.
    const auto value = plugin.text_to_value(id, s.text);
    ASSERT_TRUE(value) << s.text;
    events.add_param(time, id, *value);
}

// Places every setting at frame 0 of the block the list is passed to, which matches a VST 2 host
// setting the values before it processes that block.
void add_settings(ClapInstance& plugin, EventList& events) {
    for (const Setting& s : settings) {
        add_setting(plugin, events, 0, s);
    }
}

// A Felinade instance activated and processing.
struct Running {
    // Must be declared before the plug-in: members are constructed in declaration order, and the
    // plug-in is given this host. In reverse order, the plug-in is also destroyed first.
    clap_test::TestHost host;
    ClapInstance plugin{use_file(), host};

    // Uses EXPECT because the fatal ASSERT macros contain a return and cannot be used in a
    // constructor. A failure is recorded and the test body still runs.
    explicit Running(double rate = e2e::test_rate) {
        EXPECT_TRUE(plugin.is_valid());
        // Blocks sent to this instance must not exceed max_block frames; the largest one the tests
        // here use is 1000.
        EXPECT_TRUE(plugin.activate(rate, max_block));
        EXPECT_TRUE(plugin.start_processing());
    }
};

using BlockHook = std::function<void(int block, EventList& events)>;

// The instance must already be activated and processing, as Running leaves it. Values and sound
// tails carry over from one call to the next, since the same instance is used and nothing is reset
// here.
e2e::Rendered render_clap(ClapInstance& plugin, int frames, int block, bool in_place,
                          const BlockHook& before_block,
                          const clap::EventTransport* transport = nullptr) {
    return e2e::render_noise_blocks(
        frames, block, in_place,
        [&](int index, const float* il, const float* ir, float* ol, float* orr, int n) {
            // A fresh list for each block, so an event is delivered once; a list kept across
            // blocks would apply its changes again every time.
            EventList events;
            before_block(index, events);
            EXPECT_EQ(plugin.process({il, ir}, {ol, orr}, static_cast<std::uint32_t>(n), &events,
                                     transport),
                      clap::process_status::proceed);
        });
}

using Vst2Hook = std::function<void(int block)>;

// Sample rate, block size and initial settings must be in place before this call, because it
// resumes the effect and starts rendering at once.
e2e::Rendered render_vst2(vst2host::HostedEffect& vst2, int frames, int block,
                          const Vst2Hook& before_block) {
    vst2.resume();
    return e2e::render_noise_blocks(
        frames, block, false,
        [&](int index, const float* il, const float* ir, float* ol, float* orr, int n) {
            // The hook runs before process, so its change holds from the first frame of this
            // block, just as a CLAP event at time 0 does.
            before_block(index);
            // The VST 2 call takes pointers to non-const floats even for inputs, hence the casts.
            float* inputs[] = {const_cast<float*>(il), const_cast<float*>(ir)};
            float* outputs[] = {ol, orr};
            vst2.process(inputs, outputs, n);
        });
}

// The tempo is not checked here, so tests can also build invalid transports, such as one with
// -1.0.
clap::EventTransport make_transport(double tempo) {
    clap::EventTransport transport{};
    // The size field must cover the whole transport event, not just the header: a receiver uses it
    // to tell whether the fields after the header are there.
    transport.header = {sizeof(transport), 0, clap::core_event_space, clap::event_type::transport,
                        0};
    transport.flags = clap::transport_flag::has_tempo | clap::transport_flag::is_playing;
    transport.tempo = tempo;
    return transport;
}

class ClapPluginTest : public e2e::ModuleTest {};

// ---------------------------------------------------------------- entry, factory, descriptor

TEST_F(ClapPluginTest, EntryFactoryAndDescriptorSayWhatTheFileHolds) {
    const clap_test::ClapFile& file = use_file();
    ASSERT_TRUE(file.is_ready()) << file.get_error();
    const clap::PluginEntry& entry = *file.use_entry();
    EXPECT_EQ(entry.clap_version.major, 1u);
    // Repeated init and deinit pairs are tolerated; the file stays usable.
    EXPECT_TRUE(entry.init(FELINADE_CLAP_FILE));
    entry.deinit();
    // Both an unknown factory id and a null one must be answered with null.
    EXPECT_EQ(entry.get_factory("clap.no-such-factory"), nullptr);
    EXPECT_EQ(entry.get_factory(nullptr), nullptr);

    ASSERT_EQ(file.get_plugin_count(), 1u);
    // With one plug-in in the file, index 1 is the first one out of range.
    EXPECT_EQ(file.get_descriptor(1), nullptr);
    const clap::PluginDescriptor* descriptor = file.get_descriptor(0);
    ASSERT_NE(descriptor, nullptr);
    EXPECT_EQ(descriptor->clap_version.major, 1u);
    EXPECT_STREQ(descriptor->id, "com.quarnix.felinade");
    EXPECT_STREQ(descriptor->name, "Felinade");
    EXPECT_STREQ(descriptor->vendor, "Quarnix");
    EXPECT_STREQ(descriptor->version, "1.12");
    std::vector<std::string> features;
    // The feature list has no count; a null pointer ends it.
    for (const char* const* f = descriptor->features; *f != nullptr; ++f) {
        features.emplace_back(*f);
    }
    EXPECT_EQ(features, (std::vector<std::string>{"audio-effect", "delay", "stereo"}));

    const clap::PluginFactory& factory = *file.use_factory();
    clap_test::TestHost host;
    // While this flag is set, the test host notes in called_too_early any call made to it. It is
    // cleared right after the last create_plugin, since the plug-in may call the host from init
    // on.
    host.creating = true;
    EXPECT_EQ(factory.create_plugin(&factory, host.use_host(), "com.quarnix.other"), nullptr);
    EXPECT_EQ(factory.create_plugin(&factory, nullptr, descriptor->id), nullptr);
    // A copy of the valid host in which only the version differs, so the refusal can only come
    // from the version check.
    clap::Host old_host = *host.use_host();
    old_host.clap_version = {0, 9, 0};
    EXPECT_EQ(factory.create_plugin(&factory, &old_host, descriptor->id), nullptr);
    const clap::Plugin* plugin = factory.create_plugin(&factory, host.use_host(), descriptor->id);
    host.creating = false;
    ASSERT_NE(plugin, nullptr);
    EXPECT_FALSE(host.called_too_early) << "create_plugin must not call the host";
    EXPECT_EQ(plugin->desc, descriptor);
    // This plug-in was created through the raw factory, with no ClapInstance owning it, so the
    // test itself must call init and destroy.
    ASSERT_TRUE(plugin->init(plugin));
    plugin->destroy(plugin);
}

TEST_F(ClapPluginTest, PortsLatencyAndTheLifeOfAnInstance) {
    clap_test::TestHost host;
    ClapInstance plugin(use_file(), host);
    ASSERT_TRUE(plugin.is_valid());
    const auto* ports = plugin.find<clap::PluginAudioPorts>(clap::ext_audio_ports);
    ASSERT_NE(ports, nullptr);
    for (const bool input : {true, false}) {
        SCOPED_TRACE(input ? "input" : "output");
        ASSERT_EQ(ports->count(plugin.use_plugin(), input), 1u);
        clap::AudioPortInfo info{};
        ASSERT_TRUE(ports->get(plugin.use_plugin(), 0, input, &info));
        EXPECT_EQ(info.channel_count, 2u);
        EXPECT_EQ(info.flags & clap::audio_port_flag::is_main, clap::audio_port_flag::is_main);
        EXPECT_STREQ(info.port_type, "stereo");
        // There is one port in each direction, so index 1 must be refused.
        EXPECT_FALSE(ports->get(plugin.use_plugin(), 1, input, &info));
    }
    const auto* latency = plugin.find<clap::PluginLatency>(clap::ext_latency);
    ASSERT_NE(latency, nullptr);
    EXPECT_EQ(plugin.find<void>("clap.no-such-extension"), nullptr);

    std::vector<float> in(256, 0.1f), left(256, 7.0f), right(256, 7.0f);
    // The instance exists but was never activated, so process has to report an error instead of
    // running.
    EXPECT_EQ(plugin.process({in.data(), in.data()}, {left.data(), right.data()}, 256),
              clap::process_status::error)
        << "not active";
    // Zero, negative, NaN and infinite rates must each be refused, and a refusal must leave the
    // instance able to accept the valid activation that follows.
    for (const double bad_rate : {0.0, -44100.0, double{NAN}, double{INFINITY}}) {
        EXPECT_FALSE(plugin.activate(bad_rate, 256)) << bad_rate;
    }
    ASSERT_TRUE(plugin.activate(48000.0, 256));
    EXPECT_EQ(latency->get(plugin.use_plugin()), 0u);
    ASSERT_TRUE(plugin.start_processing());
    e2e::Rendered sound;
    // 400 blocks of 256 frames are 102400 frames, about 2.1 seconds at 48 kHz.
    for (int i = 0; i < 400; ++i) {
        EventList events;
        // Sending the two values once is enough, because a parameter keeps its value over the
        // following blocks.
        if (i == 0) {
            for (const char* name : {"Gauloises", "Oignons"}) {
                events.add_param(0, plugin.find_param(name), 1.0);
            }
        }
        ASSERT_EQ(plugin.process({in.data(), in.data()}, {left.data(), right.data()}, 256, &events),
                  clap::process_status::proceed);
        sound.left.insert(sound.left.end(), left.begin(), left.end());
        sound.right.insert(sound.right.end(), right.begin(), right.end());
    }
    EXPECT_TRUE(sound.all_finite());
    EXPECT_GT(sound.peak(), 0.01f) << "the cats sound";
    plugin.deactivate();
    // Activating again needs its own start_processing before the next block. The new limit is 64
    // frames, so the block below is cut to 64 as well.
    ASSERT_TRUE(plugin.activate(96000.0, 64)) << "a second activation at another rate";
    ASSERT_TRUE(plugin.start_processing());
    EXPECT_EQ(plugin.process({in.data(), in.data()}, {left.data(), right.data()}, 64),
              clap::process_status::proceed);
}

TEST_F(ClapPluginTest, HostileBlocksGetSilenceOrADefinedAnswer) {
    Running running;
    ClapInstance& plugin = running.plugin;
    const clap::Plugin* p = plugin.use_plugin();
    // The outputs start at 7.0, so finding zeros later proves that the plug-in wrote them and did
    // not just leave the buffer alone.
    std::vector<float> in(256, 0.1f), left(256, 7.0f), right(256, 7.0f);
    EXPECT_EQ(p->process(p, nullptr), clap::process_status::error);

    // No buffers, or a null channel: the outputs it can write are silent.
    float* outs[] = {left.data(), nullptr};
    // Declares two channels while the second pointer is null: the plug-in has to test each channel
    // pointer and not rely on the count.
    clap::AudioBuffer out_buffer{outs, nullptr, 2, 0, 0};
    // Zero initialization leaves the inputs, both event lists and the transport null, so this one
    // block tests all of those cases together.
    clap::Process block{};
    block.frames_count = 256;
    block.audio_outputs = &out_buffer;
    block.audio_outputs_count = 1;
    EXPECT_EQ(p->process(p, &block), clap::process_status::proceed);
    EXPECT_TRUE(std::all_of(left.begin(), left.end(), [](float x) { return x == 0.0f; }));
    block.audio_outputs = nullptr; // counted, but not there
    EXPECT_EQ(p->process(p, &block), clap::process_status::proceed);

    // Events out of order, beyond the block, of other spaces, too short, with NaN and huge
    // values, unknown ids, a transport with a bad tempo: the block runs, values stay in range.
    EventList events;
    events.add_param(200, plugin.find_param("Bof"), 0.3);
    events.add_param(100, plugin.find_param("Bof"), NAN);
    // Time 9999 lies far beyond the 256 frames, yet the value still counts: 1e300 is limited to
    // the maximum, and the check below expects exactly 1.0.
    events.add_param(9999, plugin.find_param("Gauloises"), 1e300);
    events.add_param(10, 4711, 0.5);
    // Id and value are valid here; only the event space, 7, is not the core one. Oignons staying
    // at 0.0 shows that the space is checked before the type.
    clap::EventParamValue foreign{};
    foreign.header = {sizeof(foreign), 0, 7, clap::event_type::param_value, 0};
    foreign.param_id = plugin.find_param("Oignons");
    foreign.value = 1.0;
    events.add_raw(&foreign, sizeof(foreign));
    // Claims 8 bytes, less than the 16 of an event header, so a reader that trusted the type alone
    // would read a parameter id and value that are not there.
    clap::EventHeader truncated{8, 0, clap::core_event_space, clap::event_type::param_value, 0};
    events.add_raw(&truncated, sizeof(truncated));
    events.add_transport(50, clap::transport_flag::has_tempo, INFINITY);
    events.add_transport(60, clap::transport_flag::has_tempo, 0.0);
    events.add_transport(70, clap::transport_flag::has_tempo, NAN);
    const clap::EventTransport transport = make_transport(-1.0);
    EXPECT_EQ(plugin.process({in.data(), in.data()}, {left.data(), right.data()}, 256, &events,
                             &transport),
              clap::process_status::proceed);
    EXPECT_TRUE(std::all_of(left.begin(), left.end(), [](float x) { return std::isfinite(x); }));
    EXPECT_EQ(plugin.param_value(plugin.find_param("Gauloises")), 1.0);
    EXPECT_EQ(plugin.param_value(plugin.find_param("Oignons")), 0.0);
    EXPECT_EQ(plugin.param_value(plugin.find_param("Tempo")), 60.0) << "no tempo was valid";
    // A block of no frames still takes its events.
    events.clear();
    events.add_param(0, plugin.find_param("Oignons"), 0.25);
    EXPECT_EQ(plugin.process({in.data(), in.data()}, {left.data(), right.data()}, 0, &events),
              clap::process_status::proceed);
    EXPECT_EQ(plugin.param_value(plugin.find_param("Oignons")), 0.25);
}

// ---------------------------------------------------------------- parameters

TEST_F(ClapPluginTest, ParametersAreTheVst2ModulesWithItsTextsBothWays) {
    auto vst2 = e2e::make_plugin();
    ASSERT_NE(vst2, nullptr);
    clap_test::TestHost host;
    ClapInstance plugin(use_file(), host);
    ASSERT_TRUE(plugin.is_valid());
    ASSERT_EQ(plugin.param_count(), static_cast<std::uint32_t>(vst2->get_nbr_params()));
    // Valid indices run from 0 to the count minus one, so the count itself must give no info.
    EXPECT_FALSE(plugin.param_info(plugin.param_count()));
    for (std::uint32_t i = 0; i < plugin.param_count(); ++i) {
        const auto info = plugin.param_info(i);
        ASSERT_TRUE(info);
        const auto index = static_cast<std::int32_t>(i);
        SCOPED_TRACE(info->name);
        EXPECT_EQ(info->name, vst2->get_param_name(index)) << "the VST 2 order";
        EXPECT_EQ(info->id, i) << "ids are the internal indices";
        EXPECT_NE(info->flags & clap::param_flag::is_automatable, 0u);
        // Nuclear Power is the one on/off parameter, and so the one expected to be stepped.
        const bool is_switch = std::string(info->name) == "Nuclear Power";
        EXPECT_EQ((info->flags & clap::param_flag::is_stepped) != 0, is_switch);
        EXPECT_LT(info->min_value, info->max_value);
        EXPECT_GE(info->default_value, info->min_value);
        EXPECT_LE(info->default_value, info->max_value);

        // At each end and inside, the text is the VST 2 display text, and reads back to the
        // value a VST 2 host's text entry gives.
        for (const float norm : {0.0f, 0.25f, 0.5f, 1.0f}) {
            // The VST 2 side takes normalized values; its display text then becomes the reference
            // for the CLAP conversion.
            vst2->set_parameter(index, norm);
            const std::string display = vst2->get_param_display(index);
            // Maps the normalized value linearly onto the plain range: with a tempo range of 60 to
            // 240, 0.25 gives 105. For the switch it is rounded first, so 0.25 becomes 0, while
            // 0.5 becomes 1 because std::round takes halves away from zero.
            const double value = info->min_value + (info->max_value - info->min_value) *
                                                       (is_switch ? std::round(norm) : norm);
            EXPECT_EQ(plugin.value_to_text(info->id, value), display) << norm;
            const auto read = plugin.text_to_value(info->id, display);
            ASSERT_TRUE(read) << display;
            ASSERT_TRUE(vst2->string_to_parameter(index, display));
            EXPECT_NEAR(*read, value, 1e-4) << display;
        }
        EXPECT_FALSE(plugin.text_to_value(info->id, "nothing to read"));
        EXPECT_FALSE(plugin.value_to_text(info->id, NAN));
        const auto shortened = plugin.value_to_text(info->id, info->max_value, 3);
        ASSERT_TRUE(shortened);
        EXPECT_LE(shortened->size(), 2u) << "the capacity holds the terminator";
        // Only conversions were asked of this instance, so its value must still be the initial
        // one; converting a text must not set the parameter.
        EXPECT_EQ(plugin.param_value(info->id), info->min_value) << "program 0: every value 0";
    }
    // Ids run from 0 to 5, so 6 is the first unknown one, and each of the three queries must
    // answer with nothing.
    EXPECT_FALSE(plugin.param_value(6));
    EXPECT_FALSE(plugin.value_to_text(6, 0.0));
    EXPECT_FALSE(plugin.text_to_value(6, "1"));
}

TEST_F(ClapPluginTest, FlushAppliesValuesWhileNotProcessing) {
    clap_test::TestHost host;
    ClapInstance plugin(use_file(), host);
    ASSERT_TRUE(plugin.is_valid());
    EventList events;
    events.add_param(0, plugin.find_param("Bof"), 0.75);
    // The instance is not activated yet, so flush is the only way for this event to arrive.
    plugin.flush(&events);
    EXPECT_EQ(plugin.param_value(plugin.find_param("Bof")), 0.75) << "inactive";
    ASSERT_TRUE(plugin.activate(e2e::test_rate, 512));
    events.clear();
    events.add_param(0, plugin.find_param("Bof"), 0.5);
    plugin.flush(&events);
    EXPECT_EQ(plugin.param_value(plugin.find_param("Bof")), 0.5) << "active, not processing";
    const auto state = plugin.save_state();
    ASSERT_TRUE(state);
    // The offset skips a 12-byte header, a 64-byte name field and one 4-byte value, which leads to
    // parameter 1, Bof. Values are big-endian floats: 0.5 is 3F 00 00 00, so the first byte is
    // 0x3F.
    EXPECT_EQ(state->at(12 + 64 + 4 * 1), 0x3F) << "0.5 in the program record";
}

TEST_F(ClapPluginTest, TheHostHearsOfValuesChangedInsideTheEffectWithoutRecordingThem) {
    Running running;
    ClapInstance& plugin = running.plugin;
    std::vector<float> in(64, 0.0f), left(64), right(64);
    // Processes one silent 64-frame block and returns the events the plug-in sent out during it.
    // Taking them also empties the list, so each call reports its own block only.
    const auto run = [&](const EventList* events = nullptr,
                         const clap::EventTransport* transport = nullptr) {
        EXPECT_EQ(plugin.process({in.data(), in.data()}, {left.data(), right.data()}, 64, events,
                                 transport),
                  clap::process_status::proceed);
        return plugin.take_out_events();
    };
    EXPECT_TRUE(run().empty()) << "nothing changed since activation";

    // The host's own automation is not told back.
    EventList automation;
    automation.add_param(0, plugin.find_param("Bof"), 0.25);
    EXPECT_TRUE(run(&automation).empty());

    // A state changes three values: each is told once, not to be recorded.
    EventList settings_events;
    add_settings(plugin, settings_events);
    running.plugin.flush(&settings_events);
    // Discards whatever the flush sent out, so that it cannot be counted among the events checked
    // below.
    plugin.take_out_events();
    const auto state = plugin.save_state();
    ASSERT_TRUE(state);
    EventList others;
    // Only these three move away from the saved state. When it is loaded again, the other three
    // already hold their saved values and must not be reported.
    for (const char* name : {"Bof", "Gauloises", "Oignons"}) {
        others.add_param(0, plugin.find_param(name), 0.9);
    }
    run(&others);
    ASSERT_TRUE(plugin.load_state(*state));
    // Loading a state does not itself deliver events here; they come out with the next processed
    // block.
    const auto told = run();
    ASSERT_EQ(told.size(), 3u);
    for (const auto& event : told) {
        EXPECT_EQ(event.type, clap::event_type::param_value);
        EXPECT_EQ(event.flags & clap::event_flag::dont_record, clap::event_flag::dont_record);
        EXPECT_EQ(plugin.param_value(event.param_id), event.value);
    }
    EXPECT_TRUE(run().empty()) << "told once";

    // The tempo parameter follows the host's tempo, folded, and says so.
    const clap::EventTransport transport = make_transport(300.0);
    const auto tempo = run(nullptr, &transport);
    ASSERT_EQ(tempo.size(), 1u);
    EXPECT_EQ(tempo[0].param_id, plugin.find_param("Tempo"));
    // 300 is above the tempo maximum of 240, so it is halved once to 150.
    EXPECT_DOUBLE_EQ(tempo[0].value, 150.0);
}

// ---------------------------------------------------------------- the same samples

struct RenderCase {
    const char* name;
    // Sets the sample rate of both instances and also the length of the render, which is 0.4
    // seconds at this rate.
    double rate;
    // Must not exceed max_block, the limit with which Running activates the CLAP instance.
    int block;
    std::optional<double> tempo; // the host's tempo in both formats
    bool in_place;               // CLAP input and output buffers are the same
    int change_block;            // Vin Rouge moves before this block (-1: never)
};

TEST_F(ClapPluginTest, RendersTheSameSamplesAsTheVst2Module) {
    // The cases vary rate, block length, tempo source and buffer sharing. Each change_block other
    // than -1 has to fall inside the 0.4 seconds: with 1-frame blocks at 44.1 kHz there are about
    // 17640 blocks, so 9000 is near the middle.
    const RenderCase cases[] = {
        {"44.1 kHz, 512-frame blocks", 44100.0, 512, std::nullopt, false, 6},
        {"48 kHz, 64-frame blocks, host tempo", 48000.0, 64, 133.0, false, 40},
        {"96 kHz, 1000-frame blocks, in place", 96000.0, 1000, std::nullopt, true, 5},
        {"1-frame blocks", 44100.0, 1, std::nullopt, false, 9000},
        {"22.05 kHz, 256-frame blocks, host tempo", 22050.0, 256, 90.0, false, 3},
        {"a folded host tempo", 44100.0, 300, 301.0, false, -1},
    };
    for (const RenderCase& c : cases) {
        SCOPED_TRACE(c.name);
        const int frames = static_cast<int>(c.rate * 0.4);
        vst2host::HostConfig config;
        // The tempo goes into the configuration before the effect is created; without one, both
        // formats play at the Tempo parameter, set to 133.
        config.tempo = c.tempo;
        auto vst2 = e2e::make_plugin(config);
        ASSERT_NE(vst2, nullptr);
        vst2->set_sample_rate(c.rate);
        vst2->set_block_size(c.block);
        apply_settings(*vst2);
        // Both instances are new for each case, so no delay tail or parameter value from an
        // earlier case can enter the comparison.
        Running clap_plugin(c.rate);
        ClapInstance& plugin = clap_plugin.plugin;

        const e2e::Rendered expected = render_vst2(*vst2, frames, c.block, [&](int block) {
            if (block == midi_block) {
                vst2host::MidiEventList midi;
                midi.add_nrpn(0, 0, nuclear_power_nrpn, 16383);
                vst2->send_midi(midi);
            }
            if (block == c.change_block) {
                vst2->string_to_parameter(vst2->find_param(moved_setting.name), moved_setting.text);
            }
        });
        // The 0.0 used when a case has no tempo never reaches the plug-in, because a null
        // transport is passed in that case.
        const clap::EventTransport transport = make_transport(c.tempo.value_or(0.0));
        const e2e::Rendered got = render_clap(
            plugin, frames, c.block, c.in_place,
            [&](int block, EventList& events) {
                // Each change is sent at time 0 of the same block in which the VST 2 hook makes
                // it. Moving one side alone would make the samples differ.
                if (block == 0) {
                    add_settings(plugin, events);
                }
                if (block == midi_block) {
                    events.add_nrpn(0, 0, nuclear_power_nrpn, 16383);
                }
                if (block == c.change_block) {
                    add_setting(plugin, events, 0, moved_setting);
                }
            },
            c.tempo ? &transport : nullptr);
        EXPECT_GT(expected.peak(), 0.01f) << "the effect must be audible for the comparison";
        // The result -1 means that no difference was found; no tolerance is given, so even a
        // rounding difference between the formats would fail.
        EXPECT_EQ(e2e::first_difference(expected, got), -1);
    }
}

TEST_F(ClapPluginTest, AValueOrAMidiMessageTakesEffectAtItsFrame) {
    // A VST 2 host that cuts its block where the change falls gives the same samples.
    constexpr int block = 512;
    enum class Kind { value, nrpn };
    const struct {
        const char* name;
        Kind kind;
        // Offset inside the 512-frame block, from 0 to 511. The two ends are included because
        // there one of the two VST 2 pieces is empty or a single frame long.
        int frame;
    } cases[] = {{"a value at the first frame", Kind::value, 0},
                 {"a value inside", Kind::value, 200},
                 {"a value at the last frame", Kind::value, 511},
                 {"an NRPN inside", Kind::nrpn, 300}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto vst2 = e2e::make_plugin();
        ASSERT_NE(vst2, nullptr);
        apply_settings(*vst2);
        Running clap_plugin;
        ClapInstance& plugin = clap_plugin.plugin;
        constexpr int change_block = 3;
        const int frames = block * 20;
        vst2->resume();
        const e2e::Rendered expected = e2e::render_noise_blocks(
            frames, block, false,
            [&](int index, const float* il, const float* ir, float* ol, float* orr, int n) {
                // Every other block has cut equal to n and is processed in one call. In the change
                // block, a frame of 200 gives a call of 200 frames, then the change, then a call
                // of 312 frames.
                const int cut = index == change_block ? c.frame : n;
                float* inputs[] = {const_cast<float*>(il), const_cast<float*>(ir)};
                float* outputs[] = {ol, orr};
                // With a change at frame 0 there is no first piece, so the call with zero frames
                // is left out.
                if (cut > 0) {
                    vst2->process(inputs, outputs, cut);
                }
                if (cut < n) {
                    if (c.kind == Kind::value) {
                        vst2->string_to_parameter(vst2->find_param(moved_setting.name),
                                                  moved_setting.text);
                    } else {
                        vst2host::MidiEventList midi;
                        midi.add_nrpn(0, 0, nuclear_power_nrpn, 16383);
                        vst2->send_midi(midi);
                    }
                    // The second piece continues at the cut in the same buffers, so the two calls
                    // together fill the block without a gap or overlap.
                    float* rest_in[] = {inputs[0] + cut, inputs[1] + cut};
                    float* rest_out[] = {ol + cut, orr + cut};
                    vst2->process(rest_in, rest_out, n - cut);
                }
            });
        const e2e::Rendered got =
            render_clap(plugin, frames, block, false, [&](int index, EventList& events) {
                if (index == 0) {
                    add_settings(plugin, events);
                }
                if (index == change_block) {
                    // The CLAP block is not cut by the test; the event time alone tells the
                    // plug-in where the change belongs.
                    const auto frame = static_cast<std::uint32_t>(c.frame);
                    if (c.kind == Kind::value) {
                        add_setting(plugin, events, frame, moved_setting);
                    } else {
                        events.add_nrpn(frame, 0, nuclear_power_nrpn, 16383);
                    }
                }
            });
        EXPECT_GT(expected.peak(), 0.01f);
        EXPECT_EQ(e2e::first_difference(expected, got), -1);
    }
}

TEST_F(ClapPluginTest, TheNotePortTakesMidiForEveryControlOfTheVst2Module) {
    Running running;
    ClapInstance& plugin = running.plugin;
    const auto* ports = plugin.find<clap::PluginNotePorts>(clap::ext_note_ports);
    ASSERT_NE(ports, nullptr);
    for (const bool input : {true, false}) {
        ASSERT_EQ(ports->count(plugin.use_plugin(), input), 1u);
        clap::NotePortInfo info{};
        ASSERT_TRUE(ports->get(plugin.use_plugin(), 0, input, &info));
        // Compared for equality and not as a bit test: MIDI must be the only dialect offered.
        EXPECT_EQ(info.supported_dialects, clap::note_dialect::midi);
        EXPECT_EQ(info.preferred_dialect, clap::note_dialect::midi);
        EXPECT_FALSE(ports->get(plugin.use_plugin(), 1, input, &info));
    }
    std::vector<float> in(64, 0.0f), left(64), right(64);
    // Every parameter i answers NRPN i; the 14-bit value arrives with the data entry LSB.
    const struct {
        const char* name;
        int nrpn;
        int value;
        double expected;
    } cases[] = {{"Nuclear Power", 3, 16383, 1.0},
                 {"Bof", 1, 8192, 8192.0 / 16383.0},
                 {"Tempo", 0, 16383, 240.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EventList events;
        events.add_nrpn(10, 0, c.nrpn, c.value);
        plugin.process({in.data(), in.data()}, {left.data(), right.data()}, 64, &events);
        EXPECT_NEAR(*plugin.param_value(plugin.find_param(c.name)), c.expected, 1e-5);
        const auto told = plugin.take_out_events();
        // An NRPN takes several controller messages, yet only one value event may come out. Unlike
        // parameter events from the host, which are not echoed, a change made by MIDI is reported,
        // because the host cannot know its result.
        ASSERT_EQ(told.size(), 1u) << "the host hears of it";
        EXPECT_EQ(told[0].param_id, plugin.find_param(c.name));
        EXPECT_EQ(told[0].flags & clap::event_flag::dont_record, clap::event_flag::dont_record);
    }
    // Other spaces, system messages and truncated events change nothing.
    EventList junk;
    // A well-formed control change whose only difference is its event space, 3, so the space alone
    // must cause it to be ignored.
    clap::EventMidi foreign{};
    foreign.header = {sizeof(foreign), 0, 3, clap::event_type::midi, 0};
    foreign.data[0] = 0xB0;
    foreign.data[1] = 7;
    foreign.data[2] = 100;
    junk.add_raw(&foreign, sizeof(foreign));
    // 0xF8 is the MIDI timing clock, a system message with no channel and no data bytes.
    junk.add_midi(0, 0xF8, 0, 0);
    clap::EventHeader truncated{12, 0, clap::core_event_space, clap::event_type::midi, 0};
    junk.add_raw(&truncated, sizeof(truncated));
    // Comparing the whole saved state catches a change to any stored value, not just to one
    // parameter picked by the test.
    const auto before = plugin.save_state();
    plugin.process({in.data(), in.data()}, {left.data(), right.data()}, 64, &junk);
    EXPECT_EQ(plugin.save_state(), before);
}

// ---------------------------------------------------------------- state

TEST_F(ClapPluginTest, StateIsTheVst2PresetChunkAndTheNextBlocksMatch) {
    auto vst2 = e2e::make_plugin();
    ASSERT_NE(vst2, nullptr);
    apply_settings(*vst2);
    Running saved;
    const BlockHook settings_first = [&](int block, EventList& events) {
        if (block == 0) {
            add_settings(saved.plugin, events);
        }
    };
    // Four blocks of 512 frames; the settings arrive as events in the first one, so the state
    // saved afterwards has gone through the audio path.
    render_clap(saved.plugin, 2048, 512, false, settings_first);
    const auto chunk = saved.plugin.save_state();
    ASSERT_TRUE(chunk);
    EXPECT_EQ(*chunk, vst2->get_chunk(true)) << "the bytes a VST 2 host stores for a preset";

    // Two fresh instances restore the same state, one of them with other values before: from
    // then on they sound the same and save the same state.
    Running a;
    Running b;
    EventList other;
    other.add_param(0, b.plugin.find_param("Gauloises"), 0.1);
    // Gives this instance a value that differs from the saved one, so the comparison also shows
    // that loading replaces what was there before.
    b.plugin.flush(&other);
    ASSERT_TRUE(a.plugin.load_state(*chunk));
    ASSERT_TRUE(b.plugin.load_state(*chunk, 1));
    // One load must lead to exactly one rescan request, with the flag telling the host to read the
    // values again.
    EXPECT_EQ(a.host.rescans, 1);
    EXPECT_EQ(a.host.last_rescan_flags & clap::param_rescan::values, clap::param_rescan::values);
    // With no events, any difference in sound can only come from what the load left behind in the
    // two instances.
    const BlockHook no_events = [](int, EventList&) {};
    const e2e::Rendered ra = render_clap(a.plugin, 8192, 512, false, no_events);
    const e2e::Rendered rb = render_clap(b.plugin, 8192, 512, false, no_events);
    EXPECT_GT(ra.peak(), 0.01f);
    EXPECT_EQ(e2e::first_difference(ra, rb), -1);
    // Sixteen blocks were processed since the load, so this also shows that processing alone does
    // not alter the saved bytes.
    EXPECT_EQ(a.plugin.save_state(), chunk);
}

TEST_F(ClapPluginTest, RefusesMalformedStateWithoutChangingAnything) {
    Running running;
    ClapInstance& plugin = running.plugin;
    EventList events;
    add_settings(plugin, events);
    plugin.flush(&events);
    const auto good = plugin.save_state();
    ASSERT_TRUE(good);
    // 12 bytes of header, 64 of name and six 4-byte values make 100. The offsets edited below rely
    // on this layout.
    ASSERT_EQ(good->size(), 100u);

    std::vector<std::uint8_t> truncated(good->begin(), good->end() - 1);
    std::vector<std::uint8_t> long_name = *good;
    // Bytes 4 and 5 hold the length of the name field, high byte first, so 0 and 65 read as 65.
    long_name[4] = 0;
    long_name[5] = 65; // name field length above 64
    std::vector<std::uint8_t> too_many_values = *good;
    // Byte 7 is the low byte of the number of values. Raising it from 6 to 7 calls for 104 bytes
    // where only 100 exist.
    too_many_values[7] = static_cast<std::uint8_t>(too_many_values[7] + 1); // runs past the end
    // With CLAP's name size of 256 this makes 1048832 bytes, just above 1 MiB, so the load must
    // stop at a size limit and not read whatever a stream offers.
    std::vector<std::uint8_t> huge(plugkit::clap::name_size * 4097, 0);
    const struct {
        const char* name;
        std::vector<std::uint8_t> bytes;
    } cases[] = {
        {"empty", {}},
        {"header only", std::vector<std::uint8_t>(good->begin(), good->begin() + 11)},
        {"truncated", truncated},
        {"name field too long", long_name},
        {"more values than bytes", too_many_values},
        {"larger than any state", huge},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(plugin.load_state(c.bytes, 4096));
        // Checked after every case: a load that stored some values before it found the error would
        // show here, and the next case starts from the same known state.
        EXPECT_EQ(plugin.save_state(), good);
    }
    // Streams that fail are refused as well.
    const auto* state = plugin.find<clap::PluginState>(clap::ext_state);
    // A read result of -1 is CLAP's error value, as opposed to 0, which marks the end of the
    // stream. The lambda captures nothing, so it converts to the plain function pointer the struct
    // needs.
    const clap::IStream failing{
        nullptr, [](const clap::IStream*, void*, std::uint64_t) { return std::int64_t{-1}; }};
    EXPECT_FALSE(state->load(plugin.use_plugin(), &failing));
    EXPECT_FALSE(state->load(plugin.use_plugin(), nullptr));
    // Accepts no bytes on any call. The save has to give up and return false; one that simply
    // retried until everything was written would never end.
    const clap::OStream refusing{
        nullptr, [](const clap::OStream*, const void*, std::uint64_t) { return std::int64_t{0}; }};
    EXPECT_FALSE(state->save(plugin.use_plugin(), &refusing));
    EXPECT_EQ(plugin.save_state(), good);
}

} // namespace
