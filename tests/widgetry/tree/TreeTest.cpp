// The widget tree: delivery order and stop rules, hit tests, hidden controls, timer ids,
// positions, the value protocol with its listener, and the placed Picture.

#include "tests/widgetry/WidgetryTestSupport.h"

#include "widgetry/controls/HighlightMixin.h"
#include "widgetry/controls/LayerPainter.h"
#include "widgetry/menus/MenuDelimiter.h"
#include "widgetry/menus/MenuItem.h"
#include "widgetry/menus/MenuList.h"
#include "widgetry/menus/MenuTargetInterface.h"
#include "widgetry/messages/Disconnecting.h"
#include "widgetry/pictures/PicData8.h"
#include "widgetry/pictures/Picture.h"
#include "widgetry/tree/BackgroundItem.h"
#include "widgetry/tree/CtrlGroupItem.h"
#include "widgetry/window/RenderingBufferMemory.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace widgetry {
namespace {

using test::ProbeControl;
using test::RecordingListener;
using test::RecordingPicData;
using test::UpRecorder;
using Log = std::vector<std::string>;

// A visible root group at (0, 0) under an UpRecorder standing for the window.
struct TreeFixture : ::testing::Test {
    // The root is shown while it is still empty. A control added later gets a show message of its
    // own, which is why most tests clear the log after adding probes.
    TreeFixture() {
        root.set_parent(&window);
        root.set_position({0, 0});
        ShowObject show(whole_plane_area, true);
        root.process_message(show);
    }

    // Adds a probe whose box is box, placed at anchor (0, 0).
    ProbeControl& add(CtrlGroupItem& group, const std::string& name, const Rect& box) {
        probes.push_back(std::make_unique<ProbeControl>(name, log, box));
        group.add_control(*probes.back());
        // Sets the position the group already has, so that the newcomer is placed along with the
        // rest.
        group.set_position(group.get_position());
        return *probes.back();
    }

    // Returns what the root answers: nonzero when a control consumed the click. Passing 0 for
    // buttons stands for a release.
    int click(Point p, std::uint32_t buttons = mouse_button::left) {
        MouseClick m(p, buttons, 0, 0);
        return root.process_message(m);
    }

