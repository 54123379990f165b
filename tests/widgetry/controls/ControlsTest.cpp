// The knob and the switch driven through a headless window with a scripted pointer and a
// hand-driven clock: drag, overshoot, horizontal axis, magnets, jog corners, glide, reset,
// refusals; the switch's timed change; the mouse option read from the key list.

#include "tests/widgetry/WidgetryTestSupport.h"

#include "sys/ManualClock.h"
#include "sys/PersistentKeyList.h"
#include "widgetry/controls/FlipFlop.h"
#include "widgetry/controls/Knob.h"
#include "widgetry/controls/MouseCompatibility.h"
#include "widgetry/pictures/AlphaPicData8.h"
#include "widgetry/pictures/PicData8.h"
#include "widgetry/pointer/CaptureMode.h"
#include "widgetry/tree/BackgroundItem.h"
#include "widgetry/tree/CtrlGroupItem.h"
#include "widgetry/window/HeadlessWindow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <numbers>
#include <random>

namespace widgetry {
namespace {

using test::RecordingListener;

// Far from 0 so that timers are due at once; the millisecond counter of a running machine.
constexpr std::uint32_t start_ms = 1'000'000;
constexpr std::uint32_t tick_ms = 30;

// Converts the clock's milliseconds for the formulas below that count in seconds.
double seconds(std::uint32_t ms) {
    return ms * 0.001;
}

// A window with one control root; the clock is installed for the fixture's life. Derived
// fixtures close the window before their controls go.
struct WindowFixture : ::testing::Test {
    // The clock is installed here, before the body runs and before a derived fixture sets up its
    // controls.
    WindowFixture() : scoped_clock(clock) {
        clock.set_time_ms(start_ms);
        // The mouse reading is a static setting shared by all tests in the process. It is set here
        // and again in the destructor, so a test that switches to absolute leaves nothing to the
        // next one.
        MouseCompatibility::set(MouseCompatibility::relative);
        window.set_control_root(&root);
    }
    ~WindowFixture() override { MouseCompatibility::set(MouseCompatibility::relative); }

    void add(ControlInterface& control, Point anchor) {
        control.set_position(anchor);
        root.add_control(control);
        root.set_position({0, 0});
    }
    void open() { ASSERT_EQ(window.open(nullptr), 0); }
    // Lets time pass in timer ticks.
    void run_ms(std::uint32_t ms) {
        // Rounds up to whole ticks: 300 ms is 10 ticks, but 1000 ms is 34 ticks, or 1020 ms. The
        // clock moves before the tick, so the window sees the new time.
        for (std::uint32_t t = 0; t < ms; t += tick_ms) {
            clock.advance_ms(tick_ms);
            window.tick();
        }
    }
    std::uint32_t now_ms() const { return clock.get_time_ms(); }

    // Members are destroyed in reverse order: the window goes first, while its root, the installed
    // clock and the clock object still exist.
    sys::ManualClock clock;
    sys::ScopedClock scoped_clock;
    CtrlGroupItem root;
    HeadlessWindow window{{512, 384}};
};

// Knob 1 of the editor: anchor (294, 226), box ±40, 256 pixels, horizontal factor 1/32.
struct KnobFixture : WindowFixture {
    static constexpr Point anchor{294, 226};

    KnobFixture() {
        knob.set_box({-40, -40, 40, 40});
        knob.set_pixels_per_range(256);
        knob.set_horizontal_factor(0.03125f);
        knob.set_angle_scale(-0.75f);
        knob.set_rotate_pointers(true);
        knob.set_listener(&listener);
        add(knob, anchor);
        open();
        // Drops whatever the setup logged, so the tests count from an empty record.
        listener.clear();
    }
    ~KnobFixture() override { window.close(); }

