// The LV2 UI binary under a private X server, loaded like a host loads it: instantiated into a
// host's window with the host's features, fed port events and idle calls, driven by a real
// pointer drag.
// The LV2 headers come before Xlib's, whose Bool macro would break the atom forge.
#include <lv2/atom/atom.h>
#include <lv2/atom/forge.h>
#include <lv2/options/options.h>
#include <lv2/patch/patch.h>
#include <lv2/ui/ui.h>
#include <lv2/urid/urid.h>

#include "tests/lv2/Lv2TestLayout.h"
#include "tests/lv2/UiBinary.h"
#include "tests/support/PageEnd.h"
#include "tests/support/x11/XvfbServer.h"

#include "felinade/editor/GuiEffect.h"
#include "felinade/tools/face/FaceRenderer.h"
#include "widgetry/window/HeadlessWindow.h"

#include <X11/extensions/XTest.h>
#include <dlfcn.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

using lv2test::control_port;
using lv2test::face_height;
using lv2test::face_width;
using lv2test::first_control;
using lv2test::notify_port;
using lv2test::plugin_uri;
// Index of the knob that the drag tests turn. It serves as param_index in knob_places and as
// offset from first_control, so bof sits on port 4 + 1 = 5.
constexpr int bof = 1;
// Pause between two idle calls in idle_until, in place of a host's periodic timer.
constexpr auto idle_interval = std::chrono::milliseconds(10);
// Upper bound for a condition to come true. A wait ends as soon as its condition holds, so a
// passing test rarely spends this long.
constexpr auto settle_limit = std::chrono::seconds(3);

// The port values the host shows the UI, with the normalized values they stand for.
struct PortValue {
    // In the port's own unit: a percentage such as 20 for bof, 0 or 1 for the nuclear_power
    // switch.
    float port_value;
    // The same value on the 0 to 1 scale that FaceRenderer::set_value takes, so 20 on the port
    // pairs with 0.2 here.
    float norm;
};
// Entry i goes to port first_control + i and to the renderer's value i, so the order must stay
// that of control_symbols. Entry 3, for example, is nuclear_power, on port 7.
const PortValue start_values[] = {{150.0f, 0.5f}, {20.0f, 0.2f}, {70.0f, 0.7f},
                                  {1.0f, 1.0f},   {40.0f, 0.4f}, {90.0f, 0.9f}};

// What a host keeps of the UI's calls.
struct HostRecord {
    // Filled by map_uri. The UI and the tests map through the same table, so their numbers can be
    // compared directly.
    std::map<std::string, LV2_URID> ids;
    struct Write {
        std::uint32_t port;
        std::uint32_t format;
        // Stays 0 for a write that is not a plain float, so check port and format before relying
        // on it.
        float value;
    };
    std::vector<Write> writes;
    // Port and grabbed flag in call order: true when a drag begins, false when it ends.
    std::vector<std::pair<std::uint32_t, bool>> touches;
    // Width and height of each resize request, oldest first.
    std::vector<std::pair<int, int>> sizes;
};

// The size is read before emplace inserts, so numbers start at 1 and leave out 0, which LV2
// reserves for no URID. emplace leaves an existing entry alone: two new URIs get 1 and 2, and
// asking for the first again gives 1.
LV2_URID map_uri(LV2_URID_Map_Handle handle, const char* uri) {
    auto& ids = static_cast<HostRecord*>(handle)->ids;
    return ids.emplace(uri, static_cast<LV2_URID>(ids.size() + 1)).first->second;
}

void write_port(LV2UI_Controller controller, std::uint32_t port, std::uint32_t size,
                std::uint32_t format, const void* buffer) {
    float value = 0.0f;
    // In the LV2 UI protocol format 0 means one float for a control port. Other formats, such as
    // atom:eventTransfer, carry a message that is recorded without being decoded.
    if (format == 0 && size == sizeof(float)) {
        std::memcpy(&value, buffer, sizeof(value));
    }
    static_cast<HostRecord*>(controller)->writes.push_back({port, format, value});
}

void touch(LV2UI_Feature_Handle handle, std::uint32_t port, bool grabbed) {
    static_cast<HostRecord*>(handle)->touches.emplace_back(port, grabbed);
}

