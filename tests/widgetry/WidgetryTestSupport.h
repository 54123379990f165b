/*
 * Lets a test put recorders around the code under test and read afterwards, from public fields,
 * what reached them. Calls are kept as text, as plain counters or as the arguments of the last
 * call, and a few public fields and hooks set in advance decide what the recorders answer. The
 * listener owns its log, while the control probes write to a vector of the test, so that several
 * of them can share one sequence. Nothing here checks anything; the expectations stay in the
 * tests.
 */
#pragma once

// Small doubles shared by the widgetry tests: a listener and a control that log what reaches
// them, a handler that stands for the window, and a picture that records how it was asked to
// draw.

#include "widgetry/controls/ControlInterface.h"
#include "widgetry/messages/ClearTimer.h"
#include "widgetry/messages/Invalidate.h"
#include "widgetry/messages/MessageUp.h"
#include "widgetry/messages/Notify.h"
#include "widgetry/messages/Redraw.h"
#include "widgetry/messages/RedrawBegin.h"
#include "widgetry/messages/RedrawEnd.h"
#include "widgetry/messages/SetTimer.h"
#include "widgetry/messages/ShowObject.h"
#include "widgetry/pictures/PicDataInterface.h"
#include "widgetry/pointer/MouseClick.h"
#include "widgetry/pointer/MouseMove.h"
#include "widgetry/tree/DefaultEventListener.h"

#include <functional>
#include <string>
#include <vector>

namespace widgetry::test {

// Logs every call as text, e.g. "may_change 200" or "value_changed 0.25 50".
class RecordingListener : public DefaultEventListener {
public:
    // A refused request is logged too, so a test can see that the question was asked.
    bool may_change(std::int32_t flag) override {
        log("may_change " + std::to_string(flag));
        return !veto;
    }
    bool begin_gesture(std::int32_t flag) override {
        log("begin_gesture " + std::to_string(flag));
        return true;
    }
    void end_gesture(std::int32_t flag) override { log("end_gesture " + std::to_string(flag)); }
    double value_changed(double value, std::int32_t flag) override {
        // The text holds just the flag, e.g. "value_changed 50". The value goes to values, at the
        // same index as its flag in flags.
        log("value_changed " + std::to_string(flag));
        values.push_back(value);
        flags.push_back(flag);
        // Calling an empty std::function throws, so without a hook the value goes back unchanged.
        return on_value_changed ? on_value_changed(value) : value;
    }
    double filter_gesture_value(double value, std::int32_t flag) override {
        log("filter_gesture_value " + std::to_string(flag));
        return gesture_filter ? gesture_filter(value) : value;
    }
    double filter_external_value(double value, std::int32_t flag) override {
        log("filter_external_value " + std::to_string(flag));
        return value;
    }
    void focus_gained() override { log("focus_gained"); }

    // Calls of one kind, counted.
    int count(const std::string& prefix) const {
        int n = 0;
        for (const std::string& entry : calls) {
            // rfind from position 0 matches at the start of the entry alone: "begin_gesture"
            // counts that call under any flag, "begin_gesture 200" those with flag 200.
            n += entry.rfind(prefix, 0) == 0 ? 1 : 0;
        }
        return n;
    }
    // Empties the records but keeps veto and the two hooks, so a test can clear in mid-scenario
    // without setting them again.
    void clear() {
        calls.clear();
        values.clear();
        flags.clear();
    }

    bool veto = false;
    std::function<double(double)> gesture_filter;
    std::function<double(double)> on_value_changed;
    std::vector<std::string> calls;
    std::vector<double> values;
    std::vector<std::int32_t> flags;

private:
    void log(std::string entry) { calls.push_back(std::move(entry)); }
};

// Stands for the window above a tree: logs the up messages it gets and answers `result`.
class UpRecorder : public MessageHandlerInterface {
public:
    int process_message(MessageInterface& message) override {
        // An Invalidate also leaves its area behind; other messages just raise nbr_up.
        if (auto* invalidate = dynamic_cast<Invalidate*>(&message)) {
            invalidated.push_back(invalidate->area);
        }
        ++nbr_up;
        return result;
    }
    // The answer given to whatever message comes up; a test sets it beforehand.
    int result = 0;
    int nbr_up = 0;
    std::vector<Rect> invalidated;
};

// A control that writes its name and the message kind to a shared log.
class ProbeControl : public ControlInterface {
public:
    // The log is held by reference, so the vector must outlive the probe. Probes given the same
    // vector show the order in which messages reached them.
    ProbeControl(std::string name, std::vector<std::string>& log, const Rect& box)
        : _name(std::move(name)), _log(log) {
        set_box(box);
    }

