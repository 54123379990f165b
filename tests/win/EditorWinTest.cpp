// The Windows editor under Wine: its window in the host's, the face it paints, and a knob
// dragged with the pointer. Runs with a display or with Wine's null graphics driver.
#include "felinade/tools/face/FaceRenderer.h"
#include "sys/win32/ModuleInstance.h"
#include "tests/e2e/ModuleFixture.h"
#include "tests/e2e/x11/TestDisplay.h"
#include "tests/win/RegistryFixture.h"
#include "widgetry/HeadlessWindow.h"

#include <chrono>
#include <string>
#include <vector>

#include <windows.h>

namespace e2e {
namespace {

using plugkit::vst2::EffOp;
using plugkit::vst2::HostOp;
using Clock = std::chrono::steady_clock;

constexpr int editor_width = 512;
constexpr int editor_height = 384;
constexpr int bof = 1;
// The centre of the Bof knob on the face.
constexpr int bof_x = 294;
constexpr int bof_y = 226;
constexpr int drag_steps = 10;
constexpr int drag_step_pixels = 6;
constexpr auto settle_time = std::chrono::milliseconds(300);
constexpr std::uint32_t rgb_mask = 0x00FFFFFF;

// Runs this thread's message loop for a while, as a host's user-interface thread does.
void pump_messages(std::chrono::milliseconds duration) {
    const auto end = Clock::now() + duration;
    while (Clock::now() < end) {
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
        Sleep(1);
    }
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
        plugin = make_plugin();
        ASSERT_NE(plugin, nullptr);
        ASSERT_TRUE(display.is_open()) << display.get_problem();
        parent = reinterpret_cast<HWND>(
            static_cast<std::uintptr_t>(display.create_parent(editor_width, editor_height)));
        ASSERT_NE(parent, nullptr);
        ASSERT_EQ(plugin->dispatch(EffOp::edit_open, 0, 0, parent), 1);
        editor_open = true;
        editor = GetWindow(parent, GW_CHILD);
        ASSERT_NE(editor, nullptr);
        pump_messages(settle_time);
        plugin->clear_calls();
    }

    void TearDown() override {
        if (editor_open) {
            plugin->dispatch(EffOp::edit_close);
        }
        plugin.reset();
        if (parent != nullptr) {
            DestroyWindow(parent);
        }
    }

    TestDisplay display;
    std::unique_ptr<vst2host::HostedEffect> plugin;
    HWND parent = nullptr;
    HWND editor = nullptr;
    bool editor_open = false;
};

TEST_F(EditorWinTest, EditorIsAChildOfTheHostsWindowOfItsOwnClassAndGoesWithClose) {
    EXPECT_EQ(class_name_of(editor).rfind("QuarnixAudioPlugin", 0), 0u) << class_name_of(editor);
    EXPECT_EQ(title_of(editor), "Quarnix Audio Plug-in");
    RECT client{};
    GetClientRect(editor, &client);
    EXPECT_EQ(client.right, editor_width);
    EXPECT_EQ(client.bottom, editor_height);

    plugin->dispatch(EffOp::edit_close);
    editor_open = false;
    EXPECT_FALSE(IsWindow(editor));
    // Opened again, it shows again.
    ASSERT_EQ(plugin->dispatch(EffOp::edit_open, 0, 0, parent), 1);
    editor_open = true;
    EXPECT_NE(GetWindow(parent, GW_CHILD), nullptr);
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
    EXPECT_EQ(plugin->count_calls(HostOp::begin_edit), 1u);
    EXPECT_GT(plugin->count_calls(HostOp::automate), 0u);
    // The pointer is shown again and free once the button is up.
    EXPECT_NE(GetCapture(), editor);
    CURSORINFO cursor{};
    cursor.cbSize = sizeof(cursor);
    GetCursorInfo(&cursor);
    EXPECT_NE(cursor.flags & CURSOR_SHOWING, 0u);
}

} // namespace
} // namespace e2e
