// The daily silence follows the wall clock in every front end: each runs the effect's
// background job, so a daylight-saving change or a clock correction while an instance lives
// moves the silence within a minute. The jobs are run by hand here (no worker thread), on a
// clock driven by hand.

#include "felinade/FelinadeDsp.h"
#include "plugkit/commands/PluginCmdInterface.h"
#include "plugkit/jack/HostDspJack.h"
#include "plugkit/jack/JackPlugin.h"
#include "plugkit/lv2/HostDspLv2.h"
#include "plugkit/lv2/Lv2Plugin.h"
#include "plugkit/vst2/HostDspVst2.h"
#include "plugkit/vst2/Vst2PlatformPlugin.h"
#include "plugkit/vst3/HostDspVst3.h"
#include "plugkit/vst3/Vst3Plugin.h"
#include "sys/ManualClock.h"
#include "tests/support/ScopedConfigHome.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using felinade::FelinadeDsp;

constexpr int rate = 44100;
constexpr int frames = 512;
// Integer division: 44100 / 10 / 512 gives 8 blocks, so one measurement covers 4096 frames, about
// 93 ms.
constexpr int blocks = rate / 10 / frames;

// One front end holding the effect: its core, and one block of audio through its own entry.
struct FrontEnd {
    // The test owns each front end through a pointer to this base, so deleting it needs the
    // virtual destructor.
    virtual ~FrontEnd() = default;
    virtual plugkit::FrontEndCore& use_core() = 0;
    virtual void process(float** in, float** out) = 0;
};

// Plays the VST 2 host: it reports version 2400, that is 2.4, and answers zero to every other
// request.
std::intptr_t vst2_host(plugkit::vst2::EffectRecord* /*effect*/, std::int32_t opcode,
                        std::int32_t /*index*/, std::intptr_t /*value*/, void* /*ptr*/,
                        float /*opt*/) {
    constexpr std::intptr_t vst_version = 2400;
    return opcode == static_cast<std::int32_t>(plugkit::vst2::HostOp::version) ? vst_version : 0;
}

plugkit::BankManager one_program() {
    plugkit::BankManager bank;
    // One zero for each parameter. The cat level is therefore zero at first, and the test sets
    // audible values itself before it measures.
    bank.use_program(0).use_values().assign(FelinadeDsp::nbr_params, 0.0f);
    return bank;
}

struct Vst2FrontEnd final : FrontEnd {
    Vst2FrontEnd() {
        auto owned = std::make_unique<FelinadeDsp>();
        // Taken before owned is moved into the plugin, which holds the effect from then on. The
        // pointer is still needed for the constructor's other argument and for attaching the host.
        FelinadeDsp* dsp = owned.get();
        plugin = std::make_unique<plugkit::Vst2PlatformPlugin>(
            &vst2_host, std::move(owned), nullptr, dsp, one_program(), 1, nullptr);
        // The host object refers back to the plugin, so the plugin is built first, and the two are
        // linked before init() runs. release() passes ownership of the host to the effect.
        auto host = std::make_unique<plugkit::HostDspVst2>('/');
        host->set_plugin(plugin.get());
        dsp->set_host(host.release());
        plugin->init();
        plugin->start();
        plugin->set_program(0);
        // The sample rate is given before resume(), the order in which a VST 2 host switches
        // processing on.
        plugin->set_sample_rate(static_cast<float>(rate));
        plugin->resume();
    }
    plugkit::FrontEndCore& use_core() override { return plugin->use_core(); }
    void process(float** in, float** out) override { plugin->process_replacing(in, out, frames); }
    std::unique_ptr<plugkit::Vst2PlatformPlugin> plugin;
};

