/*
 * Gives the end-to-end tests their shared steps: a library opened once, plug-ins created from it,
 * and noise renders that can be compared frame by frame. A test usually takes a plug-in from
 * make_plugin, sets its parameters and passes it to render_noise. SetUp runs before the test body,
 * so the local hour and the config folder are in place before a plug-in is created there.
 */
#include "tests/e2e/ModuleFixture.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <random>

namespace e2e {

namespace {

constexpr float noise_peak = 0.5f;

} // namespace

const vst2host::ModuleLibrary& use_module() {
    static const vst2host::ModuleLibrary library(FELINADE_E2E_MODULE);
    return library;
}

std::unique_ptr<vst2host::HostedEffect> make_plugin(vst2host::HostConfig config) {
    const auto& library = use_module();
    // EXPECT rather than ASSERT, because ASSERT returns without a value and this function has to
    // return one. After a failure the caller gets null.
    EXPECT_TRUE(library.is_open()) << library.get_error();
    auto created = vst2host::HostedEffect::create(library, std::move(config));
    EXPECT_NE(created.effect, nullptr) << vst2host::describe(created.error);
    if (created.effect) {
        created.effect->open();
        created.effect->set_sample_rate(test_rate);
        created.effect->set_block_size(test_block);
    }
    // The move is needed: effect is a member of created, so returning it would not move the
    // unique_ptr by itself.
    return std::move(created.effect);
}

std::optional<vst2host::HostCall> first_call(const vst2host::HostedEffect& plugin,
                                             plugkit::vst2::HostOp op) {
    for (const auto& call : plugin.get_calls()) {
        if (call.opcode == static_cast<std::int32_t>(op)) {
            return call;
        }
    }
    return std::nullopt;
}

std::string work_folder(const std::string& name) {
    const std::filesystem::path folder = std::filesystem::path(FELINADE_E2E_WORK_DIR) / name;
    std::error_code ignored; // a folder that is not there yet is fine
    std::filesystem::remove_all(folder, ignored);
    std::filesystem::create_directories(folder);
    return folder.string();
}

float Rendered::peak() const {
    float peak = 0.0f;
    for (const auto* channel : {&left, &right}) {
        for (float x : *channel) {
            // A NaN sample never replaces the peak, because std::max keeps its first argument when
            // the comparison is false. Use all_finite to find NaNs.
            peak = std::max(peak, std::fabs(x));
        }
    }
    return peak;
}

bool Rendered::all_finite() const {
    const auto finite = [](float x) { return std::isfinite(x); };
    return std::all_of(left.begin(), left.end(), finite) &&
           std::all_of(right.begin(), right.end(), finite);
}

long first_difference(const Rendered& a, const Rendered& b) {
    if (a.left.size() != b.left.size()) {
        return 0;
    }
    for (std::size_t i = 0; i < a.left.size(); ++i) {
        // Exact comparison, so a single changed bit of a nonzero sample counts, and a NaN differs
        // even from itself.
        if (a.left[i] != b.left[i] || a.right[i] != b.right[i]) {
            return static_cast<long>(i);
        }
    }
    return -1;
}

Rendered render_noise(vst2host::HostedEffect& plugin, int frames, int block) {
    if (!plugin.is_resumed()) {
        plugin.resume();
    }
    // The fixed seed gives every call the same noise. Left and right are drawn in turn for each
    // frame, so the input does not depend on the block size.
    std::minstd_rand random(1);
    std::uniform_real_distribution<float> noise(-noise_peak, noise_peak);
    std::vector<float> in_left(static_cast<std::size_t>(block)),
        in_right(static_cast<std::size_t>(block));
    Rendered out;
    out.left.resize(static_cast<std::size_t>(frames));
    out.right.resize(static_cast<std::size_t>(frames));
    for (int done = 0; done < frames;) {
        // For 1000 frames in blocks of 512, n is 512 and then 488. A block of 0 would never
        // advance done.
        const int n = std::min(block, frames - done);
        for (int i = 0; i < n; ++i) {
            in_left[static_cast<std::size_t>(i)] = noise(random);
            in_right[static_cast<std::size_t>(i)] = noise(random);
        }
        float* inputs[] = {in_left.data(), in_right.data()};
        float* outputs[] = {out.left.data() + done, out.right.data() + done};
        plugin.process(inputs, outputs, n);
        done += n;
    }
    return out;
}

void make_audible(vst2host::HostedEffect& plugin) {
    for (const char* name : {"Gauloises", "Oignons"}) {
        plugin.set_parameter(plugin.find_param(name), 1.0f);
    }
    plugin.set_parameter(plugin.find_param("Bof"), 0.5f);
    plugin.set_parameter(plugin.find_param("Vin Rouge"), 0.5f);
}

void ModuleTest::SetUp() {
    set_local_hour(hour_with_sound);
    set_config_home(work_folder(
        "config-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name())));
}

} // namespace e2e
