// The Win32 window's text entry and the native pop-up menu built from a menu model.
#include "widgetry/menus/MenuDelimiter.h"
#include "widgetry/menus/MenuItem.h"
#include "widgetry/menus/MenuList.h"
#include "widgetry/messages/MessageHandlerInterface.h"
#include "widgetry/messages/TextInputFinished.h"
#include "widgetry/messages/TextInputRequest.h"
#include "widgetry/win32/MenuWin32.h"
#include "widgetry/win32/TextLineEditorWin32.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include <windows.h>

namespace {

using widgetry::Rect;

constexpr const char* parent_class = "FelinadeTextEntryTestWindow";
// The character codes that WM_CHAR carries for Enter and Escape.
constexpr WPARAM key_enter = 13;
constexpr WPARAM key_escape = 27;

// Records the TextInputFinished it hears.
class FinishedLog final : public widgetry::MessageHandlerInterface {
public:
    // Other messages are ignored, and the answer is 0 either way.
    int process_message(widgetry::MessageInterface& message) override {
        if (auto* finished = dynamic_cast<widgetry::TextInputFinished*>(&message)) {
            text = finished->text;
            accepted = finished->accepted;
            ++count;
        }
        return 0;
    }

    std::string text;
    // Empty until a message is heard, so a missing message cannot pass for a refusal.
    std::optional<bool> accepted;
    int count = 0;
};

class TextLineEditorWin32Test : public ::testing::Test {
protected:
    void SetUp() override {
        WNDCLASSA window_class{};
        window_class.lpfnWndProc = &DefWindowProcA;
        window_class.hInstance = GetModuleHandleA(nullptr);
        window_class.lpszClassName = parent_class;
        // The result is not checked: the class stays registered after the first test, so later
        // registrations fail while the window can still be created from it.
        RegisterClassA(&window_class);
        parent = CreateWindowExA(0, parent_class, "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300,
                                 200, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
        ASSERT_NE(parent, nullptr);
        editor.attach(parent);
    }
    void TearDown() override {
        // Destroying a window also destroys its children, so the editor lets go of the parent
        // first.
        editor.detach();
        DestroyWindow(parent);
    }

    std::string shown_text() const {
        char text[256] = {};
        GetWindowTextA(editor.get_native_window(), text, sizeof(text));
        return text;
    }

    HWND parent = nullptr;
    widgetry::TextLineEditorWin32 editor;
    FinishedLog log;
};

TEST_F(TextLineEditorWin32Test, EnterAcceptsAndEscapeRefusesTheTypedText) {
    const struct {
        WPARAM key;
        bool accepted;
    } cases[] = {{key_enter, true}, {key_escape, false}};
    for (const auto& c : cases) {
        // Resets the log in place, so the count of 1 below belongs to this case alone.
        log = FinishedLog();
        ASSERT_EQ(editor.start(widgetry::TextInputRequest(log, "97", Rect(10, 20, 90, 40))), 0);
        ASSERT_TRUE(editor.is_open());
        // Kept because the check after closing needs the old handle to show that the window itself
        // is gone, not just that the editor calls itself closed.
        const HWND edit = editor.get_native_window();
        EXPECT_EQ(GetFocus(), edit);
        EXPECT_EQ(shown_text(), "97");
        // The initial text is selected: typing replaces it.
        SendMessageA(edit, WM_CHAR, '1', 0);
        SendMessageA(edit, WM_CHAR, '2', 0);
        // A message sent to a window of the same thread is handled before SendMessageA returns, so
        // the results can be checked at once without a message loop.
        SendMessageA(edit, WM_CHAR, c.key, 0);
        EXPECT_FALSE(editor.is_open());
        EXPECT_FALSE(IsWindow(edit));
        EXPECT_EQ(log.count, 1);
        // Escape hands over the typed text too; only `accepted` tells the two endings apart.
        EXPECT_EQ(log.text, "12");
        EXPECT_EQ(log.accepted, c.accepted);
    }
}

TEST_F(TextLineEditorWin32Test, StopAcceptsOnceAndDetachTellsNobody) {
    ASSERT_EQ(editor.start(widgetry::TextInputRequest(log, "abc", Rect(0, 0, 80, 20))), 0);
    // A second start is refused while an entry is open and leaves the first untouched: stop then
    // delivers "abc", not "x".
    EXPECT_EQ(editor.start(widgetry::TextInputRequest(log, "x", Rect(0, 0, 80, 20))), -1);
    EXPECT_EQ(editor.stop(), 0);
    // With nothing open, stop fails and sends no second message.
    EXPECT_EQ(editor.stop(), -1);
    EXPECT_EQ(log.count, 1);
    EXPECT_EQ(log.text, "abc");
    EXPECT_EQ(log.accepted, true);

    // An editor that was stopped can be started again. Detaching closes this entry silently, so
    // the count stays at 1 and "def" is never reported.
    ASSERT_EQ(editor.start(widgetry::TextInputRequest(log, "def", Rect(0, 0, 80, 20))), 0);
    editor.detach();
    EXPECT_FALSE(editor.is_open());
    EXPECT_EQ(log.count, 1);
}

// Looks the item up by position, since separators and submenus have no command id to go by. A text
// over 255 characters would be cut.
std::string item_text(HMENU menu, int position) {
    char text[256] = {};
    GetMenuStringA(menu, static_cast<UINT>(position), text, sizeof(text), MF_BYPOSITION);
    return text;
}

TEST(MenuWin32Test, NativeMenuHoldsTheShownNodesWithTheirStates) {
    widgetry::MenuItem plain("Plain");
    widgetry::MenuItem disabled("Disabled");
    disabled.set_disabled(true);
    widgetry::MenuItem checked("Checked");
    checked.set_checked(true);
    widgetry::MenuItem hidden("Hidden");
    hidden.set_shown(false);
    // A delimiter without a text becomes a native separator; one with a text becomes a grayed item
    // that serves as a heading.
    widgetry::MenuDelimiter separator;
    widgetry::MenuDelimiter heading("MIDI");
    widgetry::MenuList sub("Sub");
    widgetry::MenuItem inner("Inner");
    sub.add(inner);
    widgetry::MenuList root;
    for (widgetry::MenuNodeInterface* node : std::initializer_list<widgetry::MenuNodeInterface*>{
             &plain, &disabled, &checked, &hidden, &separator, &heading, &sub}) {
        root.add(*node);
    }

    const HMENU menu = widgetry::MenuWin32::build(root);
    ASSERT_NE(menu, nullptr);
    // Seven nodes were added and the hidden one is left out, not grayed. The nodes after it move
    // up, which puts the separator at 3, the heading at 4 and the submenu at 5.
    ASSERT_EQ(GetMenuItemCount(menu), 6);
    EXPECT_EQ(item_text(menu, 0), "Plain");
    // Native ids are command ids shifted by a fixed offset, so code that receives a native id must
    // subtract it to find the item.
    EXPECT_EQ(GetMenuItemID(menu, 0),
              static_cast<UINT>(plain.get_command_id()) + widgetry::MenuWin32::native_id_offset);
    EXPECT_NE(GetMenuState(menu, 1, MF_BYPOSITION) & MF_GRAYED, 0u);
    EXPECT_NE(GetMenuState(menu, 2, MF_BYPOSITION) & MF_CHECKED, 0u);
    EXPECT_NE(GetMenuState(menu, 3, MF_BYPOSITION) & MF_SEPARATOR, 0u);
    // Compared with the node's own display text, not the "MIDI" it was built with, so the test
    // does not depend on how a heading is decorated.
    EXPECT_EQ(item_text(menu, 4), heading.get_display_text());
    EXPECT_NE(GetMenuState(menu, 4, MF_BYPOSITION) & MF_GRAYED, 0u);
    EXPECT_EQ(item_text(menu, 5), "Sub");
    const HMENU submenu = GetSubMenu(menu, 5);
    ASSERT_NE(submenu, nullptr);
    EXPECT_EQ(item_text(submenu, 0), "Inner");
    // Destroys the submenu along with the menu, so `submenu` needs no call of its own.
    DestroyMenu(menu);
}

} // namespace
