#pragma once

// What the editor tests share: a DSP object that counts gui_closed, host services that play a
// small command path and record what the editor asks of them, an editor on a headless window
// with the clock in the test's hands, and a reader of a knob's indicator direction.

#include "tests/plugkit/StandInDsp.h"

#include "felinade/editor/FelinadeGui.h"
#include "plugkit/HostGuiInterface.h"
#include "sys/ManualClock.h"
#include "widgetry/controls/MouseCompatibility.h"
#include "widgetry/window/DisplayScale.h"
#include "widgetry/window/HeadlessWindow.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <mutex>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

namespace felinade_gui_test {

class GuiDsp : public test_support::StandInDsp {
public:
    void gui_closed() override { ++gui_closed_calls; }
    const plugkit::SettingMgr* use_setting_mgr() const override { return setting_mgr; }
    plugkit::SettingMgr* use_setting_mgr() override { return setting_mgr; }
    int gui_closed_calls = 0;
    // Offered to the editor when set (not owned).
    plugkit::SettingMgr* setting_mgr = nullptr;
};

// Grants or refuses every claim; a taken change is applied to the parameter and shown to the
// editor, as the command path does. Records every call; thread-safe.
class RecordingHostGui : public plugkit::HostGuiInterface {
public:
    enum class Op { can_take, take, release, set_param_and_notify };
    struct Call {
        Op op;
        int index;
        float value;
        std::int32_t priority;
    };

    explicit RecordingHostGui(test_support::StandInDsp& dsp) : _dsp(dsp) {}

    void start_up() override { ++start_up_calls; }
    double get_info_double(const std::string& key) const override {
        return key == "can_resize_window" ? can_resize : 0.0;
    }
    std::string get_info_string(const std::string&) const override { return {}; }
    bool can_take(int index, std::int32_t priority) override {
        record({Op::can_take, index, 0.0f, priority});
        return grant.load();
    }
    bool take(int index, std::int32_t priority) override {
        record({Op::take, index, 0.0f, priority});
        return grant.load();
    }
    void release(int index, std::int32_t priority) override {
        record({Op::release, index, 0.0f, priority});
    }
    bool set_param_and_notify(int index, float value, std::int32_t priority) override {
        record({Op::set_param_and_notify, index, value, priority});
        if (!grant.load()) {
            return false;
        }
        auto* param = _dsp.use_param(index);
        param->apply_normalized(value);
        if (gui != nullptr) {
            gui->param_changed(index, param->norm, priority);
        }
        return true;
    }
    void load_program(const plugkit::ProgramSlot&, std::int32_t) override {}
    void send_bank(const plugkit::BankManager&) override {}
    std::int32_t resize_window(std::int32_t, std::int32_t) override { return -1; }
    std::string get_data_path() const override { return {}; }
    plugkit::EditorChannelInterface* use_editor_channel() override { return channel; }

    std::vector<Call> calls_of(Op op) const {
        const std::lock_guard<std::mutex> guard(_mutex);
        std::vector<Call> found;
        for (const Call& c : _calls) {
            if (c.op == op) {
                found.push_back(c);
            }
        }
        return found;
    }
    void clear() {
        const std::lock_guard<std::mutex> guard(_mutex);
        _calls.clear();
    }

    std::atomic<bool> grant{true};
    double can_resize = 0.0;
    int start_up_calls = 0;
    plugkit::GuiInterface* gui = nullptr;

    // Offered to the editor when set (not owned).
    plugkit::EditorChannelInterface* channel = nullptr;

private:
    void record(const Call& call) {
        const std::lock_guard<std::mutex> guard(_mutex);
        _calls.push_back(call);
    }

    test_support::StandInDsp& _dsp;
    mutable std::mutex _mutex;
    std::vector<Call> _calls;
};

// Every call in calls was for index with priority, and there was at least one.
inline ::testing::AssertionResult all_calls_for(const std::vector<RecordingHostGui::Call>& calls,
                                                int index, std::int32_t priority) {
    if (calls.empty()) {
        return ::testing::AssertionFailure() << "no call";
    }
    for (const auto& c : calls) {
        if (c.index != index || c.priority != priority) {
            return ::testing::AssertionFailure()
                   << "a call for " << c.index << " with priority " << c.priority;
        }
    }
    return ::testing::AssertionSuccess();
}

// Moves the held pointer up steps times by pixels_per_step, one step every 10 ms, ticking the
// window after each.
inline void drag_up(widgetry::HeadlessWindow& window, sys::ManualClock& clock, int steps,
                    int pixels_per_step) {
    constexpr std::uint32_t step_ms = 10;
    for (int i = 0; i < steps; ++i) {
        clock.advance_ms(step_ms);
        window.move_by({0, -pixels_per_step});
        window.tick();
    }
}

// An editor built over GuiDsp and RecordingHostGui on a headless window (not yet opened).
struct EditorRig {
    static constexpr std::uint32_t start_ms = 1'000'000;