// Notes the request and reports success with 0, but leaves the host window as it is. That window
// is created large enough for both scales the tests use.
int resize(LV2UI_Feature_Handle handle, int width, int height) {
    static_cast<HostRecord*>(handle)->sizes.emplace_back(width, height);
    return 0;
}

// The face against the top-left of a screen capture screen_width pixels wide.
std::size_t count_differences(const std::vector<std::uint32_t>& screen, int screen_width,
                              const widgetry::HeadlessWindow& face) {
    std::size_t differ = 0;
    const widgetry::Point size = face.get_framebuffer_size();
    for (int y = 0; y < size.y; ++y) {
        for (int x = 0; x < size.x; ++x) {
            // Rows of the capture are screen_width pixels apart, not the face's width: in a
            // capture 1024 wide, x = 3, y = 2 is element 2051. The capture must be at least as
            // wide and as high as the face, since nothing here checks it.
            const std::uint32_t a = screen[static_cast<std::size_t>(y * screen_width + x)];
            // The top byte of the rendered pixel is masked off so that only its 24 colour bits
            // count. The captured pixel is compared as it comes.
            differ += a != (face.get_pixel(x, y) & 0xFFFFFFu) ? 1 : 0;
        }
    }
    return differ;
}

// Plays the host for one UI instance. SetUp loads the binary, a test calls instantiate when it
// wants the UI, and idle_until then drives it. The callbacks note what the UI does in record,
// which the tests compare with what they expect.
class Lv2UiTest : public ::testing::Test {
protected:
    void SetUp() override {
        FELINADE_REQUIRE_X_SERVER();
        const std::filesystem::path config = FELINADE_LV2_UI_WORK_DIR;
        std::filesystem::create_directories(config);
        // Set before the binary is loaded, so its code finds the work directory from the start.
        // The 1 replaces a value already in the environment.
        setenv("XDG_CONFIG_HOME", config.c_str(), 1); // no developer's settings
        display = std::make_unique<test_support::TestDisplay>();
        ASSERT_NE(display->get(), nullptr);
        // The drags are made of XTest events, so they need the extension. A failed ASSERT in SetUp
        // skips the test body, but TearDown still runs.
        ASSERT_TRUE(display->has_xtest());
        const lv2test::UiBinary binary = lv2test::UiBinary::load(FELINADE_LV2_UI_BINARY);
        ASSERT_TRUE(binary.error.empty()) << binary.error;
        // The local binary goes away at the end of SetUp. The two pointers copied out of it point
        // into the library, which is not closed.
        descriptor = binary.descriptor;
        idle = binary.idle;
        EXPECT_STREQ(descriptor->URI, "urn:quarnix:felinade#ui");
        // Hosts list descriptors by counting up from 0 until they get null, so null at index 1
        // says that the binary holds one UI.
        EXPECT_EQ(binary.get(1), nullptr);
    }

    void TearDown() override {
        // Null when SetUp stopped early or the test never called instantiate. Cleanup runs here
        // because the display and the host callbacks' data are fixture members, still alive at
        // this point and destroyed later.
        if (handle != nullptr) {
            descriptor->cleanup(handle);
        }
        // The binary stays loaded, as hosts keep it.
    }

