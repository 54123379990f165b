// The module's editor in a host's X11 window, driven only through the VST 2 interface: the
// rectangle it reports, the face on screen equal to the headless rendering of the same
// values, a host window larger than the face (the editor keeps the face's size), a drag on the
// Bof knob seen as a host gesture, a host's parameter change on screen, many open and close
// cycles, and MIDI learn from the knob's menu with the configuration saved and autoloaded by a
// new instance.

#include "tests/support/x11/XvfbServer.h"

#include "felinade/editor/GuiEffect.h"
#include "felinade/editor/LearnHighlight.h"
#include "felinade/editor/MidiLearnPart.h"
#include "felinade/tools/face/FaceRenderer.h"
#include "host/vst2host/HostedEffect.h"
#include "host/vst2host/ModuleLibrary.h"
#include "widgetry/window/HeadlessWindow.h"

#include <X11/extensions/XTest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <thread>
#include <vector>

namespace felinade_gui_test {
namespace {

using test_support::TestDisplay;

using plugkit::vst2::EffOp;
using plugkit::vst2::HostOp;
using Clock = std::chrono::steady_clock;

constexpr int face_width = 512;
constexpr int face_height = 384;
constexpr int bof = 1;
constexpr std::uint32_t host_colour = 0; // the test host window's background
constexpr auto idle_interval = std::chrono::milliseconds(10);
constexpr auto settle_limit = std::chrono::seconds(3);

const felinade::GuiEffect::KnobPlace& bof_knob() {
    for (const auto& place : felinade::GuiEffect::knob_places) {
        if (place.param_index == bof) {
            return place;
        }
    }
    throw std::logic_error("no knob for Bof");
}

struct Difference {
    std::size_t pixels = 0;     // pixels that differ at all
    std::uint32_t max_step = 0; // the largest difference of one colour channel
};

Difference compare_face(const std::vector<std::uint32_t>& screen, int screen_width,
                        const widgetry::HeadlessWindow& face) {
    Difference difference;
    for (int y = 0; y < face_height; ++y) {
        for (int x = 0; x < face_width; ++x) {
            const std::uint32_t a =
                screen[static_cast<std::size_t>(y) * static_cast<std::size_t>(screen_width) +
                       static_cast<std::size_t>(x)];
            const std::uint32_t b = face.get_pixel(x, y) & 0xFFFFFFu;
            if (a == b) {
                continue;
            }
            ++difference.pixels;
            for (int shift = 0; shift < 24; shift += 8) {
                const int step = std::abs(static_cast<int>((a >> shift) & 0xFFu) -
                                          static_cast<int>((b >> shift) & 0xFFu));
                difference.max_step =
                    std::max(difference.max_step, static_cast<std::uint32_t>(step));
            }
        }
    }
    return difference;
}

class EditorModuleTest : public ::testing::Test {
protected:
    void SetUp() override {
        FELINADE_REQUIRE_X_SERVER();
        const std::filesystem::path config = FELINADE_GUI_WORK_DIR;
        std::filesystem::create_directories(config);
        setenv("XDG_CONFIG_HOME", config.c_str(), 1); // no developer's settings
        display = std::make_unique<TestDisplay>();
        ASSERT_NE(display->get(), nullptr);
        ASSERT_TRUE(display->has_xtest());
        library = std::make_unique<vst2host::ModuleLibrary>(FELINADE_GUI_MODULE);
        ASSERT_TRUE(library->is_open()) << library->get_error();
        auto created = vst2host::HostedEffect::create(*library);
        ASSERT_NE(created.effect, nullptr) << vst2host::describe(created.error);
        plugin = std::move(created.effect);
        plugin->open();
        ASSERT_NE(plugin->use_record().flags & plugkit::vst2::effect_flag::has_editor, 0);
    }
    void TearDown() override {
        if (editor_open) {
            plugin->dispatch(EffOp::edit_close);
        }
        plugin.reset();
        library.reset();
    }

