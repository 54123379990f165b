/*
 * Runs a native edit control for one text entry and hands the result to the requester. start
 * creates the control and its font and puts edit_proc in front of the control's own procedure.
 * edit_proc turns Enter, Escape and a loss of focus into finish, which reads the text, tears
 * everything down through discard and only then sends TextInputFinished. The _finishing flag and
 * the early clearing of _edit keep the messages caused by that teardown from ending the entry
 * twice.
 */
#include "widgetry/win32/TextLineEditorWin32.h"

#include "widgetry/messages/TextInputFinished.h"
#include "widgetry/messages/TextInputRequest.h"

namespace widgetry {

namespace {

constexpr WPARAM key_enter = 13;
constexpr WPARAM key_escape = 27;
constexpr DWORD edit_style = WS_CHILD | WS_CLIPSIBLINGS | ES_CENTER | ES_AUTOHSCROLL;

} // namespace

TextLineEditorWin32::~TextLineEditorWin32() {
    discard();
}

void TextLineEditorWin32::detach() {
    discard();
    _parent = nullptr;
}

int TextLineEditorWin32::start(const TextInputRequest& request) {
    if (_parent == nullptr || is_open() || request.handler == nullptr) {
        return -1;
    }
    const Rect& area = request.area;
    const HINSTANCE instance =
        reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(_parent, GWLP_HINSTANCE));
    _edit = CreateWindowExA(0, "EDIT", "", edit_style, area.x0, area.y0, area.get_width(),
                            area.get_height(), _parent, nullptr, instance, nullptr);
    if (_edit == nullptr) {
        return -1;
    }
    // A negative height asks for the character height rather than the cell height.
    _font = CreateFontA(-area.get_height(), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                        DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                        DEFAULT_PITCH | FF_DONTCARE, nullptr);
    if (_font == nullptr) {
        discard();
        return -1;
    }
    _handler = request.handler;
    SendMessageA(_edit, WM_SETFONT, reinterpret_cast<WPARAM>(_font), FALSE);
    // Cut to what read_text can return, so an untouched initial text comes back as it was shown.
    const std::string initial = request.text.substr(0, max_text_bytes);
    SetWindowTextA(_edit, initial.c_str());
    // All selected, with the caret, and so the view, at the end: a long path shows its end.
    SendMessageA(_edit, EM_SETSEL, 0, -1);
    SendMessageA(_edit, EM_SCROLLCARET, 0, 0);
    // The object must be in the user data before the procedure is replaced, because edit_proc
    // finds both the object and the previous procedure through it.
    SetWindowLongPtrA(_edit, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    _previous_proc = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(
        _edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&TextLineEditorWin32::edit_proc)));
    ShowWindow(_edit, SW_SHOW);
    // The focus comes last, once edit_proc is in place to notice its loss. The window that had it
    // is kept for restore_focus.
    _previous_focus = SetFocus(_edit);
    return 0;
}

int TextLineEditorWin32::stop() {
    if (!is_open()) {
        return -1;
    }
    finish(true);
    return 0;
}

void TextLineEditorWin32::restore_focus() {
    if (_previous_focus != nullptr) {
        const HWND previous = _previous_focus;
        // Cleared before SetFocus, which sends messages before it returns: a nested call then
        // finds nothing left to restore.
        _previous_focus = nullptr;
        SetFocus(previous);
    }
}

std::string TextLineEditorWin32::read_text() const {
    // The extra byte holds the terminator. If the user types 2000 bytes, the first 1023 are
    // returned.
    char text[max_text_bytes + 1] = {};
    const int length = GetWindowTextA(_edit, text, static_cast<int>(sizeof(text)));
    return std::string(text, static_cast<std::size_t>(length > 0 ? length : 0));
}

void TextLineEditorWin32::finish(bool accepted) {
    if (_finishing || !is_open()) {
        return;
    }
    _finishing = true;
    // Handler and text are saved first, since discard clears the one and destroys the control that
    // holds the other.
    MessageHandlerInterface* const handler = _handler;
    std::string text = read_text();
    discard();
    _finishing = false;
    // By now the entry is closed and _finishing is down, so the handler can call start again from
    // inside this message.
    if (handler != nullptr) {
        TextInputFinished finished(std::move(text), accepted);
        handler->process_message(finished);
    }
}

// Copes with a partly built entry, as when start fails to get a font: each handle is released only
// if it exists. The requester is not told.
void TextLineEditorWin32::discard() {
    if (_edit != nullptr) {
        const HWND edit = _edit;
        // Destroying the focused control moves the focus, which must not finish it again.
        const bool was_finishing = _finishing;
        _finishing = true;
        _edit = nullptr;
        DestroyWindow(edit);
        _finishing = was_finishing;
    }
    if (_font != nullptr) {
        DeleteObject(_font);
        _font = nullptr;
    }
    _handler = nullptr;
    // Cleared only after DestroyWindow, because edit_proc still forwards the control's last
    // messages to this procedure.
    _previous_proc = nullptr;
}

LRESULT CALLBACK TextLineEditorWin32::edit_proc(HWND edit, UINT message, WPARAM wparam,
                                                LPARAM lparam) {
    auto* self = reinterpret_cast<TextLineEditorWin32*>(GetWindowLongPtrA(edit, GWLP_USERDATA));
    const WNDPROC previous = self != nullptr ? self->_previous_proc : nullptr;
    if (self != nullptr && self->_edit == edit) {
        if (message == WM_CHAR && (wparam == key_enter || wparam == key_escape)) {
            self->finish(wparam == key_enter);
            // The message is not passed on, because finish has already destroyed the control it
            // was meant for.
            return 0;
        }
        if (message == WM_KILLFOCUS) {
            self->finish(true);
            return 0;
        }
    }
    if (message == WM_NCDESTROY && previous != nullptr) {
        // The control goes back to its own procedure before it is gone.
        SetWindowLongPtrA(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
        SetWindowLongPtrA(edit, GWLP_USERDATA, 0);
    }
    return previous != nullptr ? CallWindowProcA(previous, edit, message, wparam, lparam)
                               : DefWindowProcA(edit, message, wparam, lparam);
}

} // namespace widgetry
