// The window core through the headless seam: tiled repaint, invalidation clipping, timers,
// pointer routing with the relative capture, the up-message table, closing, and drawing
// without allocation.

#include "tests/widgetry/WidgetryTestSupport.h"

#include "sys/ManualClock.h"
#include "tests/support/AllocationCounter.h"
#include "widgetry/controls/FlipFlop.h"
#include "widgetry/controls/Knob.h"
#include "widgetry/controls/MouseCompatibility.h"
#include "widgetry/pictures/AlphaPicData8.h"
#include "widgetry/pictures/PicData8.h"
#include "widgetry/pointer/CaptureMode.h"
#include "widgetry/pointer/MouseCapture.h"
#include "widgetry/pointer/MouseCaptureLost.h"
#include "widgetry/pointer/MouseDirectCapture.h"
#include "widgetry/pointer/MouseDirectMove.h"
#include "widgetry/pointer/MouseRelease.h"
#include "widgetry/tree/BackgroundItem.h"
#include "widgetry/tree/CtrlGroupItem.h"
#include "widgetry/window/HeadlessWindow.h"
#include "widgetry/window/TimerManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <set>

namespace widgetry {
namespace {

using test::ProbeControl;
using Log = std::vector<std::string>;

// Runs the window core in one process, with a manual clock for time and a HeadlessWindow for the
// screen. Controls hang under one root item, the window is opened, and the test then moves the
// pointer, advances the clock, ticks and paints by hand. Results are read back from a log that the
// probe controls append to, and from the window's record of tiles, pixels, capture and pointer
// moves. Time stands still unless a test advances it. The window has to be closed while the
// controls it reaches still exist.
constexpr std::uint32_t start_ms = 1'000'000;

// Member order matters here: the window is declared last, so it is destroyed before the probes,
// the root, the log and the clock that it works with.
struct WindowCoreFixture : ::testing::Test {
    WindowCoreFixture() : scoped_clock(clock) {
        clock.set_time_ms(start_ms);
        // The setting belongs to the class, not to a knob, so it is set anew for each test and
        // none depends on what ran before.
        MouseCompatibility::set(MouseCompatibility::relative);
        window.set_control_root(&root);
    }
    ~WindowCoreFixture() override { window.close(); }

    // The probes live behind unique_ptr, so the returned reference and the one given to the root
    // stay valid when the vector grows. The root is positioned after the add, with the new probe
    // already in the tree.
    ProbeControl& add_probe(const std::string& name, const Rect& box, Point anchor = {0, 0}) {
        probes.push_back(std::make_unique<ProbeControl>(name, log, box));
        probes.back()->set_position(anchor);
        root.add_control(*probes.back());
        root.set_position({0, 0});
        return *probes.back();
    }
    void advance_and_tick(std::uint32_t ms) {
        clock.advance_ms(ms);
        window.tick();
    }
    // Compares whole entries, so "all redraw" does not also count "all redraw_begin".
    int count(const std::string& entry) const {
        return static_cast<int>(std::count(log.begin(), log.end(), entry));
    }

