// The Windows editor under Wine: its window in the host's, of its own size whatever the
// host's window does, the face it paints, a click on the switch with the host gesture it opens
// and the worker ends, and a knob dragged with the pointer. Runs with a display or with Wine's
// null graphics driver. Pointer input is sent straight to the editor's window (a window of the
// calling thread handles a sent message at once); pump_messages plays the host's message loop.
#include "felinade/tools/face/FaceRenderer.h"
#include "sys/win32/ModuleInstance.h"
#include "tests/e2e/ModuleFixture.h"
#include "tests/win/MessagePump.h"
#include "tests/win/RegistryFixture.h"
#include "widgetry/window/HeadlessWindow.h"

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include <windows.h>

namespace e2e {
namespace {

using plugkit::vst2::EffOp;
using plugkit::vst2::HostOp;
using Clock = std::chrono::steady_clock;

constexpr int bof = 1;
constexpr auto gesture_hold = std::chrono::milliseconds(400);
constexpr auto gesture_deadline = std::chrono::seconds(5);
constexpr const char* host_window_class = "FelinadeTestHostWindow";
// The centre of the Bof knob on the face.
constexpr int bof_x = 294;
constexpr int bof_y = 226;
constexpr int drag_steps = 10;
constexpr int drag_step_pixels = 6;
constexpr auto settle_time = std::chrono::milliseconds(300);
constexpr std::uint32_t rgb_mask = 0x00FFFFFF;

// Pumps messages until done() or the deadline; false at the deadline.
template <class Done>
bool pump_until(Done done, std::chrono::milliseconds limit) {
    const auto deadline = Clock::now() + limit;
    while (!done()) {
        if (Clock::now() > deadline) {
            return false;
        }
        pump_messages(std::chrono::milliseconds(10));
    }
    return true;
}

constexpr DWORD host_window_style = WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_CLIPCHILDREN;

// The outer size of a host window whose client area has this size.
SIZE host_frame_size(int width, int height) {
    RECT frame{0, 0, width, height};
    AdjustWindowRect(&frame, host_window_style, FALSE);
    return {frame.right - frame.left, frame.bottom - frame.top};
}

// A visible top-level window of the test program whose client area has this size: the
// stand-in for a host's window.
HWND create_host_window(int width, int height) {
    WNDCLASSA window_class{};
    window_class.lpfnWndProc = &DefWindowProcA;
    window_class.hInstance = GetModuleHandleA(nullptr);
    window_class.lpszClassName = host_window_class;
    RegisterClassA(&window_class); // fails harmlessly when already registered
    const SIZE frame = host_frame_size(width, height);
    return CreateWindowExA(0, host_window_class, "Felinade test host", host_window_style, 0, 0,
                           frame.cx, frame.cy, nullptr, nullptr, GetModuleHandleA(nullptr),
                           nullptr);
}

void resize_host_window(HWND window, int width, int height) {
    const SIZE frame = host_frame_size(width, height);
    SetWindowPos(window, nullptr, 0, 0, frame.cx, frame.cy,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

SIZE client_size_of(HWND window) {
    RECT client{};
    GetClientRect(window, &client);
    return {client.right, client.bottom};
}

void click(HWND window, int x, int y) {
    SendMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    SendMessageA(window, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
}

std::string class_name_of(HWND window) {
    char name[256] = {};
    GetClassNameA(window, name, sizeof(name));
    return name;
}

std::string title_of(HWND window) {
    char title[256] = {};
    GetWindowTextA(window, title, sizeof(title));
    return title;
}

// The window's pixels as 0x00RRGGBB, read back through its device context.
std::vector<std::uint32_t> read_pixels(HWND window, int width, int height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    const HDC window_dc = GetDC(window);
    const HDC memory_dc = CreateCompatibleDC(window_dc);
    const HBITMAP section = CreateDIBSection(window_dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    const HGDIOBJ previous = SelectObject(memory_dc, section);
    BitBlt(memory_dc, 0, 0, width, height, window_dc, 0, 0, SRCCOPY);
    GdiFlush();
    const auto* first = static_cast<const std::uint32_t*>(bits);
    std::vector<std::uint32_t> pixels(first, first + static_cast<std::size_t>(width) * height);
    SelectObject(memory_dc, previous);
    DeleteObject(section);
    DeleteDC(memory_dc);
    ReleaseDC(window, window_dc);
    for (auto& p : pixels) {
        p &= rgb_mask;
    }
    return pixels;
}

class EditorWinTest : public ModuleTest {
protected:
    void SetUp() override {
        ModuleTest::SetUp();
        parent = create_host_window(editor_width, editor_height);
        ASSERT_NE(parent, nullptr);
        open_editor({});
    }

    void TearDown() override {
        close_editor();
        plugin.reset();
        if (parent != nullptr) {
            DestroyWindow(parent);
        }
    }

    // A plug-in for this host with its editor open in the host window, settled.
    void open_editor(vst2host::HostConfig config) {
        close_editor();
        plugin = make_plugin(std::move(config));
        ASSERT_NE(plugin, nullptr);
        ASSERT_EQ(plugin->dispatch(EffOp::edit_open, 0, 0, parent), 1);
        editor_open = true;
        editor = GetWindow(parent, GW_CHILD);
        ASSERT_NE(editor, nullptr);
        pump_messages(settle_time);
        plugin->clear_calls();
    }

    void close_editor() {
        if (editor_open) {
            plugin->dispatch(EffOp::edit_close);
            editor_open = false;
        }
    }

    std::unique_ptr<vst2host::HostedEffect> plugin;
    HWND parent = nullptr;
    HWND editor = nullptr;
    bool editor_open = false;
};

TEST_F(EditorWinTest, EditorIsAChildOfTheHostsWindowOfItsOwnClassAndGoesWithClose) {
    EXPECT_EQ(class_name_of(editor).rfind("QuarnixAudioPlugin", 0), 0u) << class_name_of(editor);
    EXPECT_EQ(title_of(editor), "Quarnix Audio Plug-in");
    const SIZE size = client_size_of(editor);
    EXPECT_EQ(size.cx, editor_width);
    EXPECT_EQ(size.cy, editor_height);

    plugin->dispatch(EffOp::edit_close);
    editor_open = false;
    EXPECT_FALSE(IsWindow(editor));
    // Opened again, it shows again.
    ASSERT_EQ(plugin->dispatch(EffOp::edit_open, 0, 0, parent), 1);
    editor_open = true;
    EXPECT_NE(GetWindow(parent, GW_CHILD), nullptr);
}

// The editor keeps its size in a host window of any size: a smaller one clips it.
TEST_F(EditorWinTest, HostWindowOfAnotherSizeLeavesTheEditorItsSize) {
    for (const SIZE host :
         {SIZE{300, 200}, SIZE{700, 500}, SIZE{editor_width, editor_height + 6}}) {
        resize_host_window(parent, host.cx, host.cy);
        pump_messages(std::chrono::milliseconds(20));
        const SIZE size = client_size_of(editor);
        EXPECT_EQ(size.cx, editor_width) << "host " << host.cx << "x" << host.cy;
        EXPECT_EQ(size.cy, editor_height) << "host " << host.cx << "x" << host.cy;
    }
}

// A host that fits its window to the plug-in's, as some do: whenever it sees the editor's
// size change (and once when it appears), it makes its own window the editor's size plus a
// margin. The editor must not answer by growing, or the two grow each other without end.
TEST_F(EditorWinTest, HostThatFitsItsWindowToTheEditorSettlesAtOnce) {
    constexpr int host_margin = 6;
    SIZE seen{0, 0};
    int host_resizes = 0;
    const auto end = Clock::now() + std::chrono::seconds(2);
    while (Clock::now() < end && host_resizes < 50) {
        const SIZE size = client_size_of(editor);
        if (size.cx != seen.cx || size.cy != seen.cy) {
            seen = size;
            resize_host_window(parent, size.cx, size.cy + host_margin);
            ++host_resizes;
        }
        pump_messages(std::chrono::milliseconds(5));
    }
    const SIZE size = client_size_of(editor);
    EXPECT_EQ(size.cx, editor_width);
    EXPECT_EQ(size.cy, editor_height);
    EXPECT_EQ(client_size_of(parent).cy, editor_height + host_margin) << "the host fitted";
    EXPECT_LE(host_resizes, 2);
}

TEST_F(EditorWinTest, WindowShowsTheFaceAsTheHeadlessRendering) {
    // The pictures come from the module, as the editor's own do.
    sys::set_module_instance(GetModuleHandleA("Felinade_vst2win.dll"));
    felinade::face::FaceRenderer renderer;
    for (int i = 0; i < plugin->get_nbr_params(); ++i) {
        renderer.set_value(i, 0.0f);
    }
    const widgetry::HeadlessWindow& face = renderer.paint();
    sys::set_module_instance(nullptr);
    ASSERT_EQ(face.get_framebuffer_size().x, editor_width);
    ASSERT_EQ(face.get_framebuffer_size().y, editor_height);

    InvalidateRect(editor, nullptr, FALSE);
    pump_messages(settle_time);
    const std::vector<std::uint32_t> shown = read_pixels(editor, editor_width, editor_height);
    std::size_t differing = 0;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        differing += shown[i] != (face.get_framebuffer()[i] & rgb_mask) ? 1 : 0;
    }
    EXPECT_EQ(differing, 0u) << "of " << shown.size() << " pixels";
}

TEST_F(EditorWinTest, ClickOnTheSwitchOpensAGestureThatTheWorkerEndsHalfASecondLater) {
    click(editor, switch_x, switch_y);
    const auto clicked = Clock::now();
    EXPECT_FLOAT_EQ(plugin->get_parameter(nuclear_power), 1.0f);
    const auto begin = first_call(*plugin, HostOp::begin_edit);
    ASSERT_TRUE(begin.has_value());
    EXPECT_EQ(begin->index, nuclear_power);
    const auto automate = first_call(*plugin, HostOp::automate);
    ASSERT_TRUE(automate.has_value());
    EXPECT_EQ(automate->index, nuclear_power);
    EXPECT_FLOAT_EQ(automate->opt, 1.0f);

    ASSERT_TRUE(
        pump_until([&] { return plugin->count_calls(HostOp::end_edit) > 0; }, gesture_deadline));
    EXPECT_GE(Clock::now() - clicked, gesture_hold);
    const auto end = first_call(*plugin, HostOp::end_edit);
    EXPECT_EQ(end->index, nuclear_power);
    EXPECT_FALSE(end->on_owner_thread) << "the gesture should end from the worker thread";
    EXPECT_EQ(plugin->count_calls(HostOp::begin_edit), 1u);
}

TEST_F(EditorWinTest, UnderTheIdleCallHostTheGestureEndsAtItsIdleCall) {
    vst2host::HostConfig config;
    config.vendor = "ABLETON";
    config.product = "live";
    ASSERT_NO_FATAL_FAILURE(open_editor(config));
    click(editor, switch_x, switch_y);
    // Well past the half second, with only the message loop running: the gesture stays open.
    pump_messages(std::chrono::milliseconds(900));
    EXPECT_EQ(plugin->count_calls(HostOp::end_edit), 0u);
    plugin->dispatch(EffOp::idle);
    const auto end = first_call(*plugin, HostOp::end_edit);
    ASSERT_TRUE(end.has_value());
    EXPECT_EQ(end->index, nuclear_power);
    EXPECT_TRUE(end->on_owner_thread);
}

TEST_F(EditorWinTest, DraggingAKnobUpwardsRaisesItsParameterAndTellsTheHost) {
    // The knobs read their option at the module's first drag, which this is (no other test of
    // this program drags a knob): a value other than 0 or 1 is written back as "0".
    ASSERT_TRUE(wintest::write_registry_text("Quarnix", "MouseCompatibility", "2"));
    POINT screen{bof_x, bof_y};
    ClientToScreen(editor, &screen);
    SetCursorPos(screen.x, screen.y);
    SendMessageA(editor, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(bof_x, bof_y));
    for (int step = 1; step <= drag_steps; ++step) {
        const int y = bof_y - step * drag_step_pixels;
        SetCursorPos(screen.x, screen.y - step * drag_step_pixels);
        SendMessageA(editor, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(bof_x, y));
    }
    SendMessageA(editor, WM_LBUTTONUP, 0, MAKELPARAM(bof_x, bof_y - drag_steps * drag_step_pixels));
    pump_messages(settle_time);

    EXPECT_EQ(wintest::read_registry_text("Quarnix", "MouseCompatibility"), "0");
    EXPECT_GT(plugin->get_parameter(bof), 0.0f);
    // The knob eases towards the pointer's value, and may still send once the button is up and
    // its gesture has ended: every gesture and value is the knob's parameter.
    EXPECT_GE(plugin->count_calls(HostOp::begin_edit), 1u);
    EXPECT_GT(plugin->count_calls(HostOp::automate), 0u);
    for (const auto& call : plugin->get_calls()) {
        if (call.opcode == static_cast<std::int32_t>(HostOp::begin_edit) ||
            call.opcode == static_cast<std::int32_t>(HostOp::automate)) {
            EXPECT_EQ(call.index, bof);
        }
    }
    // The pointer is shown again and free once the button is up.
    EXPECT_NE(GetCapture(), editor);
    CURSORINFO cursor{};
    cursor.cbSize = sizeof(cursor);
    GetCursorInfo(&cursor);
    EXPECT_NE(cursor.flags & CURSOR_SHOWING, 0u);
}

// Keys that a thread timer posts while a pop-up menu's loop runs (the loop dispatches the
// timer), so that the loop reads them as a user's choice.
std::vector<WPARAM> menu_keys;
HWND menu_key_target = nullptr;

void CALLBACK post_menu_keys(HWND, UINT, UINT_PTR timer, DWORD) {
    KillTimer(nullptr, timer);
    for (const WPARAM key : menu_keys) {
        PostMessageA(menu_key_target, WM_KEYDOWN, key, 1);
        PostMessageA(menu_key_target, WM_KEYUP, key, static_cast<LPARAM>(0xC0000001u));
    }
}

// A right-click at (x, y), then the keys down_presses times VK_DOWN and VK_RETURN in the
// menu it opens.
void choose_from_context_menu(HWND editor, int x, int y, int down_presses) {
    menu_keys.assign(static_cast<std::size_t>(down_presses), VK_DOWN);
    menu_keys.push_back(VK_RETURN);
    menu_key_target = editor;
    SetTimer(nullptr, 0, 200, &post_menu_keys);
    SendMessageA(editor, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(x, y));
    SendMessageA(editor, WM_RBUTTONUP, 0, MAKELPARAM(x, y));
    pump_messages(settle_time);
}

void send_cc(vst2host::HostedEffect& plugin, int controller, int value) {
    vst2host::MidiEventList list;
    list.add_cc(0, 0, controller, value);
    plugin.send_midi(list);
}

TEST_F(EditorWinTest, LearnFromTheKnobsMenuThenSaveAndAutoloadInANewInstance) {
    const float before = plugin->get_parameter(bof);
    // The knob's menu: its first item is "Learn MIDI Controller".
    choose_from_context_menu(editor, bof_x, bof_y, 1);
    EXPECT_EQ(plugin->get_parameter(bof), before) << "the right-click turned the knob";
    send_cc(*plugin, 7, 127);
    EXPECT_FLOAT_EQ(plugin->get_parameter(bof), 16256.0f / 16383.0f);
    // A click on the face ends learning; controller 7 stays with Bof.
    click(editor, 200, 40);
    pump_messages(settle_time);
    send_cc(*plugin, 7, 0);
    EXPECT_EQ(plugin->get_parameter(bof), 0.0f);

    // The face's menu: the learn submenu, the two options, then "Save Configuration".
    choose_from_context_menu(editor, 200, 40, 4);
    const char* app_data = std::getenv("APPDATA");
    ASSERT_NE(app_data, nullptr);
    const std::string file = std::string(app_data) + "\\Quarnix\\Felinade\\Felinade.conf";
    ASSERT_TRUE(
        pump_until([&] { return GetFileAttributesA(file.c_str()) != INVALID_FILE_ATTRIBUTES; },
                   gesture_deadline))
        << file;
    EXPECT_EQ(wintest::read_registry_text("Quarnix\\Felinade\\Autoload", "LatestConfigFile"), file);

    const auto fresh = make_plugin();
    ASSERT_NE(fresh, nullptr);
    send_cc(*fresh, 7, 127);
    EXPECT_FLOAT_EQ(fresh->get_parameter(bof), 16256.0f / 16383.0f);
    DeleteFileA(file.c_str());
}

// A host that is aware of the screen's density, on a screen of 192 dpi (the Wine prefix of
// run-under-wine.sh --dpi 192): the editor asks for 1024 x 768 and shows the face drawn for that
// size. At a lower density (the plain Windows run) there is nothing to see: skipped.
TEST_F(EditorWinTest, AtAHighDensityTheEditorIsTheFaceAtTwiceTheSize) {
    SetProcessDPIAware();
    const HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
    ReleaseDC(nullptr, screen);
    if (dpi < 144) {
        GTEST_SKIP() << "the screen is at " << dpi << " dpi";
    }
    constexpr int scale = 2;
    // A host window without a frame at the screen's origin: all of the 1024 x 768 editor lies
    // on the 1024 x 768 screen, where its pixels can be read back.
    close_editor();
    DestroyWindow(parent);
    parent = CreateWindowExA(0, host_window_class, "Felinade test host",
                             WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, editor_width * scale,
                             editor_height * scale, nullptr, nullptr, GetModuleHandleA(nullptr),
                             nullptr);
    ASSERT_NE(parent, nullptr);
    plugin = make_plugin({});
    ASSERT_NE(plugin, nullptr);
    plugkit::vst2::EditorRect* rect = nullptr;
    ASSERT_EQ(plugin->dispatch(EffOp::edit_get_rect, 0, 0, &rect), 1);
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->right, editor_width * scale);
    EXPECT_EQ(rect->bottom, editor_height * scale);
    for (int i = 0; i < plugin->get_nbr_params(); ++i) {
        plugin->set_parameter(i, 0.0f);
    }
    ASSERT_EQ(plugin->dispatch(EffOp::edit_open, 0, 0, parent), 1);
    editor_open = true;
    editor = GetWindow(parent, GW_CHILD);
    ASSERT_NE(editor, nullptr);
    pump_messages(settle_time);
    const SIZE size = client_size_of(editor);
    EXPECT_EQ(size.cx, editor_width * scale);
    EXPECT_EQ(size.cy, editor_height * scale);

    sys::set_module_instance(GetModuleHandleA("Felinade_vst2win.dll"));
    felinade::face::FaceRenderer renderer(scale);
    for (int i = 0; i < plugin->get_nbr_params(); ++i) {
        renderer.set_value(i, 0.0f);
    }
    const widgetry::HeadlessWindow& face = renderer.paint();
    sys::set_module_instance(nullptr);
    InvalidateRect(editor, nullptr, FALSE);
    pump_messages(settle_time);
    const std::vector<std::uint32_t> shown =
        read_pixels(editor, editor_width * scale, editor_height * scale);
    std::size_t differing = 0;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        differing += shown[i] != (face.get_framebuffer()[i] & rgb_mask) ? 1 : 0;
    }
    EXPECT_EQ(differing, 0u) << "of " << shown.size() << " pixels";
}

} // namespace
} // namespace e2e
