// The VST 3 component in process, built from the same sources as the bundle, so that the test
// sees every allocation it makes: process is hard real-time capable whatever the block
// carries (automation points at offsets, mapped controllers, a tempo, no buffers at all).
#include "felinade/FelinadeDsp.h"
#include "felinade/editor/FelinadeGui.h"
#include "plugkit/vst3/Vst3Entry.h"
#include "tests/e2e/E2eEnvironment.h"
#include "tests/support/AllocationCounter.h"
#include "tests/vst3/Vst3HostObjects.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using namespace vst3test; // NOLINT(google-build-using-namespace)

constexpr int block = 256;
constexpr int nbr_params = felinade::FelinadeDsp::nbr_params;

TEST(Vst3ProcessTest, ProcessNeverAllocatesWhateverTheBlockCarries) {
    e2e::set_local_hour(9);
    e2e::set_config_home(FELINADE_VST3_RUN_WORK_DIR); // no developer's settings
    UnknownInterface* unknown =
        plugkit::vst3::create_component<felinade::FelinadeDsp, felinade::FelinadeGui, nbr_params>();
    void* obj = nullptr;
    ASSERT_EQ(unknown->query_interface(ComponentInterface::iid.data(), &obj), result::ok);
    auto* component = static_cast<ComponentInterface*>(obj);
    unknown->release();
    HostApplication host;
    ASSERT_EQ(component->initialize(&host), result::ok);
    ASSERT_EQ(component->query_interface(AudioProcessorInterface::iid.data(), &obj), result::ok);
    auto* processor = static_cast<AudioProcessorInterface*>(obj);
    ProcessSetup setup{0, sample_size::float32, block, 48000.0};
    ASSERT_EQ(processor->setup_processing(&setup), result::ok);
    ASSERT_EQ(component->set_active(1), result::ok);
    ASSERT_EQ(processor->set_processing(1), result::ok);

    // Every kind of block, prepared before counting (the host's lists allocate, not the
    // plug-in).
    std::vector<float> in(block, 0.25f), left(block), right(block);
    float* inputs[] = {in.data(), in.data()};
    float* outputs[] = {left.data(), right.data()};
    AudioBusBuffers in_bus{};
    in_bus.num_channels = 2;
    in_bus.channel_buffers32 = inputs;
    AudioBusBuffers out_bus{};
    out_bus.num_channels = 2;
    out_bus.channel_buffers32 = outputs;
    ProcessContext context{};
    context.state = context_state::tempo_valid;
    context.tempo = 133.0;
    std::vector<ParamChanges> changes(4);
    for (ParamId id = 0; id < nbr_params; ++id) {
        changes[0].add(id, static_cast<std::int32_t>(id * 40), 0.1 * static_cast<double>(id));
        changes[0].add(id, 200, std::nan(""));
    }
    const ParamId first_midi = 0x10000; // the controllers of channel 0 follow in order
    for (const auto& [cc, value] : {std::pair{99, 0}, {98, 3}, {6, 127}, {38, 127}}) {
        changes[1].add(first_midi + cc, 17, value / 127.0);
    }
    changes[1].add(first_midi + 129, 100, 0.75); // pitch bend
    changes[2].add(first_midi + 7, 0, 1.0);
    changes[2].add(5, 255, 2.0);
    EventList events;
    ParamChanges out_changes;

    test_support::AllocationCounter counter;
    for (int round = 0; round < 50; ++round) {
        ProcessData data{};
        data.symbolic_sample_size = sample_size::float32;
        data.num_samples = round % 7 == 6 ? 0 : block;
        data.num_inputs = round % 5 == 4 ? 0 : 1;
        data.num_outputs = 1;
        data.inputs = &in_bus;
        data.outputs = &out_bus;
        data.input_parameter_changes = &changes[static_cast<std::size_t>(round % 4)];
        data.output_parameter_changes = &out_changes;
        data.input_events = &events;
        data.process_context = round % 3 == 0 ? &context : nullptr;
        ASSERT_EQ(processor->process(&data), result::ok);
    }
    EXPECT_EQ(counter.get_count(), 0u) << "process allocated";

    processor->set_processing(0);
    component->set_active(0);
    processor->release();
    component->terminate();
    component->release();
}

} // namespace