    // scale_factor: the host's ui:scaleFactor option; 0 gives none.
    void instantiate(float scale_factor = 0.0f) {
        // Twice the face in each direction, so that the face at scale 2 fits exactly and the one
        // at scale 1 fills the top-left quarter.
        host_window = display->create_host_window(face_width * 2, face_height * 2);
        // The feature structs and the options array last until this function returns. The map,
        // touch and resize data behind them are fixture members and stay valid for the UI's later
        // calls.
        const LV2_Feature map_feature{LV2_URID__map, &map};
        // ui:parent carries the X window id itself in the data pointer, not the address of a
        // variable holding it.
        const LV2_Feature parent_feature{LV2_UI__parent, reinterpret_cast<void*>(host_window)};
        const LV2_Feature touch_feature{LV2_UI__touch, &touch_host};
        const LV2_Feature resize_feature{LV2_UI__resize, &resize_host};
        const LV2_Options_Option options[] = {
            scale_option(scale_factor),
            {LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr},
        };
        const LV2_Feature options_feature{LV2_OPTIONS__options,
                                          const_cast<LV2_Options_Option*>(options)};
        // The list ends at its first null. With no scale factor the conditional entry is that
        // null, and the UI sees four features; with one, the options come fifth and the last null
        // ends the list.
        const LV2_Feature* const features[] = {&map_feature,
                                               &parent_feature,
                                               &touch_feature,
                                               &resize_feature,
                                               scale_factor > 0.0f ? &options_feature : nullptr,
                                               nullptr};
        LV2UI_Widget widget = nullptr;
        handle = descriptor->instantiate(descriptor, plugin_uri, FELINADE_LV2_BUNDLE, write_port,
                                         &record, &widget, features);
        ASSERT_NE(handle, nullptr);
        EXPECT_NE(widget, nullptr);
        // Sends the starting values after instantiation, as plain floats in format 0: port 4 gets
        // 150 and port 9 gets 90.
        for (std::uint32_t i = 0; i < std::size(start_values); ++i) {
            descriptor->port_event(handle, first_control + i, sizeof(float), 0,
                                   &start_values[i].port_value);
        }
    }

    // The ui:scaleFactor option; its value lives in the fixture.
    LV2_Options_Option scale_option(float factor) {
        // The option holds a pointer to the value, not the value, so a local would be gone when
        // the option is read. Each call also changes what options made earlier point to.
        scale_value = factor;
        return {LV2_OPTIONS_INSTANCE,
                0,
                map.map(&record, LV2_UI__scaleFactor),
                sizeof(float),
                map.map(&record, LV2_ATOM__Float),
                &scale_value};
    }

    // Runs the UI until done returns true, or returns false once limit has passed. The UI gets its
    // idle calls from here, so a plain sleep in a test would leave it standing still. A predicate
    // that stays false turns this into a timed wait with the UI running.
    bool idle_until(const std::function<bool()>& done,
                    std::chrono::milliseconds limit = settle_limit) {
        const auto deadline = Clock::now() + limit;
        while (true) {
            display->sync();
            idle->idle(handle);
            if (done()) {
                return true;
            }
            // Tested after done, so the condition is tried at least once and a success in the last
            // round still counts.
            if (Clock::now() > deadline) {
                return false;
            }
            std::this_thread::sleep_for(idle_interval);
        }
    }

    std::size_t differences_from_face() {
        // Puts the starting values back on every call. A test that expects another value must set
        // it after the last call of this function and compare with count_differences itself.
        for (std::size_t i = 0; i < std::size(start_values); ++i) {
            renderer.set_value(static_cast<int>(i), start_values[i].norm);
        }
        return count_differences(display->read_pixels(host_window, face_width * 2, face_height * 2),
                                 face_width * 2, renderer.paint());
    }

    std::unique_ptr<test_support::TestDisplay> display;
    const LV2UI_Descriptor* descriptor = nullptr;
    const LV2UI_Idle_Interface* idle = nullptr;
    // The handle behind map, touch_host and resize_host and the controller passed to write_port,
    // so what the UI tells the host is gathered in one place.
    HostRecord record;
    LV2_URID_Map map{&record, map_uri};
    LV2UI_Touch touch_host{&record, touch};
    LV2UI_Resize resize_host{&record, resize};
    LV2UI_Handle handle = nullptr;
    float scale_value = 0.0f;
    Window host_window = 0;
    // Draws the expected face at its normal size; the test at scale 2 makes its own renderer.
    felinade::face::FaceRenderer renderer;
};

TEST_F(Lv2UiTest, ShowsTheHeadlessFaceForTheHostsValuesAndAsksThePluginForItsOwn) {
    instantiate();
    EXPECT_TRUE(idle_until([&] { return differences_from_face() == 0; }))
        << differences_from_face() << " pixels differ";
    // Compares the whole list, so a second resize request would fail as well as a wrong size.
    EXPECT_EQ(record.sizes, (std::vector<std::pair<int, int>>{{face_width, face_height}}));
    ASSERT_FALSE(record.writes.empty());
    EXPECT_EQ(record.writes.front().port, control_port) << "a patch:Get to the plug-in";
    EXPECT_EQ(record.writes.front().format, map.map(&record, LV2_ATOM__eventTransfer));
}