struct Lv2FrontEnd final : FrontEnd {
    Lv2FrontEnd() {
        auto owned = std::make_unique<FelinadeDsp>();
        FelinadeDsp* dsp = owned.get();
        plugin = std::make_unique<plugkit::Lv2Plugin>(std::move(owned), dsp, one_program(), nullptr,
                                                      "urn:quarnix:felinade", "", nullptr);
        auto host = std::make_unique<plugkit::HostDspLv2>();
        host->set_plugin(plugin.get());
        dsp->set_host(host.release());
        plugin->init(rate);
        plugin->activate();
    }
    plugkit::FrontEndCore& use_core() override { return plugin->use_core(); }
    void process(float** in, float** out) override {
        // run() takes only a frame count, so the buffers must be connected beforehand. The audio
        // inputs are ports 0 and 1, and the outputs start where the port map says.
        const std::uint32_t first_out = plugin->use_port_map().first_audio_out();
        for (std::uint32_t c = 0; c < 2; ++c) {
            plugin->connect_port(c, in[c]);
            plugin->connect_port(first_out + c, out[c]);
        }
        plugin->run(frames);
    }
    std::unique_ptr<plugkit::Lv2Plugin> plugin;
};

struct JackFrontEnd final : FrontEnd {
    JackFrontEnd() {
        auto owned = std::make_unique<FelinadeDsp>();
        FelinadeDsp* dsp = owned.get();
        plugin = std::make_unique<plugkit::JackPlugin>(std::move(owned), nullptr, dsp, nullptr);
        // This host takes the plugin in its constructor and needs no set_plugin(). The bare new
        // goes straight to the effect.
        dsp->set_host(new plugkit::HostDspJack(*plugin));
        plugin->init_and_start(static_cast<float>(rate));
    }
    plugkit::FrontEndCore& use_core() override { return plugin->use_core(); }
    void process(float** in, float** out) override { plugin->process(in, out, frames); }
    std::unique_ptr<plugkit::JackPlugin> plugin;
};

struct Vst3FrontEnd final : FrontEnd {
    Vst3FrontEnd() {
        plugkit::FrontEndParts parts;
        auto owned = std::make_unique<FelinadeDsp>();
        FelinadeDsp* dsp = owned.get();
        parts.dsp = std::move(owned);
        // The same object appears twice in the parts: dsp owns it, midi_receiver only points at
        // it.
        parts.midi_receiver = dsp;
        parts.bank = one_program();
        plugin = std::make_unique<plugkit::Vst3Plugin>(std::move(parts), nullptr);
        auto host = std::make_unique<plugkit::HostDspVst3>();
        host->set_plugin(plugin.get());
        dsp->set_host(host.release());
        plugin->init();
        plugin->set_sample_rate(rate);
    }
    plugkit::FrontEndCore& use_core() override { return plugin->use_core(); }
    void process(float** in, float** out) override {
        // The braces initialise the records, so fields not set here hold no garbage. All three
        // live on the stack and are valid for this call alone.
        plugkit::vst3::AudioBusBuffers in_bus{};
        in_bus.num_channels = 2;
        in_bus.channel_buffers32 = in;
        plugkit::vst3::AudioBusBuffers out_bus{};
        out_bus.num_channels = 2;
        out_bus.channel_buffers32 = out;
        plugkit::vst3::ProcessData data{};
        data.num_samples = frames;
        data.num_inputs = 1;
        data.num_outputs = 1;
        data.inputs = &in_bus;
        data.outputs = &out_bus;
        plugin->process(data);
    }
    std::unique_ptr<plugkit::Vst3Plugin> plugin;
};

struct FrontEndMaker {
    const char* name;
    // A function and not a finished front end: the parameter values exist before the fixture does,
    // while a front end must be created after the fixture has set up the config home and the
    // clock.
    std::unique_ptr<FrontEnd> (*make)();
};

template <class Kind>
std::unique_ptr<FrontEnd> make_front_end() {
    return std::make_unique<Kind>();
}

class FrontEndSilence : public ::testing::TestWithParam<FrontEndMaker> {
protected:
    FrontEndSilence() {
        _clock.set_time_ms(5'000'000);
        // An hour before the silence starts. The front end is created later, in the test body, and
        // takes its noon from this time.
        _clock.set_local_time(sys::LocalTime{11, 0, 0, 2});
    }