    EditorRig() {
        clock.set_time_ms(start_ms);
        widgetry::MouseCompatibility::set(widgetry::MouseCompatibility::relative);
        host->gui = &gui;
        gui.set_host(host);
        gui.set_dsp(&dsp);
        gui.set_window(window);
        gui.init();
        gui.set_default_state();
    }
    ~EditorRig() { gui.close(); }
    EditorRig(const EditorRig&) = delete;
    EditorRig& operator=(const EditorRig&) = delete;

    void open_and_paint() {
        if (gui.open(nullptr) != 0) {
            throw std::runtime_error("the headless window did not open");
        }
        window->paint_all();
    }
    // Advances the clock in timer steps, ticking the window after each.
    void run_ms(std::uint32_t ms) {
        constexpr std::uint32_t step_ms = 10;
        for (std::uint32_t t = 0; t < ms; t += step_ms) {
            clock.advance_ms(step_ms);
            window->tick();
        }
    }
    void set_norm(int index, float value) {
        dsp.params[static_cast<std::size_t>(index)]->norm = value;
    }
    float get_norm(int index) const { return dsp.params[static_cast<std::size_t>(index)]->norm; }

    sys::ManualClock clock;
    sys::ScopedClock scoped_clock{clock};
    GuiDsp dsp;
    RecordingHostGui* host = new RecordingHostGui(dsp);                          // owned by gui
    widgetry::HeadlessWindow* window = new widgetry::HeadlessWindow({512, 384}); // owned by gui
    felinade::FelinadeGui gui;
};

// Direction (degrees, counter-clockwise from 3 o'clock, 0 … 360) of the light indicator on a
// dark knob cap: the weighted mean direction of the light pixels on a circle of radius r
// around anchor. Empty when no light pixel lies on the circle.
inline std::optional<double> read_indicator_degrees(const widgetry::HeadlessWindow& window,
                                                    widgetry::Point anchor, double r) {
    constexpr int steps = 360;
    constexpr std::uint32_t light_threshold = 0x80;
    double sx = 0.0;
    double sy = 0.0;
    for (int i = 0; i < steps; ++i) {
        const double a = 2.0 * std::numbers::pi * i / steps;
        const auto x = static_cast<std::int32_t>(std::lround(anchor.x + r * std::cos(a)));
        const auto y = static_cast<std::int32_t>(std::lround(anchor.y - r * std::sin(a)));
        const std::uint32_t green = (window.get_pixel(x, y) >> 8U) & 0xFFU;
        if (green >= light_threshold) {
            sx += std::cos(a);
            sy += std::sin(a);
        }
    }
    if (std::hypot(sx, sy) < 1e-9) {
        return std::nullopt;
    }
    const double degrees = std::atan2(sy, sx) * 180.0 / std::numbers::pi;
    return degrees < 0.0 ? degrees + 360.0 : degrees;
}

// The dark pixels of the switch's box, counted in its left and right halves.
struct SwitchInk {
    int left = 0;
    int right = 0;
};

inline SwitchInk read_switch_ink(const widgetry::HeadlessWindow& window, int scale = 1) {
    constexpr std::uint32_t dark_threshold = 0x80;
    const widgetry::Point a =
        widgetry::display_scale::scaled(felinade::GuiEffect::switch_anchor, scale);
    const widgetry::Rect box =
        widgetry::display_scale::scaled(felinade::GuiEffect::switch_box, scale);
    const int middle = (box.x0 + box.x1) / 2;
    SwitchInk ink;
    for (int y = box.y0; y < box.y1; ++y) {
        for (int x = box.x0; x < box.x1; ++x) {
            if (((window.get_pixel(a.x + x, a.y + y) >> 8U) & 0xFFU) < dark_threshold) {
                (x < middle ? ink.left : ink.right) += 1;
            }
        }
    }
    return ink;
}

// Smallest difference of two directions in degrees.
inline double angle_distance(double a, double b) {
    const double d = std::fmod(std::abs(a - b), 360.0);
    return d > 180.0 ? 360.0 - d : d;
}

} // namespace felinade_gui_test