TEST_F(Lv2UiTest, ADragWritesThePortAndTouchesItOnceEachWay) {
    instantiate();
    ASSERT_TRUE(idle_until([&] { return differences_from_face() == 0; }));
    // Drops the writes made while starting up, so that the checks below see those of the drag.
    record.writes.clear();

    widgetry::Point anchor{};
    for (const auto& place : felinade::GuiEffect::knob_places) {
        if (place.param_index == bof) {
            anchor = place.anchor;
        }
    }
    display->move_to(anchor.x, anchor.y);
    display->button(Button1, true);
    // Gives the UI 30 ms of idle calls to take the press before the pointer moves.
    idle_until([] { return false; }, std::chrono::milliseconds(30));
    for (int step = 0; step < 10; ++step) {
        // Negative y is upwards: ten steps of 3 make 30 pixels. The last argument is a delay in
        // milliseconds, and CurrentTime is 0, so the event is sent at once.
        XTestFakeRelativeMotionEvent(display->get(), 0, -3, CurrentTime);
        idle_until([] { return false; }, std::chrono::milliseconds(20));
    }
    display->button(Button1, false);
    const std::uint32_t bof_port = first_control + bof;
    ASSERT_TRUE(idle_until([&] { return record.touches.size() >= 2; })) << "no touch end";
    // Keeps the UI running a little longer, so that a surplus touch or a late write would still be
    // recorded and caught.
    idle_until([] { return false; }, std::chrono::milliseconds(100));

    EXPECT_EQ(record.touches,
              (std::vector<std::pair<std::uint32_t, bool>>{{bof_port, true}, {bof_port, false}}));
    // The closing request and at least two values, which also keeps the vector filled after
    // pop_back.
    ASSERT_GE(record.writes.size(), 3u);
    EXPECT_EQ(record.writes.back().port, control_port) << "the values asked for again";
    // With the request taken off, each remaining write must be for the knob's port.
    record.writes.pop_back();
    for (std::size_t i = 0; i < record.writes.size(); ++i) {
        EXPECT_EQ(record.writes[i].port, bof_port);
        if (i > 0) {
            // Equal neighbours are allowed, as a step may leave the value where it was; a step
            // back is not.
            EXPECT_GE(record.writes[i].value, record.writes[i - 1].value) << "value " << i;
        }
    }
    EXPECT_GT(record.writes.back().value, start_values[bof].port_value);
    EXPECT_LE(record.writes.back().value, 100.0f) << "a percentage";
}