    void press_at(Point p) {
        window.move_to(p);
        window.press();
    }
    // Sends the moves one by one, because one long move and many short ones are different input to
    // a drag.
    void drag_by(Point step, int times) {
        for (int i = 0; i < times; ++i) {
            window.move_by(step);
        }
    }
    // Both must hold: a knob that stopped moving but kept the pointer captured is not idle.
    bool is_idle() const {
        return knob.get_behaviour().get_mode() == PotBehaviour::idle &&
               window.get_capture_holder() == nullptr;
    }
    // Looks at the changes from index `from` on. An empty range gives true, so a test that needs
    // changes to have happened must check that separately.
    bool all_flags(std::int32_t flag, std::size_t from = 0) const {
        for (std::size_t i = from; i < listener.flags.size(); ++i) {
            if (listener.flags[i] != flag) {
                return false;
            }
        }
        return true;
    }

    Knob knob;
    RecordingListener listener;
};

TEST_F(KnobFixture, VerticalDragCoversTheRangeIn256PixelsAndOvershootLastsOneWay) {
    press_at(anchor);
    EXPECT_EQ(window.get_capture_mode(), capture_mode::relative);
    EXPECT_FALSE(window.is_pointer_visible());

    // Each pixel is worth 1/256 of the range, so 256 of them lead from 0 to exactly 1.
    drag_by({0, -1}, 256);
    EXPECT_DOUBLE_EQ(knob.get_behaviour().get_target(), 1.0);
    // Ten pixels too far. Were they kept as a debt, the single pixel back at the end would still
    // leave the drag value above 1 and the target at 1.
    drag_by({0, -1}, 10);
    EXPECT_GT(knob.get_behaviour().get_drag_value(), 1.0);
    run_ms(2000);
    EXPECT_DOUBLE_EQ(knob.get_value(), 1.0); // the value stops at the end
    EXPECT_TRUE(all_flags(gesture_flag::user));
    // 2000 ms make 67 ticks, so more than 30 renewals leaves plenty of room.
    EXPECT_GT(listener.count("begin_gesture 200"), 30); // renewed on every tick while held

    drag_by({0, 1}, 1); // the first pixel back lowers the target at once
    EXPECT_DOUBLE_EQ(knob.get_behaviour().get_target(), 1.0 - 1.0 / 256.0);
}

TEST_F(KnobFixture, HorizontalDragNeeds8192PixelsForTheRange) {
    press_at(anchor);
    // With the factor 1/32 the range takes 256 * 32 = 8192 pixels. 2047 steps of 4 make 8188, just
    // short of the end; one more step completes it.
    drag_by({4, 0}, 2047);
    EXPECT_EQ(knob.get_behaviour().get_axis(), 1);
    EXPECT_LT(knob.get_behaviour().get_target(), 1.0);
    drag_by({4, 0}, 1);
    EXPECT_NEAR(knob.get_behaviour().get_target(), 1.0, 1e-12);
}

TEST_F(KnobFixture, MagnetsCatchVerticalDragsAndLetGoAfter16HorizontalPixels) {
    const std::vector<double> magnets{0.5};
    knob.set_magnets(&magnets);

    knob.set_value_external(0.45, 1);
    press_at(anchor);
    // 12 pixels add 12/256 = 0.046875, which gives 0.496875: only 0.003125 from the magnet.
    drag_by({0, -1}, 12); // 0.497: three times closer to the magnet than to the start
    EXPECT_DOUBLE_EQ(knob.get_behaviour().get_target(), 0.5);
    window.release();
    // Long enough for the glide to end, so the second part starts from a knob at rest.
    run_ms(3000);
    ASSERT_TRUE(is_idle());

    knob.set_value_external(0.49, 1);
    press_at(anchor);
    // What one move of 4 pixels is worth on the horizontal axis: 4 / 32 / 256, about 0.00049.
    const double step = 4 * 0.03125 / 256;
    drag_by({4, 0}, 4); // 16 pixels: still snapping (held at the current target)
    EXPECT_DOUBLE_EQ(knob.get_behaviour().get_target(), 0.49);
    drag_by({4, 0}, 1); // beyond 16: the target follows the drag value
    // After 20 pixels the target has moved by one step, not five: the 16 pixels spent in the snap
    // are not caught up.
    EXPECT_DOUBLE_EQ(knob.get_behaviour().get_target(), 0.49 + step);
}

TEST_F(KnobFixture, JogCornersRunTheValueWhileHeldAndBrakeAfterRelease) {
    // Box corners relative to its top-left (80 × 80): bottom-left and bottom-right triangles.
    struct Case {
        Point press;
        std::int32_t mode;
        int direction;
    };
    // Turns box coordinates into window ones: {5, 75} lies 35 pixels left of the anchor and 35
    // below it.
    const Point top_left = anchor - Point{40, 40};
    // The third case presses the centre as a counter-check: an ordinary drag, in which time alone
    // must not move the value.
    for (const Case& c : {Case{top_left + Point{5, 75}, PotBehaviour::jog_mode, -1},
                          Case{top_left + Point{75, 75}, PotBehaviour::jog_mode, +1},
                          Case{anchor, PotBehaviour::position_mode, 0}}) {
        knob.set_value_external(0.5, 1);
        listener.clear();
        press_at(c.press);
        EXPECT_EQ(knob.get_behaviour().get_mode(), c.mode);
        run_ms(20 * tick_ms);
        const double moved = knob.get_value() - 0.5;
        // The difference of the two comparisons is the sign of the move: 1, 0 or -1.
        EXPECT_EQ((moved > 0) - (moved < 0), c.direction);
        if (c.direction != 0) {
            // The speed ramps towards ±1 unit/s by 1/8 of the gap per second.
            const double expected = c.direction * (1.0 - std::pow(1.0 - 0.03 / 8.0, 20));
            EXPECT_NEAR(knob.get_behaviour().get_jog_speed(), expected, 1e-6);
            EXPECT_EQ(window.get_capture_mode(), capture_mode::plain);
        }
        // Marks where the changes made under the held button end; the later ones must carry the
        // glide flag.
        const std::size_t held_changes = listener.flags.size();
        EXPECT_TRUE(all_flags(gesture_flag::user));

        window.release();
        run_ms(3000);
        EXPECT_TRUE(is_idle());
        EXPECT_TRUE(all_flags(gesture_flag::glide, held_changes));
        // A timer left behind would keep an idle knob ticking.
        EXPECT_EQ(window.get_timer_manager().get_nbr_timers(), 0u);
    }
}

TEST_F(KnobFixture, HorizontalMoveInAJogSetsTheSpeedAtOnceAndItRunsOnAfterRelease) {
    knob.set_value_external(0.9, 1);
    const Point press = anchor + Point{35, 35}; // bottom-right: upwards
    press_at(press);
    // 100 pixels sideways set the speed to 100 * 100 / 65536, about 0.153 of the range per second,
    // without the slow ramp of a plain press.
    window.move_to(press + Point{100, 0});
    run_ms(tick_ms);
    EXPECT_DOUBLE_EQ(knob.get_behaviour().get_jog_speed(), 100.0 * 100.0 / 65536.0);
    listener.clear();

    window.release();
    // With the tick before the release, 330 ms at that speed add about 0.05, so the value is near
    // 0.95: clearly moved, not yet at the end.
    run_ms(300);
    EXPECT_GT(knob.get_value(), 0.92);
    EXPECT_LT(knob.get_value(), 1.0);
    EXPECT_TRUE(all_flags(gesture_flag::user)); // an immediate jog still counts as the gesture
    // The 0.1 up to the end takes about 0.66 s in all, so the value has arrived by now. The knob
    // is given one more tick to become idle.
    run_ms(1000);
    EXPECT_DOUBLE_EQ(knob.get_value(), 1.0);
    run_ms(tick_ms);
    EXPECT_TRUE(is_idle());
}

// On a face drawn at twice the size a knob counts its pointer distances in units of two
// pixels: the same gesture on the screen, twice the pixels.
TEST_F(KnobFixture, AtPixelScale2JogAndSnapDistancesCountTwoPixelsAUnit) {
    knob.set_pixel_scale(2);
    knob.set_value_external(0.5, 1);
    const Point press = anchor + Point{35, 35}; // bottom-right: upwards
    press_at(press);
    window.move_to(press + Point{8, 0}); // 4 units: still in the dead zone
    run_ms(tick_ms);
    EXPECT_FALSE(knob.get_behaviour().is_immediate());
    // 200 pixels count as 100 units, so the speed expected below is the one that 100 pixels give
    // at scale 1.
    window.move_to(press + Point{200, 0}); // 100 units
    run_ms(tick_ms);
    EXPECT_TRUE(knob.get_behaviour().is_immediate());
    EXPECT_DOUBLE_EQ(knob.get_behaviour().get_jog_speed(), 100.0 * 100.0 / 65536.0);
    window.release();
    // At about 0.153 per second the way from 0.5 to 1 takes some 3.3 s.
    run_ms(4000); // it runs on to the end of the range
    ASSERT_TRUE(is_idle());

    const std::vector<double> magnets{0.5};
    knob.set_magnets(&magnets);
    knob.set_value_external(0.49, 1);
    press_at(anchor);
    drag_by({4, 0}, 8); // 32 pixels, 16 units: still snapping
    EXPECT_DOUBLE_EQ(knob.get_behaviour().get_target(), 0.49);
    // The ninth step makes 36 pixels, or 18 units, which is past the limit of 16.
    drag_by({4, 0}, 1);
    EXPECT_GT(knob.get_behaviour().get_target(), 0.49);
}

TEST_F(KnobFixture, ValueGlidesAfterReleaseWithFlag50AtThe3HzLaw) {
    press_at(anchor);
    // 64 of 256 pixels put the target at a quarter of the range; the value follows only when the
    // clock moves.
    drag_by({0, -64}, 1);
    EXPECT_DOUBLE_EQ(knob.get_behaviour().get_target(), 0.25);
    EXPECT_DOUBLE_EQ(knob.get_value(), 0.0); // no time has passed yet
    window.release();
    // Cleared after the release, so the first recorded value belongs to the glide.
    listener.clear();

    const double t0 = seconds(now_ms());
    // 40 ms rather than the usual 30 shows that the step follows the elapsed time and not a fixed
    // tick.
    clock.advance_ms(40);
    window.tick();
    const double dt = seconds(now_ms()) - t0;
    // With dt = 0.04 the exponent is about -0.754, which leaves 0.47 of the way; the first value
    // is therefore about 0.132.
    const double expected = 0.25 * (1.0 - std::exp(-2.0 * std::numbers::pi * 3.0 * dt));
    ASSERT_EQ(listener.values.size(), 1u);
    EXPECT_NEAR(listener.values[0], expected, 1e-12);
    EXPECT_EQ(listener.flags[0], gesture_flag::glide);

    run_ms(3000);
    EXPECT_DOUBLE_EQ(knob.get_value(), 0.25);
    EXPECT_TRUE(all_flags(gesture_flag::glide));
    // Sorted values show that the glide neither swings past the target nor steps back.
    EXPECT_TRUE(std::is_sorted(listener.values.begin(), listener.values.end()));
    EXPECT_TRUE(is_idle());
}

TEST_F(KnobFixture, DoubleClickResetsWithFlag1AndStartsNoDrag) {
    knob.set_default_value(0.5);
    press_at(anchor);
    // Sets the target to 20/256 while the value is still 0, as the clock stands still. The double
    // click therefore arrives with a glide pending.
    drag_by({0, -20}, 1);
    window.release();
    window.double_click();
    EXPECT_DOUBLE_EQ(knob.get_value(), 0.5);
    EXPECT_EQ(listener.flags.back(), gesture_flag::reset);
    EXPECT_TRUE(is_idle());
    // The button of the double click comes up as well; this must not start anything either.
    window.release();
    run_ms(1000); // the glide of the first click does not pull the value away
    EXPECT_DOUBLE_EQ(knob.get_value(), 0.5);
    EXPECT_TRUE(is_idle());
}

TEST_F(KnobFixture, VetoDuringADragEndsTheInteraction) {
    press_at(anchor);
    // Set after the press, so the interaction has begun and the refusal meets it halfway.
    listener.veto = true;
    drag_by({0, -50}, 1);
    run_ms(tick_ms);
    EXPECT_DOUBLE_EQ(knob.get_value(), 0.0);
    EXPECT_TRUE(is_idle());
    EXPECT_TRUE(window.is_pointer_visible());
    EXPECT_FALSE(window.has_capture());
}

TEST_F(KnobFixture, CaptureTakenAwayWhileHeldEndsTheGesture) {
    press_at(anchor);
    drag_by({0, -64}, 1);
    run_ms(tick_ms);
    window.take_capture_away();
    // Losing the capture must close the gesture once, without a release from the pointer.
    EXPECT_EQ(listener.count("end_gesture 200"), 1);
    listener.clear();
    run_ms(3000);
    // The value still glides to the target of 64/256 = 0.25, but no new gesture may be opened for
    // it.
    EXPECT_EQ(listener.count("begin_gesture"), 0);
    EXPECT_TRUE(all_flags(gesture_flag::glide));
    EXPECT_DOUBLE_EQ(knob.get_value(), 0.25);
    EXPECT_TRUE(is_idle());
}

TEST_F(KnobFixture, RefusedCaptureOrHiddenKnobLeavesNothingHeld) {
    window.set_capture_refused(true);
    press_at(anchor);
    EXPECT_TRUE(is_idle());
    // The press went through the window without a capture, so no timer may be left running for it.
    EXPECT_EQ(window.get_timer_manager().get_nbr_timers(), 0u);
    window.release();

    window.set_capture_refused(false);
    press_at(anchor);
    ASSERT_FALSE(is_idle());
    ShowObject hide(whole_plane_area, false);
    // Sent to the root, so the message reaches the knob through its group, as it would when a
    // whole page is hidden.
    root.process_message(hide);
    EXPECT_TRUE(is_idle());
    EXPECT_TRUE(window.is_pointer_visible());
}

TEST_F(KnobFixture, AbsoluteReadingUsesAPlainCaptureAndPositions) {
    // Set before the press. The destructor of the base fixture puts the relative reading back.
    MouseCompatibility::set(MouseCompatibility::absolute);
    press_at(anchor);
    EXPECT_EQ(window.get_capture_mode(), capture_mode::plain);
    EXPECT_TRUE(window.is_pointer_visible());
    drag_by({0, -1}, 1); // the first move only sets the reference
    EXPECT_DOUBLE_EQ(knob.get_behaviour().get_target(), 0.0);
    // The pointer is now 65 pixels above the press, yet the target is 64/256: the distance counts
    // from the first move.
    drag_by({0, -64}, 1);
    EXPECT_DOUBLE_EQ(knob.get_behaviour().get_target(), 0.25);
}

TEST_F(KnobFixture, AngleFollowsOffsetAndScale) {
    knob.set_angle_offset(0.625f);
    const double turn = 2.0 * std::numbers::pi;
    struct Case {
        double value;
        double turns;
    };
    // The angle in turns is the offset plus scale times value: 0.625 - 0.75 * 0.5 = 0.25 for the
    // middle case.
    for (const Case& c : {Case{0.0, 0.625}, Case{0.5, 0.25}, Case{1.0, -0.125}}) {
        knob.set_value_external(c.value, 1);
        EXPECT_NEAR(knob.get_angle(), turn * c.turns, 1e-6) << c.value;
    }
}

// A bar pointing right from the hotspot, drawn turned: a growing angle turns it
// counter-clockwise on the screen about the anchor.
TEST_F(WindowFixture, KnobTurnsItsPointerCounterClockwiseAboutTheAnchor) {
    constexpr std::uint8_t palette[] = {0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0};
    const std::vector<std::uint8_t> white(512 * 384, 0);
    PicData8 bkg_data(512, 384, white.data(), palette);
    Picture bkg;
    bkg.set_pic_data(&bkg_data);
    BackgroundItem background;
    background.set_picture(bkg);
    background.set_position({0, 0});
    window.set_background_root(&background);

    constexpr int w = 21;
    constexpr int h = 5;
    std::vector<std::uint8_t> bar(w * h * 2, 0);
    // Two bytes per pixel. Rows 1 to 3 from column 2 on get the pair 1 and 255, the margin keeps 0
    // and 0.
    for (int y = 1; y < 4; ++y) {
        for (int x = 2; x < w; ++x) {
            bar[static_cast<std::size_t>((y * w + x) * 2)] = 1;
            bar[static_cast<std::size_t>((y * w + x) * 2 + 1)] = 255;
        }
    }
    AlphaPicData8 bar_data(w, h, bar.data(), palette);
    Picture pointer;
    // The hotspot is the left end of the bar's middle row. The bar reaches 18 pixels to the right
    // of it, so a probe 12 pixels out falls well inside.
    pointer.set_pic_data(&bar_data, {2, 2});
    Knob knob;
    knob.set_pointer_picture(pointer);
    knob.set_rotate_pointers(true);
    // With scale 0 the value has no influence and the offset alone sets the angle.
    knob.set_angle_scale(0.0f);
    knob.set_box({-24, -24, 24, 24});
    const Point anchor{100, 100};
    add(knob, anchor);
    open();

    struct Case {
        float offset;
        Point dark;
    };
    // Screen y grows downwards, so a quarter turn counter-clockwise takes the bar from {12, 0} to
    // {0, -12}.
    for (const Case& c :
         {Case{0.0f, {12, 0}}, Case{0.25f, {0, -12}}, Case{0.5f, {-12, 0}}, Case{0.75f, {0, 12}}}) {
        knob.set_angle_offset(c.offset);
        window.paint_all();
        const Point dark = anchor + c.dark;
        // Swapping x and y gives a point on the other axis, e.g. {0, 12} for {12, 0}. It must stay
        // light, or a bar smeared over both axes would pass.
        const Point light = anchor + Point{c.dark.y, c.dark.x}; // a quarter turn away
        EXPECT_LT(window.get_pixel(dark.x, dark.y) & 0xFF, 16u) << c.offset;
        EXPECT_GT(window.get_pixel(light.x, light.y) & 0xFF, 240u) << c.offset;
    }
    // The knob and the background are locals, while the window belongs to the fixture and outlives
    // them, so it is closed here.
    window.close();
}

// The editor's switch: two opaque 31 × 25 states, red off and blue on (the on picture lands 8
// pixels to the right).
struct FlipFlopFixture : WindowFixture {
    static constexpr Point anchor{334, 74};
    static constexpr std::uint32_t red = 0xFF0000;
    static constexpr std::uint32_t blue = 0x0000FF;