    void open_editor(int width, int height) {
        host_width = width;
        host = display->create_host_window(width, height);
        ASSERT_EQ(plugin->dispatch(EffOp::edit_open, 0, 0, reinterpret_cast<void*>(host)), 1);
        editor_open = true;
    }
    // The host's user-interface timer: effEditIdle until done() or the limit.
    bool idle_until(const std::function<bool()>& done,
                    std::chrono::milliseconds limit = settle_limit) {
        const auto deadline = Clock::now() + limit;
        while (true) {
            display->sync();
            plugin->dispatch(EffOp::edit_idle);
            if (done()) {
                return true;
            }
            if (Clock::now() > deadline) {
                return false;
            }
            std::this_thread::sleep_for(idle_interval);
        }
    }
    std::vector<std::uint32_t> screen() {
        return display->read_pixels(host, host_width, face_height);
    }
    // The headless face for the plug-in's current parameter values.
    const widgetry::HeadlessWindow& expected_face() {
        for (int i = 0; i < plugin->get_nbr_params(); ++i) {
            renderer.set_value(i, plugin->get_parameter(i));
        }
        return renderer.paint();
    }
    Difference compare_with_face() { return compare_face(screen(), host_width, expected_face()); }
    bool screen_shows_face() { return compare_with_face().pixels == 0; }
    // The windows inside the host's window: the editor's, while it is open.
    std::vector<Window> host_children() const {
        Window root = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned nbr_children = 0;
        XQueryTree(display->get(), host, &root, &parent, &children, &nbr_children);
        std::vector<Window> found(children, children + nbr_children);
        if (children != nullptr) {
            XFree(children);
        }
        return found;
    }
    std::vector<vst2host::HostCall> calls_of(HostOp op) const {
        std::vector<vst2host::HostCall> found;
        for (const auto& call : plugin->get_calls()) {
            if (call.opcode == static_cast<std::int32_t>(op)) {
                found.push_back(call);
            }
        }
        return found;
    }

    std::unique_ptr<TestDisplay> display;
    std::unique_ptr<vst2host::ModuleLibrary> library;
    std::unique_ptr<vst2host::HostedEffect> plugin;
    felinade::face::FaceRenderer renderer;
    Window host = 0;
    int host_width = face_width;
    bool editor_open = false;
};

TEST_F(EditorModuleTest, RectIsTheFaceAndTheScreenShowsTheHeadlessFace) {
    plugkit::vst2::EditorRect* rect = nullptr;
    ASSERT_EQ(plugin->dispatch(EffOp::edit_get_rect, 0, 0, &rect), 1);
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->top, 0);
    EXPECT_EQ(rect->left, 0);
    EXPECT_EQ(rect->bottom, face_height);
    EXPECT_EQ(rect->right, face_width);

    open_editor(face_width, face_height);
    EXPECT_TRUE(idle_until([&] { return screen_shows_face(); }))
        << compare_with_face().pixels << " pixels differ";

    // The host moves Bof: the knob turns on screen. A live change reaches the knob by another
    // path than opening does, which may round its angle differently in the last bit: a few
    // edge pixels of the turned knob may differ by one step.
    const std::vector<std::uint32_t> before = screen();
    plugin->set_parameter(bof, 0.9f);
    EXPECT_TRUE(idle_until([&] {
        const Difference d = compare_with_face();
        return screen() != before && d.max_step <= 1 && d.pixels < 16;
    })) << compare_with_face().pixels
        << " pixels differ";

