// The X11 window under a private X server: what reaches the screen equals the headless
// rendering, faked pointer input becomes the toolkit's messages (masks, double-clicks, wheel,
// the grab and the endless drag's warps), the text entry and the pop-up menu work, the window
// keeps its size whatever its host window does, and it survives its host window and many open
// and close cycles.

#include "tests/support/x11/XvfbServer.h"

#include "sys/ManualClock.h"
#include "widgetry/controls/FlipFlop.h"
#include "widgetry/controls/Knob.h"
#include "widgetry/fonts/UnicolorFont.h"
#include "widgetry/menus/MenuDelimiter.h"
#include "widgetry/menus/MenuItem.h"
#include "widgetry/menus/MenuList.h"
#include "widgetry/menus/MenuTargetInterface.h"
#include "widgetry/messages/MenuRequest.h"
#include "widgetry/messages/MenuStop.h"
#include "widgetry/messages/TextInputFinished.h"
#include "widgetry/messages/TextInputRequest.h"
#include "widgetry/pictures/AlphaPicData8.h"
#include "widgetry/pictures/PicData24.h"
#include "widgetry/pointer/MouseButtons.h"
#include "widgetry/pointer/MouseClick.h"
#include "widgetry/pointer/MouseWheelMove.h"
#include "widgetry/tree/BackgroundItem.h"
#include "widgetry/tree/CtrlGroupItem.h"
#include "widgetry/window/HeadlessWindow.h"
#include "widgetry/x11/DoubleClickDetector.h"
#include "widgetry/x11/MenuX11.h"
#include "widgetry/x11/WindowX11.h"
#include "widgetry/x11/X11ScreenScale.h"
#include <cstdlib>

#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace widgetry {
namespace {

using test_support::TestDisplay;

// The size that the native window must keep. Tests pick hosts smaller than, equal to or larger
// than it to reach the clipped, exact and strip cases.
constexpr Point editor_size{512, 384};
// The control root sits at {0, 0}, so an anchor in the group is also a position in the window. The
// tests use the same numbers as screen positions, which holds only while the host window lies at
// the screen's origin.
constexpr Point knob_anchor{100, 100};
constexpr Point switch_anchor{300, 300};
// The manual clock's reading when a test begins. From here it moves only through
// advance_and_pump(), so toolkit time does not depend on how fast the test runs.
constexpr std::uint32_t start_ms = 5'000'000;

// A miniature face: a 24-bit gradient background, a turning knob and a two-state switch.
class TestFace {
public:
    // Builds both trees completely before handing their roots to the window. The window gets plain
    // pointers to members of this object, so it must be closed before the face is destroyed.
    explicit TestFace(WindowInterface& window)
        : _background_pixels(make_gradient()),
          _background_data(editor_size.x, editor_size.y, _background_pixels.data()),
          _pointer_pixels(make_pointer()),
          _pointer_data(pointer_size, pointer_size, _pointer_pixels.data(), palette) {
        Picture background;
        background.set_pic_data(&_background_data);
        _background.set_picture(background);
        _background.set_position({0, 0});
        Picture pointer;
        // The offset {20, 20} is the middle of the 40 by 40 picture. The opaque bar begins at that
        // column, and its rows 16 to 23 lie around that row.
        pointer.set_pic_data(&_pointer_data, {pointer_size / 2, pointer_size / 2});
        knob.set_pointer_picture(pointer);
        knob.set_rotate_pointers(true);
        knob.set_box({-24, -24, 24, 24});
        knob.set_position(knob_anchor);
        knob.set_value_external(0.3, 1);
        flip.set_state_count(2);
        flip.set_state_picture(1, pointer);
        flip.set_box({-20, -20, 20, 20});
        flip.set_position(switch_anchor);
        root.add_control(knob);
        root.add_control(flip);
        root.set_position({0, 0});
        window.set_background_root(&_background);
        window.set_control_root(&root);
    }

    Knob knob;
    FlipFlop flip;
    CtrlGroupItem root;

private:
    static constexpr int pointer_size = 40;
    static constexpr std::uint8_t palette[8] = {0x20, 0xE0, 0x40, 0, 0x10, 0x10, 0xC0, 0};

    static std::vector<std::uint8_t> make_gradient() {
        std::vector<std::uint8_t> pixels;
        for (int y = 0; y < editor_size.y; ++y) {
            for (int x = 0; x < editor_size.x; ++x) {
                // Four bytes a pixel, row by row. The first two follow x and y, so a picture
                // shifted by a single pixel already fails a comparison. The casts keep the low
                // eight bits: at x = 511, y = 383 the third byte is 195713 >> 7 = 1529, stored as
                // 249.
                pixels.insert(pixels.end(),
                              {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y),
                               static_cast<std::uint8_t>((x * y) >> 7), 0});
            }
        }
        return pixels;
    }
    // Index then alpha per pixel: a soft-edged bar from the centre to the right.
    static std::vector<std::uint8_t> make_pointer() {
        std::vector<std::uint8_t> pixels;
        for (int y = 0; y < pointer_size; ++y) {
            for (int x = 0; x < pointer_size; ++x) {
                const bool bar = x >= pointer_size / 2 && y >= 16 && y < 24;
                // Columns 0, 3, 6 and so on take index 1 and the others index 0, so no pixel asks
                // for a third palette entry.
                pixels.push_back(x % 3 == 0 ? 1 : 0);
                // Outside the bar the alpha grows with the column, from 0 at x = 0 to 78 at x =
                // 39. The comparison with the headless rendering therefore covers partial blending
                // as well as opaque pixels.
                pixels.push_back(bar ? 255 : static_cast<std::uint8_t>(x * 2));
            }
        }
        return pixels;
    }