// A host that gives ui:scaleFactor 2 at instantiation: the UI asks for 1024 x 768 and shows the
// face drawn for that size, and 512 pixels of drag take a knob across its whole range. A new
// factor through opts:interface resizes it.
TEST_F(Lv2UiTest, AScaleFactorOfTwoShowsTheFaceAtTwiceTheSize) {
    instantiate(2.0f);
    // Checked before the first idle call, so the request has to come during instantiate itself.
    EXPECT_EQ(record.sizes, (std::vector<std::pair<int, int>>{{2 * face_width, 2 * face_height}}));
    felinade::face::FaceRenderer large(2);
    for (std::size_t i = 0; i < std::size(start_values); ++i) {
        large.set_value(static_cast<int>(i), start_values[i].norm);
    }
    const auto large_face_differences = [&] {
        return count_differences(display->read_pixels(host_window, 2 * face_width, 2 * face_height),
                                 2 * face_width, large.paint());
    };
    EXPECT_TRUE(idle_until([&] { return large_face_differences() == 0; }))
        << large_face_differences() << " pixels differ";

    // Bof from 0.2: 410 of the 512 pixels take it to the end of its range.
    widgetry::Point anchor{};
    for (const auto& place : felinade::GuiEffect::knob_places) {
        if (place.param_index == bof) {
            anchor = place.anchor;
        }
    }
    // From here on last_bof_value finds values from the drag, or -1, which meets neither of the
    // conditions below.
    record.writes.clear();
    // Anchors are given for the unscaled face, so both coordinates double along with it.
    display->move_to(2 * anchor.x, 2 * anchor.y);
    display->button(Button1, true);
    idle_until([] { return false; }, std::chrono::milliseconds(30));
    // Moves in steps of 8, so the distance should be a multiple of 8: 256 takes 32 steps and 160
    // takes 20.
    const auto drag_up = [&](int pixels) {
        for (int moved = 0; moved < pixels; moved += 8) {
            XTestFakeRelativeMotionEvent(display->get(), 0, -8, CurrentTime);
            idle_until([] { return false; }, std::chrono::milliseconds(15));
        }
    };
    const std::uint32_t bof_port = first_control + bof;
    const auto last_bof_value = [&] {
        // Searches from the newest write back and passes over other ports, since a request on the
        // control port may follow the last value.
        for (auto it = record.writes.rbegin(); it != record.writes.rend(); ++it) {
            if (it->port == bof_port) {
                return it->value;
            }
        }
        return -1.0f;
    };
    drag_up(256); // half the range, from 20 % to 70 %
    EXPECT_TRUE(idle_until([&] { return std::abs(last_bof_value() - 70.0f) < 1.0f; }))
        << last_bof_value();
    // 416 pixels in total, a little more than the 410 needed. Unlimited, the value would come to
    // 20 + 81.25 = 101.25, so this also shows that it stops at 100.
    drag_up(160);
    display->button(Button1, false);
    EXPECT_TRUE(idle_until([&] { return last_bof_value() > 99.9f; })) << last_bof_value();

    const auto* options = static_cast<const LV2_Options_Interface*>(
        descriptor->extension_data(LV2_OPTIONS__interface));
    ASSERT_NE(options, nullptr);
    // scale_option overwrites scale_value with 1, so the pointer in this option leads to the new
    // factor.
    const LV2_Options_Option back_to_one[] = {scale_option(1.0f),
                                              {LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr}};
    EXPECT_EQ(options->set(handle, back_to_one), LV2_OPTIONS_SUCCESS);
    EXPECT_EQ(record.sizes.back(), (std::pair<int, int>{face_width, face_height}));
}

// A patch:Set from the plug-in's notify port, as the host forwards it (atom:eventTransfer).
std::vector<std::uint8_t> make_patch_set(LV2_URID_Map& map, const std::string& symbol,
                                         float value) {
    // More room than the message needs; the resize at the end cuts it to the forged length.
    std::vector<std::uint8_t> buffer(256);
    LV2_Atom_Forge forge;
    lv2_atom_forge_init(&forge, &map);
    lv2_atom_forge_set_buffer(&forge, buffer.data(), buffer.size());
    LV2_Atom_Forge_Frame frame;
    lv2_atom_forge_object(&forge, &frame, 0, map.map(map.handle, LV2_PATCH__Set));
    lv2_atom_forge_key(&forge, map.map(map.handle, LV2_PATCH__property));
    lv2_atom_forge_urid(&forge,
                        map.map(map.handle, (std::string(plugin_uri) + "#" + symbol).c_str()));
    lv2_atom_forge_key(&forge, map.map(map.handle, LV2_PATCH__value));
    lv2_atom_forge_float(&forge, value);
    // Closes the object. The forge has been adding each part to the size in its header, which the
    // next line reads.
    lv2_atom_forge_pop(&forge, &frame);
    // Here 64 bytes: 16 for the object's header with id and type, then 24 for each of the two
    // properties, made of 8 for key and context, 8 for the atom header and 4 for the value padded
    // to 8.
    buffer.resize(lv2_atom_total_size(reinterpret_cast<const LV2_Atom*>(buffer.data())));
    return buffer;
}

TEST_F(Lv2UiTest, ShowsTheValueThePluginReportsOnItsNotifyPort) {
    instantiate();
    ASSERT_TRUE(idle_until([&] { return differences_from_face() == 0; }));
    // MIDI switched Nuclear Power off inside the plug-in; the host's port still says 1.
    const auto message = make_patch_set(map, "nuclear_power", 0.0f);
    descriptor->port_event(handle, notify_port, static_cast<std::uint32_t>(message.size()),
                           map.map(&record, LV2_ATOM__eventTransfer), message.data());
    // Index 3 is nuclear_power. It is set after the last call of differences_from_face, which
    // would switch it on again.
    renderer.set_value(3, 0.0f);
    const auto shows_switch_off = [&] {
        return count_differences(display->read_pixels(host_window, face_width, face_height),
                                 face_width, renderer.paint()) == 0;
    };
    EXPECT_TRUE(idle_until(shows_switch_off));
    // The one write is the request made at the start.
    EXPECT_TRUE(record.writes.size() == 1) << "showing a value writes no port";
}