    // Reopened, the editor shows the face exactly again.
    plugin->dispatch(EffOp::edit_close);
    ASSERT_EQ(plugin->dispatch(EffOp::edit_open, 0, 0, reinterpret_cast<void*>(host)), 1);
    EXPECT_TRUE(idle_until([&] { return screen_shows_face(); }))
        << compare_with_face().pixels << " pixels differ";
}

TEST_F(EditorModuleTest, LargerHostWindowShowsTheFaceAtItsSizeAndTheHostBesideIt) {
    const int width = 600;
    const int height = 450;
    open_editor(width, height);
    const auto host_beside_face = [&] {
        const std::vector<std::uint32_t> pixels = display->read_pixels(host, width, height);
        bool host_shows = true;
        for (int y = 0; y < height; ++y) {
            for (int x = y < face_height ? face_width : 0; x < width; ++x) {
                host_shows =
                    host_shows && pixels[static_cast<std::size_t>(y * width + x)] == host_colour;
            }
        }
        return host_shows && compare_face(pixels, width, expected_face()).pixels == 0;
    };
    EXPECT_TRUE(idle_until(host_beside_face));

    const std::vector<Window> children = host_children();
    ASSERT_EQ(children.size(), 1u);
    XWindowAttributes editor{};
    XGetWindowAttributes(display->get(), children.front(), &editor);
    EXPECT_EQ(editor.width, face_width);
    EXPECT_EQ(editor.height, face_height);
}

TEST_F(EditorModuleTest, DragUpOnTheBofKnobIsAHostGestureWithRisingValues) {
    open_editor(face_width, face_height);
    ASSERT_TRUE(idle_until([&] { return screen_shows_face(); }));
    const float before = plugin->get_parameter(bof);
    plugin->clear_calls();

    const widgetry::Point anchor = bof_knob().anchor;
    display->move_to(anchor.x, anchor.y);
    display->button(Button1, true);
    idle_until([] { return false; }, std::chrono::milliseconds(30));
    for (int step = 0; step < 10; ++step) {
        XTestFakeRelativeMotionEvent(display->get(), 0, -3, CurrentTime);
        idle_until([] { return false; }, std::chrono::milliseconds(20));
    }
    display->button(Button1, false);
    ASSERT_TRUE(idle_until([&] { return !calls_of(HostOp::end_edit).empty(); }))
        << "the gesture never ended";

    const auto begins = calls_of(HostOp::begin_edit);
    ASSERT_FALSE(begins.empty());
    EXPECT_EQ(begins.front().index, bof);
    const auto automated = calls_of(HostOp::automate);
    ASSERT_GE(automated.size(), 2u);
    for (std::size_t i = 0; i < automated.size(); ++i) {
        EXPECT_EQ(automated[i].index, bof);
        if (i > 0) {
            EXPECT_GE(automated[i].opt, automated[i - 1].opt) << "value " << i;
        }
    }
    EXPECT_GT(automated.back().opt, before);
    EXPECT_FLOAT_EQ(plugin->get_parameter(bof), automated.back().opt);
    EXPECT_EQ(calls_of(HostOp::end_edit).back().index, bof);
}

// A desktop set for a high-density screen (Xft.dpi 192) and a host that says nothing about
// scale: the editor asks for 1024 x 768, shows the face drawn for that size, and a knob's whole
// range takes 512 pixels of drag.
TEST_F(EditorModuleTest, AtXftDpi192TheFaceIsTwiceTheSizeAndTheRangeTakes512Pixels) {
    FELINADE_MERGE_X_RESOURCES(resources, "Xft.dpi: 192\n");
    constexpr int scale = 2;
    plugkit::vst2::EditorRect* rect = nullptr;
    ASSERT_EQ(plugin->dispatch(EffOp::edit_get_rect, 0, 0, &rect), 1);
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->bottom, face_height * scale);
    EXPECT_EQ(rect->right, face_width * scale);

    plugin->set_parameter(bof, 0.0f);
    open_editor(face_width * scale, face_height * scale);
    felinade::face::FaceRenderer large(scale);
    const auto shows_large_face = [&] {
        for (int i = 0; i < plugin->get_nbr_params(); ++i) {
            large.set_value(i, plugin->get_parameter(i));
        }
        const widgetry::HeadlessWindow& face = large.paint();
        const std::vector<std::uint32_t> pixels =
            display->read_pixels(host, face_width * scale, face_height * scale);
        for (int y = 0; y < face_height * scale; ++y) {
            for (int x = 0; x < face_width * scale; ++x) {
                if (pixels[static_cast<std::size_t>(y * face_width * scale + x)] !=
                    (face.get_pixel(x, y) & 0xFFFFFFu)) {
                    return false;
                }
            }
        }
        return true;
    };
    EXPECT_TRUE(idle_until(shows_large_face));
    const std::vector<Window> children = host_children();
    ASSERT_EQ(children.size(), 1u);
    XWindowAttributes editor{};
    XGetWindowAttributes(display->get(), children.front(), &editor);
    EXPECT_EQ(editor.width, face_width * scale);
    EXPECT_EQ(editor.height, face_height * scale);