    // The pixel vectors stand before the picture data that point into them. Members are built in
    // this order, so swapping a pair would hand out the data pointer of a vector that does not
    // exist yet.
    std::vector<std::uint8_t> _background_pixels;
    PicData24 _background_data;
    std::vector<std::uint8_t> _pointer_pixels;
    AlphaPicData8 _pointer_data;
    BackgroundItem _background;
};

// Where two pictures differ, for a readable failure.
std::string compare_pixels(const std::vector<std::uint32_t>& screen,
                           const std::vector<std::uint32_t>& expected, int width) {
    // The loop below reads both pictures with one index, so unequal sizes have to end the
    // comparison here.
    if (screen.size() != expected.size()) {
        return "sizes differ: " + std::to_string(screen.size()) + " vs " +
               std::to_string(expected.size());
    }
    std::size_t differing = 0;
    std::string first;
    for (std::size_t i = 0; i < screen.size(); ++i) {
        // Only the low 24 bits carry colour. The top byte is masked off, so that a difference
        // there is not reported as a wrong pixel.
        if ((screen[i] & 0xFFFFFFu) != (expected[i] & 0xFFFFFFu)) {
            // The post-increment lets only the first differing pixel write its place, while the
            // count goes on. At a width of 600, index 1205 reads as (5, 2).
            if (differing++ == 0) {
                first = " first at (" + std::to_string(i % static_cast<std::size_t>(width)) + ", " +
                        std::to_string(i / static_cast<std::size_t>(width)) + ")";
            }
        }
    }
    // An empty string means equal. Tests compare the result with "", so that a failure prints the
    // count and the first place instead of two long vectors.
    return differing == 0 ? std::string() : std::to_string(differing) + " pixels differ," + first;
}

// Records what the window's pointer messages carried.
class PointerProbe : public ControlInterface {
public:
    PointerProbe() { set_box({0, 0, 50, 50}); }
    void cancel_interaction() override {}
    std::vector<std::string> log;

protected:
    int on_mouse_click(MouseClick& m) override {
        // The fields are buttons, modifiers and double-click. A press and its release both arrive
        // here, the release with no button left: "click 1 0 0" is followed by "click 0 0 0".
        log.push_back("click " + std::to_string(m.buttons) + " " + std::to_string(m.modifiers) +
                      " " + std::to_string(m.double_click));
        return 0;
    }
    int on_mouse_wheel_move(MouseWheelMove& m) override {
        // The cast makes the entry read "wheel 1 0" without decimals. It also cuts any fraction of
        // a step, so the log can only tell whole steps apart.
        log.push_back("wheel " + std::to_string(static_cast<int>(m.steps)) + " " +
                      std::to_string(m.modifiers));
        return 0;
    }
};

// Works with two connections to one server: the test's own, which makes host windows, fakes input
// and reads pixels, and the window's. Faked input has no effect on the toolkit until pump()
// carries it across, so each action in a test is followed by a pump before anything is checked.
struct X11WindowFixture : ::testing::Test {
    void SetUp() override {
        FELINADE_REQUIRE_X_SERVER();
        display = std::make_unique<TestDisplay>();
        ASSERT_NE(display->get(), nullptr);
        // Buttons, keys and motion are faked through the XTEST extension. Without it the tests
        // would wait for input that never comes, so the fixture stops here.
        ASSERT_TRUE(display->has_xtest()) << "the X server lacks XTEST";
        clock.set_time_ms(start_ms);
    }
    void TearDown() override {
        // Runs before the members are destroyed, so the window is closed while the face and the
        // test's connection still exist. Tests that closed or lost their window themselves skip
        // it.
        if (window.is_open()) {
            window.close();
        }
    }

    void open_in_host(Point host_size) {
        host = display->create_host_window(host_size.x, host_size.y);
        // The window learns the host's size before it opens. The final pump lets the first
        // painting reach the screen, so a test can read pixels as soon as this returns.
        window.set_window_size(host_size);
        ASSERT_EQ(window.open(reinterpret_cast<void*>(host)), 0);
        pump();
    }
    // What the host's idle calls do, after the server has handled the faked input.
    void pump(int rounds = 2) {
        // Handling events can close the window and release its connection, for example when the
        // host window is gone. The display is therefore asked for again before each use, as XSync
        // needs a live one. A second round handles events that the first round's own requests
        // caused.
        for (int i = 0; i < rounds && window.get_display() != nullptr; ++i) {
            display->sync();
            // The sync above makes the server take the faked input, and this one brings the
            // resulting events into the window's queue. False keeps the queued events; True would
            // throw them away before process_events() sees them.
            XSync(window.get_display(), False);
            window.process_events();
            if (window.get_display() != nullptr) {
                // Waits until the server has carried out what process_events() drew, so that a
                // following read_pixels() on the other connection finds it.
                XSync(window.get_display(), False);
            }
        }
    }
    void advance_and_pump(std::uint32_t ms) {
        // The clock moves first, so whatever reads the scoped clock while events are handled sees
        // the later time.
        clock.advance_ms(ms);
        pump();
    }
    void click_at(Point p, unsigned x_button = Button1) {
        // Move, press and release are pumped one at a time, so the window handles each before the
        // next is faked. The manual clock stands still throughout. X reports the wheel as buttons
        // 4 and 5, so a wheel step goes through here too.
        display->move_to(p.x, p.y);
        pump();
        display->button(x_button, true);
        pump();
        display->button(x_button, false);
        pump();
    }
    Point query_pointer() const {
        Window root = 0;
        Window child = 0;
        int root_x = 0;
        int root_y = 0;
        int x = 0;
        int y = 0;
        unsigned mask = 0;
        // Asked on the root window, so the answer is a screen position, wherever the window under
        // the pointer lies. The other outputs are there because the call writes to them all.
        XQueryPointer(display->get(), DefaultRootWindow(display->get()), &root, &child, &root_x,
                      &root_y, &x, &y, &mask);
        return {root_x, root_y};
    }
    void add_probe() {
        // With its 50 by 50 box the probe covers {400, 20} to {450, 70}, clear of the knob around
        // {100, 100} and the switch around {300, 300}.
        probe.set_position({400, 20});
        face.root.add_control(probe);
        face.root.set_position({0, 0}); // places the new member
    }
    Point native_window_size() const {
        XWindowAttributes attributes{};
        // Asks the server rather than the window object, so the tests compare the size that really
        // exists on the screen.
        XGetWindowAttributes(display->get(), window.get_native_window(), &attributes);
        return {attributes.width, attributes.height};
    }
    bool test_can_grab() const {
        // A second client cannot grab the pointer while another holds it, so failure here means
        // that the window has the grab. A grab that succeeds is given back and synced at once, or
        // the window's own next grab would be refused.
        const int result =
            XGrabPointer(display->get(), DefaultRootWindow(display->get()), False, ButtonPressMask,
                         GrabModeAsync, GrabModeAsync, None, None, CurrentTime);
        XUngrabPointer(display->get(), CurrentTime);
        display->sync();
        return result == GrabSuccess;
    }

