// The VST 3 editor under Wine: the view attached to a host's HWND, its child window of the
// face's size, a drag on the Bof knob as one gesture on the component handler (ended by the
// view's timer on the host's message loop), and attach and remove cycles. Pointer input is
// sent straight to the editor's window; pump_messages plays the host's message loop.
#include "tests/e2e/ModuleFixture.h"
#include "tests/vst3/Vst3HostedPlugin.h"
#include "tests/win/MessagePump.h"

#include <algorithm>
#include <chrono>
#include <sstream>

#include <windows.h>

namespace {

using namespace vst3test; // NOLINT(google-build-using-namespace)
using Clock = std::chrono::steady_clock;
using e2e::pump_messages;

constexpr int face_width = 512;
constexpr int face_height = 384;
constexpr ParamId bof = 1;
// The centre of the Bof knob on the face.
constexpr int bof_x = 294;
constexpr int bof_y = 226;
constexpr const char* host_window_class = "FelinadeVst3TestHostWindow";

HWND create_host_window() {
    WNDCLASSA window_class{};
    window_class.lpfnWndProc = &DefWindowProcA;
    window_class.hInstance = GetModuleHandleA(nullptr);
    window_class.lpszClassName = host_window_class;
    RegisterClassA(&window_class); // fails harmlessly when already registered
    return CreateWindowExA(0, host_window_class, "Felinade VST 3 test host",
                           WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 640, 480,
                           nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
}

class Vst3EditorWinTest : public e2e::ModuleTest {
protected:
    void SetUp() override {
        e2e::ModuleTest::SetUp();
        library = std::make_unique<Vst3Library>(FELINADE_VST3_BUNDLE);
        plugin = std::make_unique<Vst3HostedPlugin>(*library);
        ASSERT_EQ(plugin->start(44100.0, 256), result::ok);
        view = plugin->use_controller().create_view(editor_view_name);
        ASSERT_NE(view, nullptr);
        host = create_host_window();
        ASSERT_NE(host, nullptr);
    }
    void TearDown() override {
        if (view != nullptr) {
            view->removed();
            view->release();
        }
        plugin.reset();
        library.reset();
        if (host != nullptr) {
            DestroyWindow(host);
        }
    }
    int count(const std::string& what) const {
        const auto& entries = plugin->use_handler().entries;
        return static_cast<int>(std::count_if(entries.begin(), entries.end(), [&](const auto& e) {
            std::istringstream words(e);
            std::string kind;
            ParamId id = 0;
            words >> kind >> id;
            return kind == what && id == bof;
        }));
    }

    std::unique_ptr<Vst3Library> library;
    std::unique_ptr<Vst3HostedPlugin> plugin;
    PlugViewInterface* view = nullptr;
    HWND host = nullptr;
};

TEST_F(Vst3EditorWinTest, TheFaceInTheHostsWindowAndEveryGestureOfADragCloses) {
    EXPECT_EQ(view->is_platform_type_supported(view_type_hwnd), result::ok);
    EXPECT_EQ(view->is_platform_type_supported(view_type_x11), result::no);
    ViewRect size{};
    ASSERT_EQ(view->get_size(&size), result::ok);
    EXPECT_EQ(size.right, face_width);
    EXPECT_EQ(size.bottom, face_height);
    ASSERT_EQ(view->attached(host, view_type_hwnd), result::ok);
    pump_messages(std::chrono::milliseconds(100));
    HWND editor = GetWindow(host, GW_CHILD);
    ASSERT_NE(editor, nullptr);
    RECT client{};
    GetClientRect(editor, &client);
    EXPECT_EQ(client.right, face_width);
    EXPECT_EQ(client.bottom, face_height);

    const double before = plugin->use_controller().get_param_normalized(bof);
    SendMessageA(editor, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(bof_x, bof_y));
    // Under Wine a second, short gesture sometimes follows the drag's own (about one run in
    // three); every gesture must still be closed. The one-gesture rule itself is checked on
    // X11 by the VST 3 editor test.
    for (int step = 1; step <= 10; ++step) {
        SendMessageA(editor, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(bof_x, bof_y - 6 * step));
        pump_messages(std::chrono::milliseconds(10));
    }
    SendMessageA(editor, WM_LBUTTONUP, 0, MAKELPARAM(bof_x, bof_y - 60));
    const auto deadline = Clock::now() + std::chrono::seconds(5);
    while ((count("end") == 0 || count("end") < count("begin")) && Clock::now() < deadline) {
        pump_messages(std::chrono::milliseconds(20));
    }
    EXPECT_GE(count("begin"), 1);
    EXPECT_EQ(count("end"), count("begin"));
    EXPECT_GE(count("perform"), 2);
    EXPECT_GT(plugin->use_controller().get_param_normalized(bof), before);

    ASSERT_EQ(view->removed(), result::ok);
    EXPECT_EQ(GetWindow(host, GW_CHILD), nullptr);
    for (int cycle = 0; cycle < 10; ++cycle) {
        ASSERT_EQ(view->attached(host, view_type_hwnd), result::ok) << "cycle " << cycle;
        pump_messages(std::chrono::milliseconds(5));
        ASSERT_EQ(view->removed(), result::ok);
    }
    EXPECT_EQ(GetWindow(host, GW_CHILD), nullptr);
}

} // namespace