    // Members are destroyed in reverse order, so the window outlives the root that points to it,
    // and the log outlives the probes that write to it.
    UpRecorder window;
    CtrlGroupItem root;
    Log log;
    // Held by pointer so that references returned by add() stay valid when the vector grows.
    std::vector<std::unique_ptr<ProbeControl>> probes;
};

TEST_F(TreeFixture, ClickReachesTopmostControlAndGoesBelowOnlyWhenNotConsumed) {
    struct Case {
        int top_result;
        Log expected;
    };
    // The click at (15, 15) lies in both boxes, {0, 0, 20, 20} and {10, 10, 30, 30}, so the top
    // control's result alone decides whether the lower one hears it.
    for (const Case& c : {Case{1, {"top click"}}, Case{0, {"top click", "below click"}}}) {
        log.clear();
        // Each round builds its own group; a shared one would still hold the probes of the round
        // before.
        CtrlGroupItem group;
        group.set_parent(&window);
        group.set_position({0, 0});
        ShowObject show(whole_plane_area, true);
        group.process_message(show);
        add(group, "below", {0, 0, 20, 20});
        ProbeControl& top = add(group, "top", {10, 10, 30, 30});
        top.click_result = c.top_result;
        log.clear();

        MouseClick m({15, 15}, mouse_button::left, 0, 0);
        EXPECT_EQ(group.process_message(m), c.top_result);
        EXPECT_EQ(log, c.expected);
    }
}

TEST_F(TreeFixture, PointerMessagesGoTopFirstAndOtherMessagesBottomUp) {
    CtrlGroupItem first_group;
    CtrlGroupItem second_group;
    root.add_group(first_group);
    root.add_group(second_group);
    const Rect box{0, 0, 50, 50};
    add(root, "c1", box);
    add(root, "c2", box);
    add(first_group, "g1", box);
    add(second_group, "g2", box);
    ShowObject show(whole_plane_area, true);
    root.process_message(show);
    log.clear();

    click({5, 5});
    // Clicks visit the group's own controls first, last added first, and then its sub-groups,
    // again last first. The probes' default result lets the click pass, so all four hear it.
    EXPECT_EQ(log, (Log{"c2 click", "c1 click", "g2 click", "g1 click"}));

    log.clear();
    RenderingBufferMemory buffer(128, 128);
    Redraw redraw(buffer, {0, 0, 128, 128});
    EXPECT_EQ(root.process_message(redraw), 0);
    // Exactly the reverse of the click order: what is painted last lies on top and is therefore
    // asked first about a click.
    EXPECT_EQ(log, (Log{"g1 redraw", "g2 redraw", "c1 redraw", "c2 redraw"}));
}

TEST_F(TreeFixture, RealAreasReachOnlyOverlappingControls) {
    add(root, "left", {0, 0, 10, 10});
    add(root, "right", {100, 0, 110, 10});
    log.clear();
    RenderingBufferMemory buffer(128, 128);
    Redraw redraw(buffer, {10, 0, 100, 10}); // touches neither: right and bottom are exclusive
    root.process_message(redraw);
    // Covers x from 9 to 100 inclusive, which takes in the last column of the left box and the
    // first column of the right one.
    Redraw touching(buffer, {9, 0, 101, 1});
    root.process_message(touching);
    EXPECT_EQ(log, (Log{"left redraw", "right redraw"}));
}

TEST_F(TreeFixture, ControlWithInitialBoxIsNeverReached) {
    ProbeControl& unboxed = add(root, "unboxed", BoundingBoxDefaultChecker::no_box);
    log.clear();
    ShowObject show(whole_plane_area, true);
    root.process_message(show); // a real area overlaps no box that is still the initial one
    EXPECT_FALSE(unboxed.hit_test(
        {std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::min()}));
    click({0, 0});
    EXPECT_TRUE(log.empty());
}

TEST_F(TreeFixture, AddingAControlDuringDeliveryStopsIt) {
    add(root, "below", {0, 0, 20, 20});
    ProbeControl& top = add(root, "top", {0, 0, 20, 20});
    ProbeControl late("late", log, {100, 100, 110, 110});
    // Changes the root's list of controls while the root is still delivering the click.
    top.on_click = [&] { root.add_control(late); };
    log.clear();
    click({5, 5});
    // "below" is under the same point and the probe's default result would let the click through,
    // yet it is missing: the changed list ended the delivery. "late show" comes from add_control,
    // since the root is visible.
    EXPECT_EQ(log, (Log{"top click", "late show"}));
}

TEST_F(TreeFixture, HiddenControlSkipsRedrawsAndSendsNoInvalidate) {
    ProbeControl& probe = add(root, "p", {0, 0, 10, 10});
    ShowObject hide(whole_plane_area, false);
    probe.process_message(hide);
    EXPECT_EQ(probe.nbr_cancels, 1); // hiding ends any interaction
    log.clear();

    RenderingBufferMemory buffer(16, 16);
    Redraw redraw(buffer, {0, 0, 16, 16});
    RedrawBegin begin({0, 0, 16, 16});
    RedrawEnd end({0, 0, 16, 16});
    EXPECT_EQ(probe.process_message(redraw), 0);
    EXPECT_EQ(probe.process_message(begin), 0);
    EXPECT_EQ(probe.process_message(end), 0);
    EXPECT_TRUE(log.empty());

    // Hiding holds back the request to the window but not the change itself: the new value is
    // stored although nothing climbs up.
    window.nbr_up = 0;
    probe.invalidate();
    probe.set_value_external(0.7, 1);
    EXPECT_EQ(window.nbr_up, 0);
    EXPECT_DOUBLE_EQ(probe.get_value(), 0.7);
}

TEST_F(TreeFixture, VisibleControlInvalidatesItsBoxInWindowCoordinates) {
    ProbeControl& probe = add(root, "p", {-5, -5, 5, 5});
    probe.set_position({100, 50});
    probe.invalidate();
    ASSERT_EQ(window.invalidated.size(), 1u);
    // The box is relative to the control's position: (-5, -5, 5, 5) moved by (100, 50) gives (95,
    // 45, 105, 55).
    EXPECT_EQ(window.invalidated[0], Rect(95, 45, 105, 55));
}

TEST(SetTimerTest, IdsGrowByOnePerConstructionEvenWhenRefused) {
    Log log;
    ProbeControl orphan("orphan", log, {0, 0, 1, 1}); // no parent: every request is refused
    std::int32_t ids[3] = {};
    // The constructor itself writes the new id into the caller's slot. b and c are never sent
    // anywhere and still receive the next two numbers, so a refused request uses up its id as
    // well.
    SetTimer a(orphan, 0.03f, ids[0]);
    EXPECT_EQ(orphan.process_message(a), -1);
    SetTimer b(orphan, 0.03f, ids[1]);
    SetTimer c(orphan, 0.03f, ids[2]);
    EXPECT_EQ(a.timer_id, ids[0]);
    EXPECT_EQ(ids[1], ids[0] + 1);
    EXPECT_EQ(ids[2], ids[1] + 1);
    EXPECT_GT(ids[0], 0);
}

TEST_F(TreeFixture, SubGroupsShareTheParentsOriginAndControlsFollow) {
    CtrlGroupItem sub;
    root.add_group(sub);
    ProbeControl& inner = add(sub, "inner", {0, 0, 4, 4});
    // Positions set here are relative to the group and must survive the move of the root below.
    inner.set_position({5, 6});
    ProbeControl& outer = add(root, "outer", {0, 0, 4, 4});
    outer.set_position({1, 2});

    root.set_position({10, 20});
    // The sub-group takes over the root's position unchanged. The controls add their own offset:
    // (10, 20) + (5, 6) = (15, 26) and (10, 20) + (1, 2) = (11, 22).
    EXPECT_EQ(sub.get_position(), Point(10, 20));
    EXPECT_EQ(inner.get_absolute_position(), Point(15, 26));
    EXPECT_EQ(outer.get_absolute_position(), Point(11, 22));

    // Requests from a sub-group's control climb to the window.
    ShowObject show(whole_plane_area, true);
    // A hidden control sends no invalidate, so the whole tree is shown before the request is
    // tested.
    root.process_message(show);
    window.invalidated.clear();
    inner.invalidate();
    // The 4 × 4 box at the absolute position (15, 26) ends at (19, 30).
    EXPECT_EQ(window.invalidated, (std::vector<Rect>{{15, 26, 19, 30}}));
}

TEST_F(TreeFixture, UnknownKindsAndOrphanRequests) {
    struct Strange : MessageInterface {};
    struct StrangeUp : MessageUp {};
    ProbeControl& probe = add(root, "p", {0, 0, 10, 10});
    Strange strange;
    // A control answers -1 to a kind it does not know, while a group answers 0 to the same
    // message.
    EXPECT_EQ(probe.process_message(strange), -1);
    EXPECT_EQ(root.process_message(strange), 0);

    StrangeUp up;
    // Makes the window answer 0, which can be told apart from the -1 that a group without a parent
    // gives for the same message.
    window.result = 0;
    EXPECT_EQ(probe.process_message(up), 0); // passed through the group to the window
    CtrlGroupItem orphan_group;
    EXPECT_EQ(orphan_group.process_message(up), -1);
}

struct ValueFixture : TreeFixture {
    // The base fixture is complete before add() runs, and the listener member is constructed
    // before this body executes, so set_listener receives a live object.
    ValueFixture() : probe(add(root, "p", {0, 0, 10, 10})) { probe.set_listener(&listener); }
    ProbeControl& probe;
    RecordingListener listener;
};

TEST_F(ValueFixture, ChangeRunsVetoFiltersThenStoresAndRedraws) {
    listener.gesture_filter = [](double v) { return v * 0.5; };
    listener.on_value_changed = [](double v) { return v + 0.125; };
    window.invalidated.clear();
    // The filter halves 0.5 to 0.25, then value_changed adds 0.125. What value_changed returns is
    // what gets stored, so the result is 0.375.
    EXPECT_TRUE(probe.set_value(0.5, 200));
    EXPECT_DOUBLE_EQ(probe.get_value(), 0.375);
    EXPECT_EQ(listener.calls,
              (Log{"may_change 200", "filter_gesture_value 200", "value_changed 200"}));
    EXPECT_EQ(window.invalidated.size(), 1u);

    listener.clear();
    listener.veto = true;
    // A veto ends the change at the first question: no filter runs, value_changed is not called
    // and the old value stays.
    EXPECT_FALSE(probe.set_value(0.9, 200));
    EXPECT_DOUBLE_EQ(probe.get_value(), 0.375);
    EXPECT_EQ(listener.calls, (Log{"may_change 200"}));
}

TEST_F(ValueFixture, ExternalChangeUsesItsOwnFilterAndAlwaysRedraws) {
    // Turns off the redraw that follows set_value. The external change further down still
    // invalidates the box once, because this setting does not apply to it.
    probe.set_redraw_on_change(false);
    window.invalidated.clear();
    EXPECT_TRUE(probe.set_value(0.25, 200));
    EXPECT_TRUE(window.invalidated.empty());

    listener.clear();
    EXPECT_TRUE(probe.set_value_external(0.75, 125));
    EXPECT_EQ(listener.calls,
              (Log{"may_change 125", "filter_external_value 125", "value_changed 125"}));
    EXPECT_EQ(window.invalidated.size(), 1u);
}

TEST_F(ValueFixture, GestureBeginAsksFirstAndResetUsesTheDefault) {
    listener.veto = true;
    // A vetoed gesture stops after may_change, so begin_gesture is missing from the calls. In the
    // allowed run, end_gesture reaches the listener without a second question.
    probe.begin_gesture(200);
    EXPECT_EQ(listener.calls, (Log{"may_change 200"}));
    listener.veto = false;
    listener.clear();
    probe.begin_gesture(200);
    probe.end_gesture(200);
    EXPECT_EQ(listener.calls, (Log{"may_change 200", "begin_gesture 200", "end_gesture 200"}));

    probe.set_default_value(0.3);
    listener.clear();
    EXPECT_TRUE(probe.reset_to_default(1));
    EXPECT_DOUBLE_EQ(probe.get_value(), 0.3);
    // The flag handed to reset_to_default reaches the listener unchanged.
    EXPECT_EQ(listener.flags, (std::vector<std::int32_t>{1}));
}

TEST_F(ValueFixture, SetListenerFromInsideAListenerCallIsRefused) {
    RecordingListener other;
    std::string error;
    listener.on_value_changed = [&](double v) {
        try {
            // Runs while the control is inside value_changed. The exception is caught here so that
            // the callback can still return a value and set_value can finish.
            probe.set_listener(&other);
        } catch (const std::runtime_error& e) {
            error = e.what();
        }
        return v;
    };
    probe.set_value(0.5, 200);
    EXPECT_EQ(error, "widgetry::ControlInterface::set_listener() : Recursive call.");
    // The refused call has left the old listener in place.
    EXPECT_EQ(probe.get_listener(), &listener);

    // Outside listener calls the busy flag is down again.
    probe.set_listener(&other);
    EXPECT_EQ(probe.get_listener(), &other);
    // Setting a listener links both sides: the control knows the listener, and the listener knows
    // its control.
    EXPECT_EQ(other.get_control(), &probe);
    probe.set_listener(nullptr);
    EXPECT_EQ(probe.get_listener(), nullptr);
}

TEST_F(ValueFixture, PressGivesTheFocusBeforeTheHandlerReleaseDoesNot) {
    // No button is down, so this counts as a release and must leave the focus alone.
    click({5, 5}, 0);
    EXPECT_FALSE(probe.is_focused());
    EXPECT_EQ(listener.count("focus_gained"), 0);
    click({5, 5});
    EXPECT_TRUE(probe.is_focused());
    EXPECT_EQ(listener.count("focus_gained"), 1);

    probe.set_focusable(false);
    listener.clear();
    click({5, 5});
    EXPECT_EQ(listener.count("focus_gained"), 0);
}

TEST(DefaultEventListenerTest, ChainedObjectHearsValuesAndMessages) {
    // Counts and records what it hears, so the test can tell value notices from message notices.
    struct Chain : ListenerChainInterface {
        void value_notice(double v, std::int32_t f) override {
            value = v;
            flag = f;
        }
        void before_message_notice(MessageInterface&) override { ++before; }
        void after_message_notice(MessageInterface&) override { ++after; }
        double value = 0;
        std::int32_t flag = 0;
        int before = 0;
        int after = 0;
    };
    DefaultEventListener listener;
    Chain chain;
    listener.set_chained(&chain);
    // set_chained also tells the chained object which listener it belongs to.
    EXPECT_EQ(chain.get_listener(), &listener);
    // The value comes back unchanged, and the chained object receives both the value and the flag.
    EXPECT_DOUBLE_EQ(listener.value_changed(0.25, 50), 0.25);
    EXPECT_DOUBLE_EQ(chain.value, 0.25);
    EXPECT_EQ(chain.flag, 50);

    Log log;
    ProbeControl probe("p", log, {0, 0, 1, 1});
    probe.set_listener(&listener);
    Disconnecting bye;
    // One message to the control gives exactly one notice before it is handled and one after.
    probe.process_message(bye);
    EXPECT_EQ(chain.before, 1);
    EXPECT_EQ(chain.after, 1);
}

TEST(HighlightMixinTest, SlotsSetClearAndIgnoreOutsideIndices) {
    HighlightMixin highlights;
    RecordingPicData data(4, 4);
    Picture picture;
    picture.set_pic_data(&data);
    highlights.set_highlight(2, picture);
    // Index 4 is outside the slots: setting it is ignored without an error, and asking for it
    // gives false.
    highlights.set_highlight(4, picture);
    EXPECT_TRUE(highlights.has_highlight(2));
    EXPECT_FALSE(highlights.has_highlight(4));
    EXPECT_EQ(highlights.get_highlight(2).get_pic_data(), &data);
    highlights.clear_highlight(2);
    EXPECT_FALSE(highlights.has_highlight(2));
    // Reading a cleared slot is allowed and yields an empty picture.
    EXPECT_TRUE(highlights.get_highlight(2).is_empty());
}

TEST(PictureTest, HotspotPlacesTheBoxAndTheClipLimitsHits) {
    RecordingPicData data(20, 10);
    Picture picture;
    picture.set_pic_data(&data, {5, 4});
    // The hotspot lies at the origin, so the 20 × 10 picture with hotspot (5, 4) runs from (-5,
    // -4) to (20 - 5, 10 - 4) = (15, 6). The clip is counted from the picture's own corner
    // instead.
    EXPECT_EQ(picture.get_box(), Rect(-5, -4, 15, 6));
    EXPECT_EQ(picture.get_clip(), Rect(0, 0, 20, 10));
    EXPECT_TRUE(picture.hit_test({-5, -4}));
    // The right edge is exclusive, so x = 15 is already outside.
    EXPECT_FALSE(picture.hit_test({15, 0}));
    picture.set_clip({0, 0, 10, 10});
    // Adding the hotspot turns (6, 0) into picture pixel (11, 4), beyond the clip's width of 10.
    EXPECT_FALSE(picture.hit_test({6, 0})); // inside the box, outside the clip

    // A negative width gives an empty clip.
    RecordingPicData negative(-1, 5);
    picture.set_pic_data(&negative);
    EXPECT_EQ(picture.get_clip(), Rect());
}

TEST(PictureTest, EachFormAsksThePictureForTheMatchingOperation) {
    RecordingPicData data(8, 8);
    Picture picture;
    picture.set_pic_data(&data, {3, 2});
    RenderingBufferMemory buffer(16, 16);
    const Point size{16, 16};
    // x and y are the expected offset into the picture. For "draw" they are not compared, because
    // that operation receives an integer view instead.
    struct Case {
        std::function<void()> draw;
        std::string op;
        float x;
        float y;
    };
    const float quarter_turn = 1.5707963f;
    // The offset is the place plus the hotspot (3, 2): (-4, -1) gives (-1, 1), and (-3.5, -2)
    // gives (-0.5, 0). An angle of zero falls back to the unrotated operation. For the quarter
    // turn, px = -4 and py = -1 give x = 1 + 3 = 4 and y = -4 + 2 = -2.
    const std::vector<Case> cases = {
        {[&] {
             picture.draw({-4, -1, 12, 15}, buffer);
         },
         "draw", 0, 0},
        {[&] {
             picture.draw_opacity({-4, -1, 12, 15}, buffer, 0.5f);
         },
         "draw_at_opacity", -1, 1},
        // A whole place draws as the integer form, a fractional one bilinear.
        {[&] { picture.draw_at(-3.0f, -2.0f, size, buffer); }, "draw", 0, 0},
        {[&] { picture.draw_at(-3.5f, -2.0f, size, buffer); }, "draw_at", -0.5f, 0},
        {[&] { picture.draw_rotated(-3.0f, -2.0f, size, 0.0f, buffer); }, "draw", 0, 0},
        // Turned about the hotspot: (px·c − py·s + hx, px·s + py·c + hy) with c = 0, s = 1.
        {[&] { picture.draw_rotated(-4.0f, -1.0f, size, quarter_turn, buffer); }, "draw_rotated",
         4.0f, -2.0f},
        {[&] { picture.draw_rotated_opacity(-4.0f, -1.0f, size, 0.0f, buffer, 0.5f); },
         "draw_at_opacity", -1.0f, 1.0f},
    };
    for (const Case& c : cases) {
        c.draw();
        EXPECT_EQ(data.last.op, c.op);
        if (c.op == "draw") {
            EXPECT_EQ(data.last.view.get_size(), (Point{16, 16}));
        } else {
            // A tolerance is needed because the cosine of the float quarter turn is not exactly
            // zero.
            EXPECT_NEAR(data.last.x, c.x, 1e-5) << c.op;
            EXPECT_NEAR(data.last.y, c.y, 1e-5) << c.op;
        }
        EXPECT_EQ(data.last.clip, Rect(0, 0, 8, 8));
    }
    picture.draw({-4, -1, 12, 15}, buffer);
    // The hotspot is added to all four edges: (-4 + 3, -1 + 2, 12 + 3, 15 + 2).
    EXPECT_EQ(data.last.view, Rect(-1, 1, 15, 17));
}

TEST(LayerPainterTest, OpacityRuleChoosesSkipTranslucentOrOpaque) {
    RecordingPicData data(8, 8);
    Picture picture;
    picture.set_pic_data(&data);
    RenderingBufferMemory buffer(16, 16);
    Redraw redraw(buffer, {100, 100, 116, 116});
    struct Case {
        float opacity;
        int calls;
        std::string op;
    };
    // The opacities sit closely on either side of 1/255 ≈ 0.0039 and 254/255 ≈ 0.9961: below the
    // first nothing is drawn, above the second the plain opaque operation is used, and between
    // them the translucent one.
    for (const Case& c : {Case{0.0038f, 0, ""}, Case{0.004f, 1, "draw_at_opacity"},
                          Case{0.996f, 1, "draw_at_opacity"}, Case{0.9962f, 1, "draw"}}) {
        data.nbr_calls = 0;
        // Clears the previous record, so that a skipped draw shows an empty operation name and not
        // the last case's.
        data.last = {};
        LayerPainter(redraw, {96, 98}, c.opacity).at_anchor(picture);
        EXPECT_EQ(data.nbr_calls, c.calls) << c.opacity;
        EXPECT_EQ(data.last.op, c.op) << c.opacity;
    }
    LayerPainter(redraw, {96, 98}, 1.0f).at_anchor(picture);
    // Subtracting the anchor (96, 98) from the area (100, 100, 116, 116) gives (4, 2, 20, 18).
    EXPECT_EQ(data.last.view, Rect(4, 2, 20, 18)); // the area relative to the anchor
}

TEST(BackgroundItemTest, PaintsItsPictureAtItsPositionAndConsumesNothing) {
    // Four bytes per entry in the order blue, green, red, unused: index 0 is red and index 1 is
    // blue.
    const std::uint8_t palette[] = {0x00, 0x00, 0xFF, 0, 0xFF, 0x00, 0x00, 0};
    const std::uint8_t pixels[] = {0, 1, 1, 0};
    PicData8 data(2, 2, pixels, palette);
    Picture picture;
    picture.set_pic_data(&data);
    BackgroundItem background;
    background.set_picture(picture);
    RenderingBufferMemory buffer(4, 4, 0x123456);
    Redraw redraw(buffer, {0, 0, 4, 4});
    EXPECT_EQ(background.process_message(redraw), 0); // unplaced: paints nothing
    EXPECT_EQ(buffer.get_pixel(0, 0), 0x123456u);

    background.set_position({1, 2});
    EXPECT_EQ(background.process_message(redraw), 0);
    // The picture's top left pixel has index 0 and lands on (1, 2) as red; its right neighbour has
    // index 1 and is blue. The mask leaves out the top byte, which is not part of the colour.
    EXPECT_EQ(buffer.get_pixel(1, 2) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(buffer.get_pixel(2, 2) & 0xFFFFFF, 0x0000FFu);
    EXPECT_EQ(buffer.get_pixel(0, 0), 0x123456u);
}

TEST(MenuModelTest, DelimiterHeadingsAreFortyCharactersForShortLabels) {
    struct Case {
        std::string label;
        std::string expected;
    };
    const std::string long_label(50, 'x');
    // "--- Name " has 9 characters, so 31 dashes fill it up to 40. With 35 letters the prefix and
    // closing space already make 40. A label of 50 gets neither space nor dashes, and one of 200
    // is cut to 122 letters, 126 characters in all.
    for (const Case& c : {Case{"Name", "--- Name " + std::string(31, '-')},
                          Case{std::string(35, 'a'), "--- " + std::string(35, 'a') + " "},
                          Case{long_label, "--- " + long_label},
                          Case{std::string(200, 'b'), "--- " + std::string(122, 'b')}}) {
        const std::string text = MenuDelimiter(c.label).get_display_text();
        EXPECT_EQ(text, c.expected);
        // The heading width is a minimum: long labels go past it.
        EXPECT_GE(text.size(), MenuDelimiter::heading_width);
    }
}

TEST(MenuModelTest, ItemsTakeGrowingIdsAndAreFoundDepthFirst) {
    // Remembers the id of the chosen item, which shows that choose() reaches the item's target.
    struct Target : MenuTargetInterface {
        void menu_item_chosen(MenuItem& item) override { chosen = item.get_command_id(); }
        std::int32_t chosen = 0;
    } target;
    MenuItem first("first", &target);
    MenuItem second("second", &target);
    MenuItem deep("deep", &target);
    EXPECT_EQ(second.get_command_id(), first.get_command_id() + 1);
    MenuList sub("sub");
    sub.add(deep);
    MenuDelimiter line;
    MenuList menu;
    menu.add(first);
    menu.add(line);
    menu.add(sub);
    menu.add(second);
    // The lists keep the address of what is added, so find_item returns the very object, here one
    // inside a nested list.
    EXPECT_EQ(menu.find_item(deep.get_command_id()), &deep);
    // The search goes on after the sub-list, where "second" was added.
    EXPECT_EQ(menu.find_item(second.get_command_id()), &second);
    EXPECT_EQ(menu.find_item(-5), nullptr);
    menu.find_item(deep.get_command_id())->choose();
    EXPECT_EQ(target.chosen, deep.get_command_id());
    // An item can be made without a target, and a 300-byte label is cut to the maximum.
    EXPECT_EQ(MenuItem(std::string(300, 'c')).get_display_text().size(), MenuItem::max_label_bytes);
}

} // namespace
} // namespace widgetry
