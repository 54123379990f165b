#pragma once

// The end-to-end test host: loads the built module once, creates plug-ins through its entry
// with a configurable host, and renders audio through them with the VST 2 interface only.

#include "host/vst2host/HostedEffect.h"
#include "tests/e2e/E2eEnvironment.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace e2e {

// Local hours used by the tests: one well outside the daily silence, one inside it.
inline constexpr int hour_with_sound = 9;
inline constexpr int hour_of_silence = 13;
inline constexpr double test_rate = 44100.0;
inline constexpr int test_block = 512;

// The editor's face as a user meets it.
inline constexpr int editor_width = 512;
inline constexpr int editor_height = 384;
inline constexpr int nuclear_power = 3;
// Inside the switch's box on the face.
inline constexpr int switch_x = 350;
inline constexpr int switch_y = 85;

const vst2host::ModuleLibrary& use_module();

// A plug-in of the built module, opened, with the rate and block size set (not resumed).
std::unique_ptr<vst2host::HostedEffect> make_plugin(vst2host::HostConfig config = {});

// The first host callback of this kind the plug-in made, if any.
std::optional<vst2host::HostCall> first_call(const vst2host::HostedEffect& plugin,
                                             plugkit::vst2::HostOp op);

// A folder of this test program's own below the build tree.
std::string work_folder(const std::string& name);

struct Rendered {
    std::vector<float> left, right;
    float peak() const;
    bool all_finite() const;
};

// The first frame at which two renders differ (0 when their lengths differ), or -1.
long first_difference(const Rendered& a, const Rendered& b);

// Renders `frames` frames of deterministic white noise in blocks of `block` frames (the
// last may be shorter), resuming the plug-in first when it is suspended.
Rendered render_noise(vst2host::HostedEffect& plugin, int frames, int block = test_block);

// Settings under which the effect is audible whatever its patterns do: cats at full level
// and density, part of them through the Beret.
void make_audible(vst2host::HostedEffect& plugin);

// Every test starts at a local hour with sound and with an empty persistent key store.
class ModuleTest : public ::testing::Test {
protected:
    void SetUp() override;
};

} // namespace e2e