    // Counted but not written to the log, so a cancel does not disturb an expected message
    // sequence.
    void cancel_interaction() override { ++nbr_cancels; }

    int click_result = 0;
    int nbr_cancels = 0;
    std::function<void()> on_click;

protected:
    int on_redraw(Redraw&) override { return record("redraw"); }
    int on_redraw_begin(RedrawBegin&) override { return record("redraw_begin"); }
    int on_redraw_end(RedrawEnd&) override { return record("redraw_end"); }
    int on_mouse_move(MouseMove&) override { return record("move"); }
    int on_notify(Notify& m) override { return record("notify " + std::to_string(m.timer_id)); }
    int on_show_object(ShowObject& m) override { return record(m.show ? "show" : "hide"); }
    int on_mouse_click(MouseClick&) override {
        // Logged before the hook runs, so entries the hook causes come after the click itself.
        // click_result is read after the hook, which may therefore still change the answer to this
        // same click.
        record("click");
        if (on_click) {
            on_click();
        }
        return click_result;
    }

private:
    // Writes e.g. "a redraw" for a probe named "a". The 0 is the answer of the handlers that pass
    // it on; on_mouse_click drops it and returns click_result.
    int record(const std::string& what) {
        _log.push_back(_name + " " + what);
        return 0;
    }

    std::string _name;
    std::vector<std::string>& _log;
};

// A picture that draws nothing and remembers its last call.
class RecordingPicData : public PicDataInterface {
public:
    RecordingPicData(std::int32_t width, std::int32_t height) : PicDataInterface(width, height) {}

    // One layout serves all the recorded draw calls. What an operation does not receive stays
    // neutral: an empty-braced view or size, angle 0, opacity 1.
    struct Call {
        std::string op;
        Rect view;
        float x = 0.0f;
        float y = 0.0f;
        Point size;
        float angle = 0.0f;
        float opacity = 1.0f;
        Rect clip;
    };
    // Mutable because the draw methods are const and still have to record.
    mutable Call last;
    mutable int nbr_calls = 0;

    int draw(const Rect& view, RenderingBufferInterface&, const Rect& clip) const override {
        return note({"draw", view, 0, 0, {}, 0, 1, clip});
    }
    int draw_multiply(const Rect& view, RenderingBufferInterface&,
                      const Rect& clip) const override {
        return note({"draw_multiply", view, 0, 0, {}, 0, 1, clip});
    }
    int draw_add(const Rect& view, RenderingBufferInterface&, const Rect& clip) const override {
        return note({"draw_add", view, 0, 0, {}, 0, 1, clip});
    }
    int draw_rotated(float x, float y, Point size, float angle, RenderingBufferInterface&,
                     const Rect& clip) const override {
        return note({"draw_rotated", {}, x, y, size, angle, 1, clip});
    }
    int draw_rotated_opacity(float x, float y, Point size, float angle, RenderingBufferInterface&,
                             const Rect& clip, float opacity) const override {
        return note({"draw_rotated_opacity", {}, x, y, size, angle, opacity, clip});
    }
    // This and the next two answer 0 without a record: nbr_calls and last stay as the previous
    // draw left them.
    int crossfade_to(std::uint32_t*, const PicDataInterface&, float) const override { return 0; }
    int accumulate(std::uint32_t*) const override { return 0; }
    int copy_to(std::uint32_t*) const override { return 0; }
    int draw_at(float x, float y, Point size, RenderingBufferInterface&,
                const Rect& clip) const override {
        return note({"draw_at", {}, x, y, size, 0, 1, clip});
    }
    int draw_multiply_at(float x, float y, Point size, RenderingBufferInterface&,
                         const Rect& clip) const override {
        return note({"draw_multiply_at", {}, x, y, size, 0, 1, clip});
    }
    int draw_add_at(float x, float y, Point size, RenderingBufferInterface&,
                    const Rect& clip) const override {
        return note({"draw_add_at", {}, x, y, size, 0, 1, clip});
    }
    int draw_at_opacity(float x, float y, Point size, RenderingBufferInterface&, const Rect& clip,
                        float opacity) const override {
        return note({"draw_at_opacity", {}, x, y, size, 0, opacity, clip});
    }

private:
    // Keeps the latest call alone, so a test that expects a single draw has to check nbr_calls as
    // well as last.
    int note(Call call) const {
        last = std::move(call);
        ++nbr_calls;
        return 0;
    }
};

} // namespace widgetry::test