    FlipFlopFixture()
        : off_pic(31, 25, off_pixels.data(), palette), on_pic(31, 25, on_pixels.data(), palette) {
        Picture off;
        off.set_pic_data(&off_pic, {0, 0});
        Picture on;
        on.set_pic_data(&on_pic, {-8, 0});
        flip.set_state_picture(0, off);
        flip.set_state_picture(1, on);
        // The off picture covers columns 0 to 30 and the shifted on picture 8 to 38, so the box
        // needs 39 columns for both.
        flip.set_box({0, 0, 39, 25});
        flip.set_transition_time(0.1);
        flip.set_listener(&listener);
        add(flip, anchor);
        open();
        window.paint();
        listener.clear();
    }
    ~FlipFlopFixture() override { window.close(); }

    std::uint32_t shown() {
        // Painting first brings pending changes into the buffer. Column 20 lies inside both
        // pictures, so one pixel tells the two states apart.
        window.paint();
        return window.get_pixel(anchor.x + 20, anchor.y + 10) & 0xFFFFFF;
    }
    // Press and release at the same clock time, so a transition has only just begun when this
    // returns.
    void click() {
        window.move_to(anchor + Point{10, 10});
        window.press();
        window.release();
    }

    static constexpr std::uint8_t palette[8] = {0x00, 0x00, 0xFF, 0, 0xFF, 0x00, 0x00, 0};
    // The pixel vectors stand before the pictures because members are initialised in this order
    // and the pictures take their data pointers.
    std::vector<std::uint8_t> off_pixels = std::vector<std::uint8_t>(31 * 25, 0);
    std::vector<std::uint8_t> on_pixels = std::vector<std::uint8_t>(31 * 25, 1);
    PicData8 off_pic;
    PicData8 on_pic;
    FlipFlop flip;
    RecordingListener listener;
};

TEST_F(FlipFlopFixture, PressFlipsAndTheNewStateShowsAfterHalfTheTransition) {
    EXPECT_EQ(shown(), red);
    click();
    EXPECT_DOUBLE_EQ(flip.get_value(), 1.0);
    // One change for the whole click: the press reports it, the release adds nothing.
    EXPECT_EQ(listener.flags, (std::vector<std::int32_t>{gesture_flag::user}));
    ASSERT_TRUE(flip.is_animating());

    // The transition lasts 100 ms, so the picture changes at 50: 30 ms still shows the old state,
    // 60 ms the new one, and at 120 ms the animation is over.
    run_ms(30);
    EXPECT_EQ(shown(), red);
    run_ms(30);
    EXPECT_EQ(shown(), blue);
    run_ms(60);
    EXPECT_FALSE(flip.is_animating());
    EXPECT_EQ(shown(), blue);

    click();
    run_ms(200);
    EXPECT_DOUBLE_EQ(flip.get_value(), 0.0);
    EXPECT_EQ(shown(), red);
}

TEST_F(FlipFlopFixture, WithoutTransitionTheSwitchChangesAtOnce) {
    // No run_ms follows in this test, so the new picture has to be there without time passing.
    flip.set_transition_time(0.0);
    click();
    EXPECT_FALSE(flip.is_animating());
    EXPECT_EQ(shown(), blue);
}

TEST_F(FlipFlopFixture, VetoedPressChangesAndAnimatesNothing) {
    // The refusal must stop the animation as well as the value, or the switch would show a state
    // it does not have.
    listener.veto = true;
    click();
    EXPECT_DOUBLE_EQ(flip.get_value(), 0.0);
    EXPECT_FALSE(flip.is_animating());
    EXPECT_EQ(shown(), red);
}

// The option lives in a key list below a fresh configuration folder for each case.
TEST(MouseCompatibilityTest, AcceptsOnly0Or1AndRewritesAnythingElseAs0) {
    // `after` is the text expected in the list once read has run; it shows whether the stored
    // value was rewritten.
    struct Case {
        const char* stored; // null: missing
        std::int32_t expected;
        std::string after;
    };
    // The random suffix keeps runs at the same time out of each other's folders.
    const std::filesystem::path base = std::filesystem::temp_directory_path() /
                                       ("widgetry-mouse-" + std::to_string(std::random_device{}()));
    int n = 0;
    // "1abc" counts as its leading number 1, so it is accepted and its text stays. "abc" has no
    // number and is replaced by "0", as are 2 and -1.
    for (const Case& c :
         {Case{nullptr, 0, "0"}, Case{"0", 0, "0"}, Case{"1", 1, "1"}, Case{"2", 0, "0"},
          Case{"-1", 0, "0"}, Case{"1abc", 1, "1abc"}, Case{"abc", 0, "0"}}) {
        // A folder for each case, so that the missing value of the first is really missing and no
        // case sees the text of another.
        const std::filesystem::path home = base / std::to_string(n++);
        std::filesystem::create_directories(home);
        ::setenv("XDG_CONFIG_HOME", home.c_str(), 1);
        if (c.stored != nullptr) {
            sys::PersistentKeyList("Quarnix", true).write_value("MouseCompatibility", c.stored);
        }
        EXPECT_EQ(MouseCompatibility::read("Quarnix"), c.expected)
            << (c.stored ? c.stored : "missing");
        // read must also have put the result into force, not just returned it.
        EXPECT_EQ(MouseCompatibility::get(), c.expected);
        std::string text;
        sys::PersistentKeyList("Quarnix", false).read_value("MouseCompatibility", text);
        EXPECT_EQ(text, c.after);
    }
    std::filesystem::remove_all(base);
    // There is no fixture here to restore the shared setting, so the test does it itself.
    MouseCompatibility::set(MouseCompatibility::relative);
}

} // namespace
} // namespace widgetry
