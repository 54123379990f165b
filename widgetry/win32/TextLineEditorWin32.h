#pragma once

#include "widgetry/window/TextLineEditorInterface.h"

#include <cstddef>
#include <string>

#include <windows.h>

namespace widgetry {

class MessageHandlerInterface;

// The window's one-line text entry on Windows: a native "EDIT" control over the requested
// area, with a font as tall as the area, the initial text selected, and the keyboard focus
// taken from whoever had it. Enter or a loss of focus accepts, Escape refuses; either way the
// control closes and the requester hears TextInputFinished with at most max_text_bytes of
// text. Editor thread.
class TextLineEditorWin32 final : public TextLineEditorInterface {
public:
    static constexpr std::size_t max_text_bytes = 1023;

    TextLineEditorWin32() = default;
    ~TextLineEditorWin32() override;
    TextLineEditorWin32(const TextLineEditorWin32&) = delete;
    TextLineEditorWin32& operator=(const TextLineEditorWin32&) = delete;

    // The editor window; detach closes a running entry without telling its requester (the
    // window is going away).
    void attach(HWND parent) { _parent = parent; }
    void detach();

    int start(const TextInputRequest& request) override;
    int stop() override;
    bool is_open() const override { return _edit != nullptr; }
    void restore_focus() override;

    HWND get_native_window() const { return _edit; }

private:
    static LRESULT CALLBACK edit_proc(HWND edit, UINT message, WPARAM wparam, LPARAM lparam);
    void finish(bool accepted);
    std::string read_text() const;
    void discard();

    HWND _parent = nullptr;
    MessageHandlerInterface* _handler = nullptr;
    HWND _edit = nullptr;
    HWND _previous_focus = nullptr;
    WNDPROC _previous_proc = nullptr;
    HFONT _font = nullptr;
    bool _finishing = false;
};

} // namespace widgetry