    sys::ManualClock clock;
    // Declared after the clock it refers to and before the window, so the window is built, used
    // and destroyed while the manual clock is in place.
    sys::ScopedClock scoped_clock{clock};
    std::unique_ptr<TestDisplay> display;
    Window host = 0;
    // The face takes the window in its constructor and so must follow it. That also means the face
    // is destroyed first, which is why TearDown() closes the window beforehand.
    WindowX11 window{editor_size, {"Quarnix Audio Plug-in", "QuarnixAudioPlugin"}};
    TestFace face{window};
    PointerProbe probe; // joins the face in the tests that add it
};

TEST_F(X11WindowFixture, ScreenEqualsHeadlessRenderingWithStripsOutsideTheEditor) {
    const Point host_size{600, 450}; // larger than the editor: strips right and below
    open_in_host(host_size);
    HeadlessWindow headless(editor_size);
    headless.set_window_size(host_size);
    // A second face with the same pictures and values, but its own controls. The two renderings
    // share no control state, so each change must be made on both.
    TestFace expected(headless);
    ASSERT_EQ(headless.open(nullptr), 0);
    headless.paint_all();
    ASSERT_EQ(WindowX11::face_colour, HeadlessWindow::face_colour);

    // Reads the host window, not the toolkit's, so the picture includes the strips to the right of
    // the editor and below it as well as the child window.
    EXPECT_EQ(compare_pixels(display->read_pixels(host, host_size.x, host_size.y),
                             headless.get_framebuffer(), host_size.x),
              "");

    // A value set from outside repaints the knob on screen, and only through the idle pump.
    face.knob.set_value_external(0.8, 1);
    expected.knob.set_value_external(0.8, 1);
    headless.paint();
    pump();
    EXPECT_EQ(compare_pixels(display->read_pixels(host, host_size.x, host_size.y),
                             headless.get_framebuffer(), host_size.x),
              "");
    headless.close(); // before its face goes
}