// Reports cut short, at a page end (8-byte aligned, as hosts align atoms): the UI skips them,
// never reads past them, and still shows the next whole one.
TEST_F(Lv2UiTest, SkipsNotificationsCutShortAtAPageEnd) {
    instantiate();
    ASSERT_TRUE(idle_until([&] { return differences_from_face() == 0; }));
    const LV2_URID transfer = map.map(&record, LV2_ATOM__eventTransfer);
    const std::vector<std::uint8_t> whole = make_patch_set(map, "nuclear_power", 0.0f);
    // Works on a copy. It changes the size in the atom header and cuts the bytes to match, so the
    // event's length and the header agree and the damage lies in the content.
    const auto with_size = [](std::vector<std::uint8_t> bytes, std::uint32_t size) {
        reinterpret_cast<LV2_Atom*>(bytes.data())->size = size;
        bytes.resize(sizeof(LV2_Atom) + size);
        return bytes;
    };
    // 56 of the 64 bytes. Less 16, the message ends right after the second property's key and
    // context; less 8, it ends after the value's atom header, with the float missing.
    const auto body = static_cast<std::uint32_t>(whole.size() - sizeof(LV2_Atom));
    // A status text whose string has no NUL before the page's end.
    std::vector<std::uint8_t> status(256);
    {
        LV2_Atom_Forge forge;
        lv2_atom_forge_init(&forge, &map);
        lv2_atom_forge_set_buffer(&forge, status.data(), status.size());
        LV2_Atom_Forge_Frame frame;
        lv2_atom_forge_object(&forge, &frame, 0, map.map(&record, LV2_PATCH__Set));
        lv2_atom_forge_key(&forge, map.map(&record, LV2_PATCH__property));
        lv2_atom_forge_urid(&forge, map.map(&record, "urn:quarnix:felinade#status"));
        lv2_atom_forge_key(&forge, map.map(&record, LV2_PATCH__value));
        lv2_atom_forge_string(&forge, "abcdefg", 7); // 8 bytes with its NUL: no padding
        lv2_atom_forge_pop(&forge, &frame);
        status.resize(lv2_atom_total_size(reinterpret_cast<const LV2_Atom*>(status.data())));
        status.back() = 'h'; // the NUL is gone
    }
    const struct {
        const char* name;
        std::vector<std::uint8_t> bytes;
    } cases[] = {
        {"an object shorter than its header", with_size(whole, 0)},
        {"the value's header cut", with_size(whole, body - 16)},
        {"the value cut", with_size(whole, body - 8)},
        {"a text without its NUL", status},
    };
    test_support::PageEnd page;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        descriptor->port_event(handle, notify_port, static_cast<std::uint32_t>(c.bytes.size()),
                               transfer, page.place(c.bytes));
    }
    // Sent last, so the switch can go off only if the UI still handles reports after the broken
    // ones.
    descriptor->port_event(handle, notify_port, static_cast<std::uint32_t>(whole.size()), transfer,
                           whole.data());
    renderer.set_value(3, 0.0f);
    EXPECT_TRUE(idle_until([&] {
        return count_differences(display->read_pixels(host_window, face_width, face_height),
                                 face_width, renderer.paint()) == 0;
    }));
}

TEST_F(Lv2UiTest, RefusesAHostWithoutUridMap) {
    const LV2_Feature* const none[] = {nullptr};
    LV2UI_Widget widget = nullptr;
    // The result is compared but not stored in handle, so TearDown has nothing to clean up.
    EXPECT_EQ(descriptor->instantiate(descriptor, plugin_uri, FELINADE_LV2_BUNDLE, write_port,
                                      &record, &widget, none),
              nullptr);
}

} // namespace
