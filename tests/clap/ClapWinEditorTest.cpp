// Felinade.clap's editor under Wine, embedded as a CLAP host embeds it on Windows: a child of
// the host's "win32" window, running in the host's message loop, its switch clicked with the
// change reaching the host as one gesture that the host's timer ends.
#include "tests/clap/ClapTestHost.h"
#include "tests/e2e/ModuleFixture.h"

#include <chrono>
#include <string>

#include <windows.h>

namespace {

using Clock = std::chrono::steady_clock;
namespace clap = plugkit::clap;

constexpr const char* host_window_class = "FelinadeClapTestHostWindow";

// The function-local static opens the file at first use and keeps it open until the program ends,
// so the tests share one initialised entry. A failed load surfaces in SetUp through is_ready.
const clap_test::ClapFile& use_file() {
    static const clap_test::ClapFile file(FELINADE_CLAP_FILE);
    return file;
}

// Clipping children keeps the parent's own painting off the embedded editor. DefWindowProcA
// answers the messages, so the window has no behaviour of its own.
HWND create_host_window() {
    WNDCLASSA window_class{};
    window_class.lpfnWndProc = &DefWindowProcA;
    window_class.hInstance = GetModuleHandleA(nullptr);
    window_class.lpszClassName = host_window_class;
    RegisterClassA(&window_class); // fails harmlessly when already registered
    return CreateWindowExA(0, host_window_class, "Felinade CLAP test host",
                           WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 640, 480,
                           nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
}

class ClapWinEditorTest : public e2e::ModuleTest {
protected:
    void SetUp() override {
        ModuleTest::SetUp();
        ASSERT_TRUE(use_file().is_ready()) << use_file().get_error();
        plugin = std::make_unique<clap_test::ClapInstance>(use_file(), host);
        ASSERT_TRUE(plugin->is_valid());
        gui = plugin->find<clap::PluginGui>(clap::ext_gui);
        ASSERT_NE(gui, nullptr);
        parent = create_host_window();
        ASSERT_NE(parent, nullptr);
    }

    // The plug-in goes first, because destroying the parent would also destroy an editor window
    // still embedded in it. GoogleTest calls TearDown after a failed SetUp too, hence the null
    // check.
    void TearDown() override {
        plugin.reset();
        if (parent != nullptr) {
            DestroyWindow(parent);
        }
    }

    // The host's main loop: its messages, its timers; events the plug-in pushes through flush.
    template <class Done>
    bool run_host_until(Done done, std::chrono::milliseconds limit) {
        const clap::Plugin* p = plugin->use_plugin();
        const auto* timer = plugin->find<clap::PluginTimerSupport>(clap::ext_timer_support);
        const auto deadline = Clock::now() + limit;
        while (true) {
            MSG message;
            while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
                TranslateMessage(&message);
                DispatchMessageA(&message);
            }
            // Iterates over a copy, because a timer callback may register or unregister timers and
            // so change the host's list. Each pass fires every timer, whatever its period.
            for (const auto& t : std::vector<clap_test::TestHost::Timer>(host.timers)) {
                timer->on_timer(p, t.id);
            }
            plugin->flush();
            for (auto& event : plugin->take_out_events()) {
                out_events.push_back(event);
            }
            // Checked before the deadline, so there is at least one full pass and a condition met
            // in the last pass still counts.
            if (done()) {
                return true;
            }
            if (Clock::now() > deadline) {
                return false;
            }
            Sleep(5);
        }
    }

    clap_test::TestHost host;
    std::unique_ptr<clap_test::ClapInstance> plugin;
    const clap::PluginGui* gui = nullptr;
    HWND parent = nullptr;
    std::vector<clap_test::OutEvent> out_events;
};

TEST_F(ClapWinEditorTest, EmbedsInTheHostsWindowAndAClickIsOneGesture) {
    const clap::Plugin* p = plugin->use_plugin();
    EXPECT_TRUE(gui->is_api_supported(p, "win32", false));
    EXPECT_FALSE(gui->is_api_supported(p, "x11", false));
    ASSERT_TRUE(gui->create(p, "win32", false));
    clap::Window window{};
    window.api = clap::window_api_win32;
    window.win32 = parent;
    ASSERT_TRUE(gui->set_parent(p, &window));
    ASSERT_TRUE(gui->show(p));
    EXPECT_TRUE(host.fds.empty()) << "no descriptors on Windows";
    // The parent had no children before, so its first child is the editor.
    const HWND editor = GetWindow(parent, GW_CHILD);
    ASSERT_NE(editor, nullptr);
    char name[256] = {};
    GetClassNameA(editor, name, sizeof(name));
    // rfind from position 0 is a prefix test; the rest of the class name is free.
    EXPECT_EQ(std::string(name).rfind("QuarnixAudioPlugin", 0), 0u) << name;
    RECT client{};
    GetClientRect(editor, &client);
    // A client rectangle starts at 0, 0, so right and bottom are the width and height.
    EXPECT_EQ(client.right, e2e::editor_width);
    EXPECT_EQ(client.bottom, e2e::editor_height);
    // The condition is never met, so the loop runs its full 200 ms before the click. Events pushed
    // meanwhile are kept too, so the count of three below also shows that opening the editor sent
    // none.
    run_host_until([] { return false; }, std::chrono::milliseconds(200));

    // For a window of the same thread, SendMessage runs the window procedure before it returns, so
    // press and release are handled in order without the message queue.
    SendMessageA(editor, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(e2e::switch_x, e2e::switch_y));
    SendMessageA(editor, WM_LBUTTONUP, 0, MAKELPARAM(e2e::switch_x, e2e::switch_y));
    const auto ended = [&] {
        return !out_events.empty() && out_events.back().type == clap::event_type::param_gesture_end;
    };
    ASSERT_TRUE(run_host_until(ended, std::chrono::seconds(5))) << "no gesture end";
    ASSERT_EQ(out_events.size(), 3u);
    EXPECT_EQ(out_events[0].type, clap::event_type::param_gesture_begin);
    EXPECT_EQ(out_events[1].type, clap::event_type::param_value);
    EXPECT_EQ(out_events[1].value, 1.0);
    for (const auto& event : out_events) {
        EXPECT_EQ(event.param_id, static_cast<clap::Id>(e2e::nuclear_power));
    }
    // Asks the plug-in itself, so the click must have changed its parameter and not just sent
    // events to the host.
    EXPECT_EQ(plugin->param_value(e2e::nuclear_power), 1.0);

    // The plug-in must remove its window and its timers here, while the parent still exists;
    // otherwise TearDown would hide a window left behind.
    gui->destroy(p);
    EXPECT_FALSE(IsWindow(editor));
    EXPECT_TRUE(host.timers.empty());
}

} // namespace