// The window keeps the editor's size in a host's window of any size, and when the host
// resizes its window: a smaller one clips it, in a larger one the host's background shows.
TEST_F(X11WindowFixture, HostWindowOfAnotherSizeLeavesTheWindowItsSize) {
    struct Case {
        Point host_at_open;
        Point host_later;
    };
    // The first host is smaller than the editor at both sizes and the second larger at both. The
    // third starts equal and gains 6 rows, so it has a strip below but none beside.
    const std::vector<Case> cases = {
        {{300, 200}, {200, 100}},
        {{600, 450}, {700, 500}},
        {editor_size, {editor_size.x, editor_size.y + 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "host " << c.host_at_open.x << "x" << c.host_at_open.y
                                        << " then " << c.host_later.x << "x" << c.host_later.y);
        // Opens without set_window_size(), unlike open_in_host(), so the window is not told the
        // host's size and must still keep its own.
        host = display->create_host_window(c.host_at_open.x, c.host_at_open.y);
        ASSERT_EQ(window.open(reinterpret_cast<void*>(host)), 0);
        pump();
        XResizeWindow(display->get(), host, static_cast<unsigned>(c.host_later.x),
                      static_cast<unsigned>(c.host_later.y));
        pump();
        const Point size = native_window_size();
        EXPECT_EQ(size, editor_size) << size.x << "x" << size.y;
        // Beside and below the window, the host's own black background shows.
        const std::vector<std::uint32_t> pixels =
            display->read_pixels(host, c.host_later.x, c.host_later.y);
        for (const Point p : {Point{editor_size.x, 0}, Point{0, editor_size.y},
                              Point{c.host_later.x - 1, c.host_later.y - 1}}) {
            // A point counts only when it is outside the editor and inside the host. At 200 by 100
            // none does, and at 700 by 500 all three do. At 512 by 390 the points {0, 384} and
            // {511, 389} count, while {512, 0} is past the host's edge.
            const bool beside = p.x >= editor_size.x || p.y >= editor_size.y;
            if (beside && p.x < c.host_later.x && p.y < c.host_later.y) {
                EXPECT_EQ(pixels[static_cast<std::size_t>(p.y * c.host_later.x + p.x)], 0u)
                    << p.x << "," << p.y;
            }
        }
        // The window goes before its host, so that the next case can open the same object again in
        // a new one.
        window.close();
        XDestroyWindow(display->get(), host);
    }
}

// A host that fits its window to the plug-in's, as some do: at the window's appearance and at
// every size change of it, the host makes its own window the window's size plus a margin. The
// window must not answer by growing, or the two grow each other without end.
TEST_F(X11WindowFixture, HostThatFitsItsWindowToTheEditorSettlesAtOnce) {
    constexpr int host_margin = 6;
    host = display->create_host_window(editor_size.x, editor_size.y);
    // Reports the mapping and size changes of the host's children to the test's connection. It has
    // to be selected and synced before the window opens, or the MapNotify that starts the fitting
    // could be missed.
    XSelectInput(display->get(), host, SubstructureNotifyMask);
    display->sync();
    ASSERT_EQ(window.open(reinterpret_cast<void*>(host)), 0);
    int host_resizes = 0;
    const auto fit_host = [&](int width, int height) {
        XResizeWindow(display->get(), host, static_cast<unsigned>(width),
                      static_cast<unsigned>(height + host_margin));
        ++host_resizes;
    };
    // Real time, not the manual clock, because the exchange runs between two clients of the
    // server. A window that followed its host would grow from 384 to 390 to 396 rows and so on; 50
    // resizes end such a run early.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (std::chrono::steady_clock::now() < end && host_resizes < 50) {
        pump(1);
        while (XPending(display->get()) > 0) {
            XEvent event;
            XNextEvent(display->get(), &event);
            // A MapNotify event carries no size, so it is asked for. A ConfigureNotify brings the
            // new size itself, and the check on its window keeps the host from answering its own
            // resizing.
            if (event.type == MapNotify) {
                const Point size = native_window_size();
                fit_host(size.x, size.y);
            } else if (event.type == ConfigureNotify && event.xconfigure.window != host) {
                fit_host(event.xconfigure.width, event.xconfigure.height);
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    const Point size = native_window_size();
    EXPECT_EQ(size, editor_size) << size.x << "x" << size.y;
    XWindowAttributes host_attributes{};
    XGetWindowAttributes(display->get(), host, &host_attributes);
    EXPECT_EQ(host_attributes.height, editor_size.y + host_margin) << "the host fitted";
    // One resize answers the window's appearance and one more is allowed for a size event. Any
    // further one would mean that the window reacts to its host.
    EXPECT_LE(host_resizes, 2);
}

TEST_F(X11WindowFixture, ExposureRepaintsWhatAnotherWindowCovered) {
    open_in_host(editor_size);
    const std::vector<std::uint32_t> before =
        display->read_pixels(host, editor_size.x, editor_size.y);
    // Destroying the covering window lays the area below bare, and the server then sends Expose
    // events for it. The result is compared with the earlier screen contents, so no second
    // rendering is needed.
    const Window cover = display->create_host_window(200, 150);
    XDestroyWindow(display->get(), cover);
    pump();
    EXPECT_EQ(compare_pixels(display->read_pixels(host, editor_size.x, editor_size.y), before,
                             editor_size.x),
              "");
}

TEST_F(X11WindowFixture, WindowCarriesTitleClassAndSize) {
    open_in_host(editor_size);
    char* name = nullptr;
    ASSERT_NE(XFetchName(display->get(), window.get_native_window(), &name), 0);
    EXPECT_STREQ(name, "Quarnix Audio Plug-in");
    XFree(name);
    XClassHint hint{};
    ASSERT_NE(XGetClassHint(display->get(), window.get_native_window(), &hint), 0);
    EXPECT_EQ(hint.res_name, window.get_class_name());
    EXPECT_STREQ(hint.res_class, "QuarnixAudioPlugin");
    // The instance name is eight characters longer than the class name, 18 + 8 = 26 here, while
    // the class part stays the plain name.
    EXPECT_EQ(std::string(hint.res_name).size(), std::string("QuarnixAudioPlugin").size() + 8);
    // XGetClassHint allocates both strings for the caller. They are freed only after the last
    // comparison that reads them.
    XFree(hint.res_name);
    XFree(hint.res_class);
    EXPECT_EQ(native_window_size(), editor_size);
    XWindowAttributes attributes{};
    XGetWindowAttributes(display->get(), window.get_native_window(), &attributes);
    // IsViewable asks for more than a mapped window: every ancestor must be mapped as well.
    EXPECT_EQ(attributes.map_state, IsViewable);
}

TEST_F(X11WindowFixture, ButtonsModifiersWheelAndDoubleClicksBecomeToolkitMessages) {
    add_probe();
    open_in_host(editor_size);
    struct Case {
        unsigned long modifier_key; // 0: none held
        unsigned x_button;
        std::vector<std::string> expected;
    };
    // The first number is the buttons held after the event: 1 left, 2 right, 4 middle. X counts
    // the middle button as 2 and the right one as 3, so the numbers are translated. The second
    // number is 1 for Control and 2 for Shift. A wheel step gives one entry, as the release of
    // button 4 or 5 adds none.
    const std::vector<Case> cases = {
        {0, Button3, {"click 2 0 0", "click 0 0 0"}},
        {XK_Shift_L, Button1, {"click 1 2 0", "click 0 2 0"}},
        {XK_Control_L, Button2, {"click 4 1 0", "click 0 1 0"}},
        {0, Button4, {"wheel 1 0"}},
        {XK_Shift_L, Button5, {"wheel -1 2"}},
    };
    // Five presses, each moved right by twice the detector's reach. With a reach of 4 pixels they
    // run from x = 405 to 437 and stay inside the probe, which ends at 450.
    Point at{405, 40};
    for (const Case& c : cases) {
        probe.log.clear();
        if (c.modifier_key != 0) {
            display->key(c.modifier_key, true);
        }
        click_at(at, c.x_button);
        if (c.modifier_key != 0) {
            display->key(c.modifier_key, false);
        }
        EXPECT_EQ(probe.log, c.expected) << "button " << c.x_button;
        at.x += 2 * DoubleClickDetector::max_distance; // the next press stands alone
    }
}

TEST_F(X11WindowFixture, QuickSecondPressIsADoubleClick) {
    add_probe();
    open_in_host(editor_size);
    click_at({420, 40});
    // Two pixels across and one down is within the detector's reach, so this press carries the
    // double-click flag and its release does not. The pair is then used up, so the third press at
    // the same spot is a single one again.
    click_at({422, 41});
    click_at({422, 41}); // the third starts afresh
    EXPECT_EQ(probe.log, (std::vector<std::string>{"click 1 0 0", "click 0 0 0", "click 1 0 1",
                                                   "click 0 0 0", "click 1 0 0", "click 0 0 0"}));
}

// Without a display the window does not open, and says so in one whole line.
TEST(WindowX11Errors, NoDisplayIsReportedAsOneLine) {
    const char* old_display = std::getenv("DISPLAY");
    // Copied, because the setenv() below may invalidate the pointer that getenv() returned.
    // Afterwards the old pointer is only tested for null, to tell an unset variable from an empty
    // one.
    const std::string saved = old_display != nullptr ? old_display : "";
    setenv("DISPLAY", ":65001", 1); // no server there
    {
        widgetry::WindowX11 window(widgetry::Point{64, 64},
                                   {"Quarnix Audio Plug-in", "QuarnixAudioPlugin"});
        // Capturing starts right before open(), and the whole text is compared, so an extra line
        // from any layer fails the test too.
        testing::internal::CaptureStderr();
        EXPECT_NE(window.open(nullptr), 0);
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "widgetry::WindowX11::create_native() : Cannot open the display.\n");
    }
    if (old_display != nullptr) {
        setenv("DISPLAY", saved.c_str(), 1);
    } else {
        unsetenv("DISPLAY");
    }
}

TEST(DoubleClickDetector, PairsPressesByButtonTimeAndDistance) {
    struct Case {
        std::uint32_t second_button;
        Point second_position;
        std::uint32_t second_time_ms;
        int scale; // of the face: the reach grows with it
        std::uint32_t expected;
    };
    const Point first{100, 100};
    // Unsigned subtraction gives the right interval across the wrap: 300 ms later the clock reads
    // 0x2C, and 0x2C - 0xFFFFFF00 is 300 again. Comparing the raw times would not work there.
    const std::uint32_t t0 = 0xFFFFFF00u; // the server's clock wraps in between
    // The reach counts per axis: {104, 96} is 4 away on both and still pairs, while 5 on one axis
    // does not. At scale 2 it is 8, so {108, 92} pairs and {109, 100} does not. The longest
    // interval itself still counts, one millisecond more does not.
    const std::vector<Case> cases = {
        {mouse_button::left, {102, 97}, t0 + 250, 1, mouse_button::left},
        {mouse_button::left,
         {104, 96},
         t0 + DoubleClickDetector::max_interval_ms,
         1,
         mouse_button::left},
        {mouse_button::left, {100, 100}, t0 + DoubleClickDetector::max_interval_ms + 1, 1, 0},
        {mouse_button::left, {105, 100}, t0 + 100, 1, 0},
        {mouse_button::right, {100, 100}, t0 + 100, 1, 0},
        {mouse_button::left, {108, 92}, t0 + 100, 2, mouse_button::left},
        {mouse_button::left, {109, 100}, t0 + 100, 2, 0},
    };
    for (const Case& c : cases) {
        // A new detector for each case, so no earlier press can pair with the first one, which
        // must always stand alone.
        DoubleClickDetector detector;
        EXPECT_EQ(detector.press(mouse_button::left, first, t0, c.scale), 0u);
        EXPECT_EQ(detector.press(c.second_button, c.second_position, c.second_time_ms, c.scale),
                  c.expected)
            << c.second_position.x << "," << c.second_position.y << " at +" << c.second_time_ms - t0
            << ", scale " << c.scale;
    }
}

// A relative drag moves the knob by the pointer's motion. Once it is 250 ms old it re-centres
// the hidden pointer by warping it (and no motion is lost to the warps) and puts it back on
// release; a shorter one leaves the pointer where it went.
TEST_F(X11WindowFixture, RelativeDragGrabsHidesTurnsTheKnobAndWarpsOnlyWhenLong) {
    struct Case {
        Point press_at; // apart from the other case's, so that no double-click arises
        int steps;      // of 2 pixels up each
        std::uint32_t step_ms;
        Point pointer_after;
    };
    const Point aside = knob_anchor + Point{10, 0};
    // The first drag lasts 5 × 20 = 100 ms, stays below the 250 ms and leaves the pointer 10
    // pixels higher. The second lasts 12 × 50 = 600 ms, so it warps and must end at the point of
    // the press.
    const std::vector<Case> cases = {
        {knob_anchor, 5, 20, knob_anchor - Point{0, 10}},
        {aside, 12, 50, aside},
    };
    open_in_host(editor_size);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.steps << " steps of " << c.step_ms << " ms");
        display->move_to(c.press_at.x, c.press_at.y);
        pump();
        display->button(Button1, true);
        pump();
        const double start = face.knob.get_behaviour().get_target();
        EXPECT_FALSE(test_can_grab()) << "the window holds the pointer during a drag";
        EXPECT_TRUE(window.is_pointer_hidden());
        for (int i = 0; i < c.steps; ++i) {
            // Relative motion adds to wherever a warp has put the pointer. An absolute move would
            // undo the warp and count as motion of its own.
            XTestFakeRelativeMotionEvent(display->get(), 0, -2, CurrentTime);
            advance_and_pump(c.step_ms);
        }
        display->button(Button1, false);
        pump();
        // 200 pixels make the full range, so 5 steps of 2 pixels add 0.05 and 12 steps add 0.12.
        // The difference from the start is checked because the second drag begins where the first
        // left the knob. From 0.3 the two end at 0.47, short of the upper limit, which would cut
        // the sum.
        EXPECT_NEAR(face.knob.get_behaviour().get_target() - start, 2.0 * c.steps / 200.0, 1e-9);
        EXPECT_EQ(query_pointer(), c.pointer_after);
        EXPECT_FALSE(window.is_pointer_hidden());
        EXPECT_TRUE(test_can_grab());
    }
}