    // Half the range in 256 pixels, the rest in 256 more.
    const widgetry::Point anchor = bof_knob().anchor;
    display->move_to(anchor.x * scale, anchor.y * scale);
    display->button(Button1, true);
    idle_until([] { return false; }, std::chrono::milliseconds(30));
    const auto drag_up = [&](int pixels) {
        constexpr int step = 8;
        for (int moved = 0; moved < pixels; moved += step) {
            XTestFakeRelativeMotionEvent(display->get(), 0, -step, CurrentTime);
            idle_until([] { return false; }, std::chrono::milliseconds(15));
        }
    };
    drag_up(256);
    EXPECT_TRUE(idle_until([&] { return std::abs(plugin->get_parameter(bof) - 0.5f) < 0.01f; }))
        << plugin->get_parameter(bof);
    drag_up(256);
    display->button(Button1, false);
    EXPECT_TRUE(idle_until([&] { return plugin->get_parameter(bof) > 0.999f; }))
        << plugin->get_parameter(bof);
}

// A host that sends its scale through the vendor call ('PreS' 'AeCs', the factor in opt):
// before opening it sets the rectangle; while open it resizes the editor and asks the host for
// the new size. Other vendor calls are not answered.
TEST_F(EditorModuleTest, TheHostsScaleCallSizesTheEditorBeforeAndWhileOpen) {
    plugin->use_config().can_do.push_back("sizeWindow");
    const auto send_scale = [&](float factor) {
        return plugin->dispatch(EffOp::vendor_specific, plugkit::vst2::editor_scale_index,
                                plugkit::vst2::editor_scale_value, nullptr, factor);
    };
    EXPECT_EQ(plugin->dispatch(EffOp::vendor_specific, plugkit::vst2::editor_scale_index, 0,
                               nullptr, 2.0f),
              0);
    EXPECT_EQ(send_scale(1.75f), 1);
    plugkit::vst2::EditorRect* rect = nullptr;
    ASSERT_EQ(plugin->dispatch(EffOp::edit_get_rect, 0, 0, &rect), 1);
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->right, 2 * face_width);
    EXPECT_EQ(rect->bottom, 2 * face_height);

    open_editor(2 * face_width, 2 * face_height);
    const auto editor_size = [&] {
        const std::vector<Window> children = host_children();
        XWindowAttributes editor{};
        if (children.size() == 1) {
            XGetWindowAttributes(display->get(), children.front(), &editor);
        }
        return widgetry::Point{editor.width, editor.height};
    };
    EXPECT_TRUE(idle_until([&] { return editor_size() == widgetry::Point{1024, 768}; }));

    plugin->clear_calls();
    EXPECT_EQ(send_scale(1.0f), 1);
    EXPECT_TRUE(idle_until([&] { return editor_size() == widgetry::Point{512, 384}; }));
    const auto resized = calls_of(HostOp::size_window);
    ASSERT_EQ(resized.size(), 1u);
    EXPECT_EQ(resized.front().index, face_width);
    EXPECT_EQ(resized.front().value, face_height);
    EXPECT_TRUE(idle_until([&] { return screen_shows_face(); }));
}

TEST_F(EditorModuleTest, ManyOpenCloseCyclesLeaveNoWindowBehind) {
    host = display->create_host_window(face_width, face_height);
    for (int cycle = 0; cycle < 25; ++cycle) {
        ASSERT_EQ(plugin->dispatch(EffOp::edit_open, 0, 0, reinterpret_cast<void*>(host)), 1)
            << "cycle " << cycle;
        plugin->dispatch(EffOp::edit_idle);
        plugin->dispatch(EffOp::edit_close);
    }
    display->sync();
    EXPECT_EQ(host_children().size(), 0u);
}

// Rows of the X11 pop-up menu: 18 pixels per item, 7 per separator, inside a 1-pixel border.
constexpr int menu_row = 18;
constexpr int menu_separator = 7;
constexpr int menu_border = 1;

// The face menu's rows above "Save Configuration": the learn list's label and its six
// parameters, a separator, the two options, a separator.
constexpr int save_row_top = 7 * menu_row + menu_separator + 2 * menu_row + menu_separator;

