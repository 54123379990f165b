// A stand-in VST 2 module for the loader tests: an effect record that copies its input, built
// in variants that export only `main`, give a record without the magic number, or export
// no entry at all.
#include "plugkit/vst2/Vst2Abi.h"

#include <algorithm>

namespace {

using plugkit::vst2::EffectRecord;
using plugkit::vst2::HostCallbackFn;

constexpr std::int32_t fake_unique_id = 0x46616B65; // 'Fake'
constexpr std::int32_t host_version_opcode = 1;

std::intptr_t dispatch(EffectRecord*, std::int32_t, std::int32_t, std::intptr_t, void*, float) {
    return 0;
}

void copy_through(EffectRecord*, float** inputs, float** outputs, std::int32_t frames) {
    for (int c = 0; c < 2; ++c) {
        std::copy(inputs[c], inputs[c] + frames, outputs[c]);
    }
}

void set_parameter(EffectRecord*, std::int32_t, float) {}
float get_parameter(EffectRecord*, std::int32_t) {
    return 0.0f;
}

EffectRecord* make_record(HostCallbackFn callback) {
    // Entries may ask the host with a null effect; the loader must answer that.
    if (callback(nullptr, host_version_opcode, 0, 0, nullptr, 0.0f) == 0) {
        return nullptr;
    }
    static EffectRecord record{};
    record.magic = FAKE_MAGIC;
    record.dispatcher = &dispatch;
    record.process = &copy_through;
    record.process_replacing = &copy_through;
    record.set_parameter = &set_parameter;
    record.get_parameter = &get_parameter;
    record.num_programs = 1;
    record.num_inputs = 2;
    record.num_outputs = 2;
    record.unique_id = fake_unique_id;
    return &record;
}

} // namespace

#if defined(FAKE_EXPORT_MAIN_ONLY)
extern "C" __attribute__((visibility("default"))) EffectRecord*
fake_entry(HostCallbackFn callback) __asm__("main");
extern "C" EffectRecord* fake_entry(HostCallbackFn callback) {
    return make_record(callback);
}
#elif defined(FAKE_EXPORT_NOTHING)
extern "C" __attribute__((visibility("default"))) EffectRecord*
not_an_entry(HostCallbackFn callback) {
    return make_record(callback);
}
#else
extern "C" __attribute__((visibility("default"))) EffectRecord*
// NOLINTNEXTLINE(readability-identifier-naming): the name hosts look up
VSTPluginMain(HostCallbackFn callback) {
    return make_record(callback);
}
#endif