TEST_F(X11WindowFixture, ClickingTheSwitchTogglesIt) {
    open_in_host(editor_size);
    const double before = face.flip.get_value();
    click_at(switch_anchor);
    advance_and_pump(500);
    // Only a change is asked for, so the test does not depend on the state in which the switch
    // starts.
    EXPECT_NE(face.flip.get_value(), before);
}

TEST_F(X11WindowFixture, ClosingDuringADragGivesThePointerBack) {
    open_in_host(editor_size);
    display->move_to(knob_anchor.x, knob_anchor.y);
    display->button(Button1, true);
    pump();
    // Without this check the expectations after close() would also pass when the drag had never
    // begun. The button stays down during close(), so it cannot be the release that ends the
    // capture.
    ASSERT_NE(window.get_capture_holder(), nullptr);
    window.close();
    EXPECT_EQ(window.get_capture_holder(), nullptr);
    EXPECT_FALSE(window.is_pointer_hidden());
    display->button(Button1, false);
    EXPECT_TRUE(test_can_grab());
}

TEST_F(X11WindowFixture, HidingTheHostWindowDuringADragLosesTheCapture) {
    open_in_host(editor_size);
    display->move_to(knob_anchor.x, knob_anchor.y);
    display->button(Button1, true);
    pump();
    ASSERT_NE(window.get_capture_holder(), nullptr);
    XUnmapWindow(display->get(), host); // the grab ends with the window's visibility
    pump();
    // A window under an unmapped host is no longer viewable, and the server then ends its grab
    // without being asked. The toolkit's own record of the capture must follow, although the
    // button is still down.
    EXPECT_EQ(window.get_capture_holder(), nullptr);
    EXPECT_FALSE(window.is_pointer_hidden());
    display->button(Button1, false);
}