class EditorLearnTest : public EditorModuleTest {
protected:
    // A right-click at p, then a left-click at offset (top, in the menu) below it.
    void choose_from_menu(widgetry::Point p, int row_top) {
        display->move_to(p.x, p.y);
        display->button(Button3, true);
        display->button(Button3, false);
        idle_until([] { return false; }, std::chrono::milliseconds(100));
        display->move_to(p.x + menu_border + 20, p.y + menu_border + row_top + menu_row / 2);
        display->button(Button1, true);
        display->button(Button1, false);
        idle_until([] { return false; }, std::chrono::milliseconds(60));
    }
    bool frame_is_lit(widgetry::Point anchor) {
        const std::vector<std::uint32_t> pixels = screen();
        const int x = anchor.x - 40 - felinade::LearnHighlight::margin;
        return pixels[static_cast<std::size_t>(anchor.y * host_width + x)] ==
               felinade::LearnHighlight::colour;
    }
    // The face above the status line matches the headless face, up to the last-bit angle
    // differences of a knob turned by a live change.
    bool face_above_status_line_matches() {
        const std::vector<std::uint32_t> pixels = screen();
        const widgetry::HeadlessWindow& face = expected_face();
        std::size_t differing = 0;
        for (int y = 0; y < felinade::MidiLearnPart::status_area.y0; ++y) {
            for (int x = 0; x < face_width; ++x) {
                const std::uint32_t a = pixels[static_cast<std::size_t>(y * host_width + x)];
                const std::uint32_t b = face.get_pixel(x, y) & 0xFFFFFFu;
                differing += a != b ? 1 : 0;
            }
        }
        return differing < 16;
    }
    void send_cc(vst2host::HostedEffect& effect, int controller, int value) {
        vst2host::MidiEventList list;
        list.add_cc(0, 0, controller, value);
        effect.send_midi(list);
    }
};

TEST_F(EditorLearnTest, LearnFromTheKnobsMenuThenSaveAndAutoloadInANewInstance) {
    const std::filesystem::path config = FELINADE_GUI_WORK_DIR;
    std::filesystem::remove_all(config / "Quarnix" / "Felinade" / "Autoload");
    open_editor(face_width, face_height);
    ASSERT_TRUE(idle_until([&] { return screen_shows_face(); }));
    const widgetry::Point anchor = bof_knob().anchor;
    const float before = plugin->get_parameter(bof);

    // Right-click the knob, choose "Learn MIDI Controller" (the first row): the knob's frame
    // blinks, and the right-click did not turn the knob.
    choose_from_menu(anchor, 0);
    EXPECT_TRUE(idle_until([&] { return frame_is_lit(anchor); })) << "no blinking frame";
    EXPECT_EQ(plugin->get_parameter(bof), before);

    // Controller 7 through the host's event stream binds and already moves Bof.
    send_cc(*plugin, 7, 127);
    EXPECT_FLOAT_EQ(plugin->get_parameter(bof), 16256.0f / 16383.0f);
    // A click on the face ends learning (autobind is on by default); the knob shows the value.
    display->move_to(200, 40);
    display->button(Button1, true);
    display->button(Button1, false);
    EXPECT_TRUE(idle_until([&] { return face_above_status_line_matches(); }))
        << "the face does not show the learned value";
    send_cc(*plugin, 7, 0);
    EXPECT_EQ(plugin->get_parameter(bof), 0.0f);

    // "Save Configuration" from the face's menu writes the file and names it for autoload.
    choose_from_menu({200, 40}, save_row_top);
    const std::filesystem::path file = config / "Quarnix" / "Felinade" / "Felinade.conf";
    ASSERT_TRUE(idle_until([&] { return std::filesystem::exists(file); })) << file;
    std::ostringstream text;
    text << std::ifstream(file).rdbuf();
    EXPECT_NE(text.str().find("id_1 = cc_7"), std::string::npos) << text.str();

    // A new instance autoloads it: controller 7 moves Bof there too.
    auto created = vst2host::HostedEffect::create(*library);
    ASSERT_NE(created.effect, nullptr);
    created.effect->open();
    send_cc(*created.effect, 7, 127);
    EXPECT_FLOAT_EQ(created.effect->get_parameter(bof), 16256.0f / 16383.0f);
    created.effect.reset();
    // Later programs and tests start without the autoload.
    std::filesystem::remove_all(config / "Quarnix" / "Felinade" / "Autoload");
}

} // namespace
} // namespace felinade_gui_test