    // The loudest channel's RMS over a tenth of a second of a decaying noise burst.
    double level(FrontEnd& front_end) {
        std::vector<float> in(frames);
        std::vector<float> left(frames);
        std::vector<float> right(frames);
        // Both inputs share one buffer, so the effect gets the same burst on both channels.
        float* ins[2] = {in.data(), in.data()};
        float* outs[2] = {left.data(), right.data()};
        double sum = 0.0;
        for (int b = 0; b < blocks; ++b) {
            for (int i = 0; i < frames; ++i) {
                // The generator's state lives in the fixture and goes on from call to call, while
                // the envelope starts again at 1 in each call and ends near 0.26 after 4096
                // frames.
                _noise = _noise * 1664525u + 1013904223u;
                in[static_cast<std::size_t>(i)] =
                    (static_cast<float>(_noise >> 8) / 16777216.0f - 0.5f) *
                    std::exp(-static_cast<float>(b * frames + i) / 3000.0f);
            }
            front_end.process(ins, outs);
            for (int i = 0; i < frames; ++i) {
                // Adds up the louder channel's magnitude frame by frame. The mean returned is
                // exactly zero only when both channels are zero throughout.
                sum += std::max(std::fabs(left[static_cast<std::size_t>(i)]),
                                std::fabs(right[static_cast<std::size_t>(i)]));
            }
        }
        return sum / (blocks * frames);
    }

    // Members are built from top to bottom: the config home comes first, and the clock exists
    // before the guard that takes it. The front end is local to the test body, so it is destroyed
    // before all of them.
    test_support::ScopedConfigHome _home;
    sys::ManualClock _clock;
    sys::ScopedClock _guard{_clock};
    std::uint32_t _noise = 12345;
};

TEST_P(FrontEndSilence, FollowsADaylightSavingJumpAndAClockCorrection) {
    const std::unique_ptr<FrontEnd> front_end = GetParam().make();
    plugkit::FrontEndCore& core = front_end->use_core();
    const struct {
        int index;
        float value;
    } audible[] = {{FelinadeDsp::index_gauloises, 1.0f},
                   {FelinadeDsp::index_oignons, 1.0f},
                   {FelinadeDsp::index_bof, 0.3f},
                   {FelinadeDsp::index_vin_rouge, 0.8f}};
    // Without audible settings, the zero expected at 12:30 would prove nothing. A refused
    // parameter ends the test here.
    for (const auto& p : audible) {
        ASSERT_TRUE(core.set_param(p.index, p.value, plugkit::priority::program));
    }

    _clock.advance_ms(30 * 60 * 1000);
    _clock.set_local_time(sys::LocalTime{12, 30, 0, 2}); // the clocks went forward an hour
    // The effect still counts from the noon of the day before, 23.5 hours back by the counter,
    // because no refresh has run since the clock jumped.
    EXPECT_GT(level(*front_end), 1e-6) << "the counter alone says 11:30";
    core.run_jobs();
    EXPECT_EQ(level(*front_end), 0.0) << "refreshed: 12:30, inside the silence";

    // More than a minute, because the job skips a refresh that comes sooner. 12:30 put back an
    // hour, plus 61 seconds, gives 11:31:01.
    _clock.advance_ms(61 * 1000);
    _clock.set_local_time(sys::LocalTime{11, 31, 1, 2}); // a correction puts them back
    core.run_jobs();
    EXPECT_GT(level(*front_end), 1e-6) << "refreshed: 11:31, outside it";
}

std::string name_of(const ::testing::TestParamInfo<FrontEndMaker>& info) {
    // Google Test appends this to the test's name, so it must be unique and hold only letters,
    // digits and underscores.
    return info.param.name;
}

// Runs the test once for each maker. A further front end needs a struct derived from FrontEnd and
// an entry here.
INSTANTIATE_TEST_SUITE_P(EveryFrontEnd, FrontEndSilence,
                         ::testing::Values(FrontEndMaker{"Vst2", &make_front_end<Vst2FrontEnd>},
                                           FrontEndMaker{"Lv2", &make_front_end<Lv2FrontEnd>},
                                           FrontEndMaker{"Jack", &make_front_end<JackFrontEnd>},
                                           FrontEndMaker{"Vst3", &make_front_end<Vst3FrontEnd>}),
                         name_of);

} // namespace