TEST_F(X11WindowFixture, HostWindowDestroyedFirstClosesTheWindowQuietly) {
    open_in_host(editor_size);
    // The server destroys a window's children with it, so the native window vanishes without a
    // call to close(). The window finds out while pump() runs, and the later close() then meets
    // one that is already closed.
    XDestroyWindow(display->get(), host);
    display->sync();
    pump();
    EXPECT_FALSE(window.is_open());
    EXPECT_EQ(window.get_display(), nullptr) << "the connection is released";
    window.close();
    // A bad parent id fails the open instead of ending the process.
    EXPECT_EQ(window.open(reinterpret_cast<void*>(std::uintptr_t{0x7FFFFF0})), -1);
    EXPECT_FALSE(window.is_open());
}

TEST_F(X11WindowFixture, ManyOpenCloseCyclesKeepWorking) {
    host = display->create_host_window(editor_size.x, editor_size.y);
    // All cycles share one host, so a child window left behind by any of them would still be there
    // when the tree is queried.
    for (int i = 0; i < 40; ++i) {
        ASSERT_EQ(window.open(reinterpret_cast<void*>(host)), 0) << "cycle " << i;
        pump(1);
        window.close();
    }
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned nbr_children = 0;
    XQueryTree(display->get(), host, &root, &parent, &children, &nbr_children);
    EXPECT_EQ(nbr_children, 0u) << "every child window was destroyed";
    XFree(children);
}

// Hears TextInputFinished.
class TextRequester : public ControlInterface {
public:
    void cancel_interaction() override {}
    // Text and acceptance of each message in order of arrival. It is cleared before each entry, so
    // that a size of 1 proves exactly one answer.
    std::vector<std::pair<std::string, bool>> finished;

protected:
    int on_text_input_finished(TextInputFinished& m) override {
        finished.emplace_back(m.text, m.accepted);
        return 0;
    }
};

