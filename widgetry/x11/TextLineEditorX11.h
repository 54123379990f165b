#pragma once

#include "widgetry/window/TextLineEditorInterface.h"
#include "widgetry/x11/X11SubwindowMixin.h"

#include <X11/Xlib.h>

#include <cstddef>
#include <string>

namespace widgetry {

class MessageHandlerInterface;

// The window's one-line text entry on X11: a child window over the requested area, with a
// font as tall as the area (or the server's fixed font), the initial text shown selected (the
// first key typed replaces it), and the keyboard focus taken from whoever had it. A text too
// long for the box shows its end, after "...". Enter or a
// loss of focus accepts, Escape refuses; either way the window closes and the requester hears
// TextInputFinished with at most max_text_bytes of text. Latin-1 text; Backspace removes the
// last character. Editor thread.
class TextLineEditorX11 : public TextLineEditorInterface, public X11SubwindowMixin {
public:
    static constexpr std::size_t max_text_bytes = 1023;

    TextLineEditorX11() = default;
    ~TextLineEditorX11() override;

    // The editor window's connection and window; detach closes a running entry without telling
    // its requester (the window is going away).
    void attach(Display* display, Window parent, const X11PixelFormat& format);
    void detach();

    int start(const TextInputRequest& request) override;
    int stop() override;
    bool is_open() const override { return _subwindow != 0; }
    void restore_focus() override;

    // Takes the events of the entry's window; false for any other event.
    bool handle_event(XEvent& event);

    const std::string& get_text() const { return _text; }
    // What the box of that width shows of the text.
    std::string get_shown_text(int box_width) const;

private:
    void finish(bool accepted);
    void discard();
    void type(XKeyEvent& event);
    void draw();
    int measure(const std::string& text) const;
    XFontStruct* load_font(int height) const;

    MessageHandlerInterface* _handler = nullptr;
    std::string _text;
    bool _all_selected = false;
    bool _finishing = false;
    Window _previous_focus = 0; // 0: none remembered
};

} // namespace widgetry