    sys::ManualClock clock;
    sys::ScopedClock scoped_clock;
    Log log;
    CtrlGroupItem root;
    std::vector<std::unique_ptr<ProbeControl>> probes;
    HeadlessWindow window{{512, 384}};
};

TEST_F(WindowCoreFixture, FullRepaintIsTwelveTilesEachPresentedOnce) {
    add_probe("all", {0, 0, 512, 384});
    ASSERT_EQ(window.open(nullptr), 0);
    // Drops what opening logged, so the counts below belong to this one repaint.
    log.clear();
    window.paint_all();

    const std::vector<Rect>& tiles = window.get_presented_tiles();
    // 512 / 128 = 4 columns and 384 / 128 = 3 rows.
    ASSERT_EQ(tiles.size(), 12u);
    std::set<std::pair<int, int>> origins;
    long covered = 0;
    for (const Rect& tile : tiles) {
        EXPECT_LE(tile.get_width(), 128);
        EXPECT_LE(tile.get_height(), 128);
        origins.insert({tile.x0, tile.y0});
        covered += static_cast<long>(tile.get_width()) * tile.get_height();
    }
    EXPECT_EQ(origins.size(), 12u);
    // Twelve tiles of at most 128 x 128 = 16384 pixels reach 196608 only if each is full size. The
    // distinct origins show that no tile came twice.
    EXPECT_EQ(covered, 512L * 384L);
    // The begin and end calls bracket the whole repaint, while redraw runs once for each tile.
    EXPECT_EQ(count("all redraw_begin"), 1);
    EXPECT_EQ(count("all redraw"), 12);
    EXPECT_EQ(count("all redraw_end"), 1);
}

TEST_F(WindowCoreFixture, InvalidateIsClippedToTheWindow) {
    struct Case {
        Rect box;
        Rect expected;
    };
    // The first box sticks out at the top left, the second at the bottom right.
    for (const Case& c : {Case{{-20, -10, 30, 40}, {0, 0, 30, 40}},
                          Case{{500, 370, 540, 400}, {500, 370, 512, 384}}}) {
        ProbeControl& probe = add_probe("p", c.box);
        ASSERT_EQ(window.open(nullptr), 0);
        // Uses up the area that opening left invalid; otherwise it would be merged into the
        // probe's own box.
        window.paint();
        probe.invalidate();
        EXPECT_EQ(window.get_invalid_area(), c.expected);
        window.paint();
        // The clipped boxes are 30 x 40 and 12 x 14 pixels, small enough for a single tile to
        // equal the whole area.
        EXPECT_EQ(window.get_presented_tiles().back(), c.expected);
        window.close();
    }
}

TEST_F(WindowCoreFixture, TimersFireAtTheNextTickThenByPeriodAndStopWhenCleared) {
    ProbeControl& a = add_probe("a", {0, 0, 1, 1});
    ProbeControl& b = add_probe("b", {0, 0, 1, 1});
    ASSERT_EQ(window.open(nullptr), 0);
    std::int32_t id_a = -1;
    std::int32_t id_b = -1;
    SetTimer set_a(a, 0.03f, id_a);
    SetTimer set_b(b, 0.03f, id_b);
    ASSERT_EQ(a.process_message(set_a), 0);
    ASSERT_EQ(b.process_message(set_b), 0);
    EXPECT_EQ(a.process_message(set_a), -1); // an id is taken once
    const std::string notify_a = "a notify " + std::to_string(id_a);
    const std::string notify_b = "b notify " + std::to_string(id_b);
    log.clear();

    // With a 30 ms period, both timers fire at 1 ms, neither at 11 ms, and both again at 36 ms,
    // which is 35 ms after the first time.
    advance_and_tick(1);
    EXPECT_EQ(log, (Log{notify_a, notify_b})); // in id order
    advance_and_tick(10);
    EXPECT_EQ(log.size(), 2u);
    advance_and_tick(25);
    EXPECT_EQ(log.size(), 4u);

    ClearTimer clear(id_a);
    EXPECT_EQ(a.process_message(clear), 0);
    for (int i = 0; i < 10; ++i) {
        advance_and_tick(30);
    }
    EXPECT_LE(count(notify_a), 3); // at most one more tick after the clear
    // Two notifications before the clear and one for each of the ten 30 ms steps: a tick exactly
    // one period after the last counts as due.
    EXPECT_EQ(count(notify_b), 12);
    EXPECT_EQ(a.process_message(clear), -1); // erased by now
}

TEST(TimerManagerTest, TicksCloserThan2msAreSkippedAndAWrappedCounterKeepsTimersGoing) {
    sys::ManualClock clock;
    sys::ScopedClock scoped(clock);
    Log log;
    ProbeControl probe("p", log, {0, 0, 1, 1});
    TimerManager timers;
    // The counter starts 36 ms before it wraps. The timer fires there, stays quiet 2 and 12 ms
    // later, and fires when the counter reads 16, since 52 ms have passed. Comparing raw times
    // instead of differences would go wrong at that point.
    clock.set_time_ms(0xFFFFFFFFu - 35);
    ASSERT_EQ(timers.add(7, probe, 0.03f), 0);
    EXPECT_EQ(timers.remove(8), -1);
    timers.tick();
    EXPECT_EQ(log.size(), 1u);
    clock.advance_ms(2);
    timers.tick();
    clock.advance_ms(10);
    timers.tick();
    EXPECT_EQ(log.size(), 1u);
    clock.advance_ms(40); // the millisecond counter wraps past 2^32
    timers.tick();
    EXPECT_EQ(log.size(), 2u);
    clock.advance_ms(31);
    timers.tick();
    EXPECT_EQ(log.size(), 3u);
}

// A knob at the centre of the window for the capture tests.
struct CaptureFixture : WindowCoreFixture {
    static constexpr Point anchor{256, 192};
    CaptureFixture() {
        knob.set_box({-30, -30, 30, 30});
        // One pixel is 1/256 of the range, which a double holds exactly, so the expected targets
        // are exact fractions.
        knob.set_pixels_per_range(256);
        knob.set_position(anchor);
        root.add_control(knob);
        root.set_position({0, 0});
        // EXPECT rather than ASSERT, because ASSERT returns from the function and a constructor
        // does not allow that.
        EXPECT_EQ(window.open(nullptr), 0);
        window.move_to(anchor);
    }
    // The knob is a member of this class and is gone before the base destructor runs, so the
    // window is closed here first. The base then closes it again, which must do no harm.
    ~CaptureFixture() override { window.close(); }
    // Moves up one pixel every step_ms for total_ms.
    void drag_up(std::uint32_t total_ms, std::uint32_t step_ms) {
        // Makes total_ms / step_ms moves: 200 ms in steps of 20 is 10 pixels up. It never ticks
        // the window.
        for (std::uint32_t t = 0; t < total_ms; t += step_ms) {
            clock.advance_ms(step_ms);
            window.move_by({0, -1});
        }
    }
    Knob knob;
};

TEST_F(CaptureFixture, ShortRelativeDragNeitherRecentresNorPutsThePointerBack) {
    window.press();
    EXPECT_EQ(window.get_capture_mode(), capture_mode::relative);
    drag_up(200, 20);
    window.release();
    EXPECT_EQ(window.get_nbr_pointer_moves(), 0);
    EXPECT_EQ(window.get_pointer_position(), (anchor - Point{0, 10}));
    EXPECT_DOUBLE_EQ(knob.get_behaviour().get_target(), 10.0 / 256.0);
    EXPECT_TRUE(window.is_pointer_visible());
}

TEST_F(CaptureFixture, LongRelativeDragRecentresAndPutsThePointerBackOnRelease) {
    window.press();
    drag_up(1000, 20);
    // Re-centred at most every 100 ms once the drag is 250 ms old.
    EXPECT_GE(window.get_nbr_pointer_moves(), 6);
    // Moves come at 20, 40 and so on to 1000 ms. The first past 250 ms is at 260, and steps of 100
    // from there end at 960, which makes eight.
    EXPECT_LE(window.get_nbr_pointer_moves(), 8);
    EXPECT_EQ(window.get_last_pointer_move(), anchor);
    // Re-centring loses no motion: 50 pixels up in all.
    EXPECT_DOUBLE_EQ(knob.get_behaviour().get_target(), 50.0 / 256.0);
    // Taken before the release, so the extra move counted below is the one that puts the pointer
    // back.
    const int moves = window.get_nbr_pointer_moves();
    window.release();
    EXPECT_EQ(window.get_nbr_pointer_moves(), moves + 1);
    EXPECT_EQ(window.get_pointer_position(), anchor);
    EXPECT_EQ(window.get_capture_holder(), nullptr);
}

TEST_F(CaptureFixture, ClosingDuringADragShowsThePointerAndFreesEverything) {
    window.press();
    drag_up(100, 20);
    // Without a hidden pointer at this point, the check after the close would prove nothing.
    ASSERT_FALSE(window.is_pointer_visible());
    window.close();
    EXPECT_TRUE(window.is_pointer_visible());
    EXPECT_EQ(window.get_capture_holder(), nullptr);
    EXPECT_EQ(knob.get_behaviour().get_mode(), PotBehaviour::idle);
    EXPECT_EQ(window.get_timer_manager().get_nbr_timers(), 0u);
    EXPECT_FALSE(knob.is_visible());
}

TEST_F(CaptureFixture, ANewHolderTakesOverAndAStaleReleaseIsRefused) {
    Log other_log;
    ProbeControl other("other", other_log, {0, 0, 1, 1});
    // Only the parent link is set, without adding the control to the root: it is enough for
    // requests to travel up to the window.
    other.set_parent(&root);
    window.press();
    ASSERT_EQ(window.get_capture_holder(), &knob);

    MouseCapture take(other, capture_mode::plain);
    EXPECT_EQ(other.process_message(take), 0);
    EXPECT_EQ(window.get_capture_holder(), &other);
    EXPECT_FALSE(knob.get_behaviour().is_captured()); // the knob heard MouseCaptureLost

    // A release names its sender, and the window accepts it only from the current holder. The knob
    // lost that role to the other control.
    MouseRelease stale(knob);
    EXPECT_EQ(window.process_message(stale), -1);
    EXPECT_EQ(window.get_capture_holder(), &other);
    MouseRelease own(other);
    EXPECT_EQ(window.process_message(own), 0);
    EXPECT_EQ(window.get_capture_holder(), nullptr);
}

TEST_F(WindowCoreFixture, DirectMoveListenersHearThePointerRelativeToTheirAnchor) {
    struct Listener : ControlInterface {
        int on_mouse_direct_move(MouseDirectMove& m) override {
            heard.push_back(m.position);
            return 0;
        }
        std::vector<Point> heard;
    } listener;
    listener.set_box({0, 0, 1, 1});
    listener.set_position({100, 50});
    root.add_control(listener);
    root.set_position({0, 0});
    ASSERT_EQ(window.open(nullptr), 0);
    MouseDirectCapture subscribe(listener);
    EXPECT_EQ(listener.process_message(subscribe), 0);
    // The pointer is outside the listener's 1 x 1 box, yet the listener hears it: 130 - 100 = 30
    // and 40 - 50 = -10.
    window.move_to({130, 40});
    EXPECT_EQ(listener.heard, (std::vector<Point>{{30, -10}}));
    // The listener is local to the test, so the window closes while it still exists, not later in
    // the fixture's destructor.
    window.close();
}

TEST_F(WindowCoreFixture, ClosedWindowRefusesRequestsAndFailedOpenShowsNothing) {
    ProbeControl& probe = add_probe("p", {0, 0, 10, 10});
    std::int32_t id = -1;
    SetTimer timer(probe, 0.03f, id);
    MouseCapture capture(probe, capture_mode::plain);
    Invalidate invalidate({0, 0, 10, 10});
    // The requests climb from the probe to the window, which answers -1 while closed.
    EXPECT_EQ(probe.process_message(timer), -1);
    EXPECT_EQ(probe.process_message(capture), -1);
    EXPECT_EQ(probe.process_message(invalidate), -1);

    window.set_creation_refused(true);
    EXPECT_EQ(window.open(nullptr), -1);
    EXPECT_FALSE(probe.is_visible());
    window.set_creation_refused(false);
    EXPECT_EQ(window.open(nullptr), 0);
    // Opening an open window succeeds and changes nothing that has to be undone twice: the close
    // below hides the probe once.
    EXPECT_EQ(window.open(nullptr), 0);
    EXPECT_TRUE(probe.is_visible());
    // The same request that was refused earlier now succeeds, so the refusal did not use up its
    // id.
    EXPECT_EQ(probe.process_message(timer), 0);
    log.clear();
    window.close();
    EXPECT_EQ(count("p hide"), 1);
}

TEST_F(WindowCoreFixture, LargerWindowShowsFaceStripsWhereTheTreeNeverPaints) {
    add_probe("all", {0, 0, 600, 400});
    window.set_window_size({600, 400});
    ASSERT_EQ(window.open(nullptr), 0);
    window.paint();
    EXPECT_EQ(window.get_framebuffer_size(), (Point{600, 400}));
    // The tree covers 512 x 384, so these three points lie in the right strip, the bottom strip
    // and the corner where they meet.
    EXPECT_EQ(window.get_pixel(550, 10), HeadlessWindow::face_colour);
    EXPECT_EQ(window.get_pixel(10, 390), HeadlessWindow::face_colour);
    EXPECT_EQ(window.get_pixel(599, 399), HeadlessWindow::face_colour);
    for (const Rect& tile : window.get_presented_tiles()) {
        EXPECT_LE(tile.x1, 512);
        EXPECT_LE(tile.y1, 384);
    }
    // The random part keeps runs that share the temporary folder from writing the same file.
    const std::filesystem::path png =
        std::filesystem::temp_directory_path() /
        ("widgetry-face-" + std::to_string(std::random_device{}()) + ".png");
    ASSERT_TRUE(window.save_png(png.string()));
    // 720000 bytes is the raw size at three bytes a pixel, so a PNG writer that compresses well
    // would fall below this bound.
    EXPECT_GT(std::filesystem::file_size(png), 600u * 400u * 3u);
    std::filesystem::remove(png);
}

// The editor's face in miniature: an opaque background, a rotated alpha knob and a switch.
TEST_F(WindowCoreFixture, PaintingAndDraggingAllocateNothing) {
    const std::uint8_t palette[] = {0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0};
    const std::vector<std::uint8_t> bkg_pixels(std::size_t{512} * 384, 0);
    PicData8 bkg_data(512, 384, bkg_pixels.data(), palette);
    std::vector<std::uint8_t> knob_pixels(std::size_t{40} * 40 * 2, 1); // black, nearly transparent
    // A pixel takes two bytes, the second being its alpha, so i runs over odd offsets. Half of the
    // 3200 bytes is the first 20 rows of 80 bytes.
    for (std::size_t i = 1; i < knob_pixels.size() / 2; i += 2) {
        knob_pixels[i] = 255; // the top half opaque
    }
    AlphaPicData8 knob_data(40, 40, knob_pixels.data(), palette);

    BackgroundItem background;
    Picture bkg;
    bkg.set_pic_data(&bkg_data);
    background.set_picture(bkg);
    background.set_position({0, 0});
    window.set_background_root(&background);
    Knob knob;
    Picture pointer;
    pointer.set_pic_data(&knob_data, {20, 20});
    knob.set_pointer_picture(pointer);
    knob.set_drag_picture(pointer);
    knob.set_rotate_pointers(true);
    knob.set_box({-24, -24, 24, 24});
    knob.set_position({100, 100});
    knob.set_value_external(0.3, 1);
    FlipFlop flip;
    flip.set_state_picture(0, pointer);
    flip.set_box({-20, -20, 20, 20});
    flip.set_position({300, 300});
    root.add_control(knob);
    root.add_control(flip);
    root.set_position({0, 0});
    ASSERT_EQ(window.open(nullptr), 0);
    window.move_to({100, 100});
    window.press();

    // Counted only from here: building the tree, opening and the press may allocate.
    const std::size_t before = test_support::get_allocation_count();
    window.paint_all();
    // Twenty steps of 30 ms make a 600 ms drag, long enough to include re-centring as well as
    // plain moves.
    for (int i = 0; i < 20; ++i) {
        clock.advance_ms(30);
        window.move_by({0, -2});
        window.tick();
        window.paint();
    }
    EXPECT_EQ(test_support::get_allocation_count() - before, 0u);
    EXPECT_GT(knob.get_value(), 0.3);
    // The turned knob covers part of the white background with black.
    EXPECT_LT(window.get_pixel(100, 90) & 0xFF, 8u);
    EXPECT_EQ(window.get_pixel(5, 5) & 0xFFFFFF, 0xFFFFFFu);
    window.release();
    // The knob, the switch and the background are locals that die before the fixture does, so the
    // window lets go of them here.
    window.close();
}

} // namespace
} // namespace widgetry