TEST_F(X11WindowFixture, TextEntryTakesKeysAndFinishesOnEnterOrEscape) {
    open_in_host(editor_size);
    TextRequester requester;
    struct Case {
        std::vector<unsigned long> keys;
        std::pair<std::string, bool> expected;
    };
    // BackSpace removes the c, leaving "ab". Escape reports what was typed so far, not the initial
    // text, and marks it as not accepted. Enter alone accepts the initial text unchanged.
    const std::vector<Case> cases = {
        {{XK_a, XK_b, XK_c, XK_BackSpace, XK_Return}, {"ab", true}}, // typing replaces it all
        {{XK_x, XK_Escape}, {"x", false}},
        {{XK_Return}, {"initial", true}},
    };
    for (const Case& c : cases) {
        requester.finished.clear();
        TextInputRequest request(requester, "initial", {50, 200, 250, 224});
        ASSERT_EQ(window.process_message(request), 0);
        // The entry has to be on the screen and ready for keys before any are typed, so the
        // request is pumped first.
        pump();
        for (const unsigned long key : c.keys) {
            display->type_key(key);
        }
        pump();
        ASSERT_EQ(requester.finished.size(), 1u);
        EXPECT_EQ(requester.finished.front(), c.expected);
    }
    // A press in the editor gives the focus back, which accepts a running entry.
    requester.finished.clear();
    TextInputRequest request(requester, "kept", {50, 200, 250, 224});
    ASSERT_EQ(window.process_message(request), 0);
    pump();
    // This point is outside the entry's box and hits neither the knob nor the switch, so the press
    // does nothing but take the focus away.
    click_at({450, 350});
    ASSERT_EQ(requester.finished.size(), 1u);
    EXPECT_EQ(requester.finished.front(), (std::pair<std::string, bool>{"kept", true}));
}

// One recorder can serve several items, as the stored label tells which of them was chosen. A
// wrong choice and a double one both show in the list.
class ChoiceRecorder : public MenuTargetInterface {
public:
    void menu_item_chosen(MenuItem& item) override { chosen.push_back(item.get_label()); }
    std::vector<std::string> chosen;
};

TEST(MenuX11Rows, ShownNodesInOrderWithSubmenusInPlace) {
    MenuList menu;
    MenuItem first("First");
    MenuDelimiter heading("Name");
    MenuItem hidden("Hidden");
    hidden.set_shown(false);
    MenuList sub("More");
    MenuItem inner("Inner");
    inner.set_disabled(true);
    inner.set_checked(true);
    sub.add(inner);
    // A delimiter without text becomes a separator, while the one with a name above becomes a
    // heading.
    MenuDelimiter line;
    menu.add(first);
    menu.add(heading);
    menu.add(hidden);
    menu.add(sub);
    menu.add(line);

    const std::vector<MenuRow> rows = MenuX11::build_rows(menu);
    // Five nodes are added to the menu and one to its submenu. The hidden item gives no row, which
    // leaves five: the submenu's own row comes third, and its item follows directly at depth 1.
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[0].text, "First");
    EXPECT_EQ(rows[0].command_id, first.get_command_id());
    EXPECT_TRUE(rows[0].enabled);
    EXPECT_EQ(rows[1].kind, MenuRow::Kind::heading);
    EXPECT_EQ(rows[1].text, heading.get_display_text());
    EXPECT_FALSE(rows[1].enabled);
    EXPECT_EQ(rows[2].kind, MenuRow::Kind::submenu);
    EXPECT_EQ(rows[2].text, "More");
    EXPECT_EQ(rows[3].depth, 1);
    EXPECT_FALSE(rows[3].enabled);
    EXPECT_TRUE(rows[3].checked);
    EXPECT_EQ(rows[4].kind, MenuRow::Kind::separator);
}

// At scale 2 the rows are twice as tall: the same clicks, at twice the offsets, choose the same
// rows.
TEST_F(X11WindowFixture, MenuChoosesTheClickedItemAndDismissesOnAPressOutside) {
    open_in_host(editor_size);
    for (const int scale : {1, 2}) {
        SCOPED_TRACE(scale);
        window.set_scale(scale, editor_size);
        ChoiceRecorder recorder;
        MenuList menu;
        MenuItem one("One", &recorder);
        MenuItem two("Two", &recorder);
        MenuItem off("Off", &recorder);
        off.set_disabled(true);
        menu.add(one);
        menu.add(two);
        menu.add(off);
        const Point at{60, 60};

        MenuRequest request(menu, at);
        ASSERT_EQ(window.process_message(request), 0);
        pump();
        const int row = MenuX11::row_height * scale;
        // The menu's corner is at {60, 60}. Two and a half rows down is the middle of the third
        // row, and one and a half rows down the middle of the second, so the clicks stay clear of
        // the row edges at either scale.
        click_at({at.x + 10, at.y + row * 2 + row / 2}); // disabled: stays open
        click_at({at.x + 10, at.y + row + row / 2});
        EXPECT_EQ(recorder.chosen, (std::vector<std::string>{"Two"}));
        MenuStop stop;
        // Stopping returns -1 when no menu is open, which the test uses to ask whether the click
        // has closed it.
        EXPECT_EQ(window.process_message(stop), -1) << "the choice closed the menu";

        ASSERT_EQ(window.process_message(request), 0);
        pump();
        click_at({450, 350});
        // The recorder still holds the earlier choice, so a count of 1 means that the press
        // outside chose nothing.
        EXPECT_EQ(recorder.chosen.size(), 1u);
        EXPECT_EQ(window.process_message(stop), -1);
    }
}

// A font of 256 solid glyphs, glyph_width × glyph_rows each: what a row writes with it shows as
// dark blocks of exactly that height.
class BlockFont {
public:
    static constexpr int glyph_width = 4;
    static constexpr int glyph_rows = 8;
    static constexpr int width = 256 * glyph_width;

    const FontInterface& get() const { return _font; }

private:
    static std::vector<std::uint8_t> make_coverage() {
        // One row more than the glyphs are tall: the last one is the marker row that tells the
        // font where each glyph begins and ends.
        std::vector<std::uint8_t> coverage(static_cast<std::size_t>(width) * (glyph_rows + 1), 255);
        for (int x = 0; x < width; ++x) {
            // The value changes at each glyph: columns 0 to 3 hold 0, columns 4 to 7 hold 255, and
            // so on. Equal neighbours would merge into one run and so into one wider glyph.
            coverage[static_cast<std::size_t>(glyph_rows) * width + x] =
                (x / glyph_width) % 2 == 0 ? 0 : 255; // the marker row: one run a glyph
        }
        return coverage;
    }

    // Declared before the font, which is built with a pointer into it.
    std::vector<std::uint8_t> _coverage = make_coverage();
    UnicolorFont _font{width, glyph_rows + 1, _coverage.data()};
};

// Given the face's font, the menu writes with it: the first row's label is a dark block as tall
// as the font's glyphs and three glyphs wide, centred in the row at each scale.
TEST_F(X11WindowFixture, MenuWritesItsRowsWithTheFacesFont) {
    open_in_host(editor_size);
    const BlockFont font;
    window.set_menu_font(&font.get());
    for (const int scale : {1, 2}) {
        SCOPED_TRACE(scale);
        window.set_scale(scale, editor_size);
        ChoiceRecorder recorder;
        MenuList menu;
        MenuItem one("One", &recorder);
        MenuItem two("Two", &recorder);
        menu.add(one);
        menu.add(two);
        const Point at{60, 60};
        MenuRequest request(menu, at);
        ASSERT_EQ(window.process_message(request), 0);
        pump();
        const int row = MenuX11::row_height * scale;
        // Read from the root window, so the menu is seen as it lies on the screen, whatever its
        // own window is. The image is 400 pixels wide, which is the stride of the index below.
        const std::vector<std::uint32_t> screen =
            display->read_pixels(DefaultRootWindow(display->get()), 400, 200);
        int dark = 0;
        // Both start beyond any row of the image, so the first dark pixel replaces them.
        int top = 1000;
        int bottom = -1;
        constexpr int border = 1;
        // Scans the first row only, inside the menu's border, which stays one pixel wide at both
        // scales.
        for (int y = at.y + border; y < at.y + border + row; ++y) {
            for (int x = at.x + border; x < at.x + border + MenuX11::min_width * scale; ++x) {
                if (((screen[static_cast<std::size_t>(y) * 400 + x] >> 8U) & 0xFFU) < 0x40U) {
                    ++dark;
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
            }
        }
        // The label "One" has three letters: 3 × 4 × 8 = 96 dark pixels. The number is the same at
        // both scales, so the row grows around the text and the glyphs do not.
        EXPECT_EQ(dark, 3 * BlockFont::glyph_width * BlockFont::glyph_rows);
        EXPECT_EQ(bottom - top + 1, BlockFont::glyph_rows);
        EXPECT_EQ(top - (at.y + border), (row - BlockFont::glyph_rows) / 2);
        // Closes the menu before its list and items go out of scope at the end of this round.
        MenuStop stop;
        window.process_message(stop);
    }
}

TEST(X11ScreenScale, FindsXftDpiInTheResourceText) {
    struct Case {
        const char* resources;
        double dpi; // 0: none found
    };
    // The name must match in full, so "*.dpi" and "Xft.dpi2" are passed over. Of two entries the
    // last one counts. A tab may separate the value and the final newline may be absent, but a
    // word or a zero is treated as no entry.
    for (const Case c :
         {Case{"Xft.dpi:\t192\n", 192.0}, Case{"Xft.antialias: 1\nXft.dpi: 144", 144.0},
          Case{"Xft.dpi: 96\nXft.dpi: 120.5\n", 120.5}, Case{"*.dpi: 192\nXft.dpi2: 192\n", 0.0},
          Case{"Xft.dpi: lots\n", 0.0}, Case{"Xft.dpi: 0\n", 0.0}, Case{"", 0.0}}) {
        SCOPED_TRACE(c.resources);
        const std::optional<double> dpi = x11_screen_scale::find_xft_dpi(c.resources);
        EXPECT_EQ(dpi.value_or(0.0), c.dpi);
    }
}

// A desktop set for a high-density screen writes Xft.dpi into the server's resource database:
// 144 dpi and more make the window ask for twice the size.
TEST(X11ScreenScale, TheDisplaysXftDpiChoosesTheScale) {
    FELINADE_REQUIRE_X_SERVER();
    // Has to come before the loop, whose first case puts an Xft.dpi into the database.
    EXPECT_EQ(x11_screen_scale::read(nullptr), 1) << "no Xft.dpi";
    struct Case {
        const char* resources;
        int scale;
    };
    for (const Case c : {Case{"Xft.dpi: 192\n", 2}, Case{"Xft.dpi: 144\n", 2},
                         Case{"Xft.dpi: 143\n", 1}, Case{"Xft.dpi: 96\n", 1}}) {
        SCOPED_TRACE(c.resources);
        FELINADE_MERGE_X_RESOURCES(resources, c.resources);
        EXPECT_EQ(x11_screen_scale::read(nullptr), c.scale);
        // Built after the resources are merged and never opened: the window knows its screen scale
        // before open().
        const WindowX11 window{editor_size, {"Quarnix Audio Plug-in", "QuarnixAudioPlugin"}};
        EXPECT_EQ(window.get_screen_scale(), c.scale);
    }
}

} // namespace
} // namespace widgetry
