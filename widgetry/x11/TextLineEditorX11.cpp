/*
 * Runs a one-line text entry in an X child window. start opens it with its text selected,
 * handle_event feeds it keys, focus changes and exposures, and draw repaints the whole line.
 * Enter, a loss of focus and stop go through finish, which closes the window and then sends the
 * handler one message; discard closes it without a message. _previous_focus outlives the entry, so
 * restore_focus can still be called after the window has closed.
 */
#include "widgetry/x11/TextLineEditorX11.h"

#include "widgetry/messages/MessageHandlerInterface.h"
#include "widgetry/messages/TextInputFinished.h"
#include "widgetry/messages/TextInputRequest.h"
#include "widgetry/x11/X11ErrorTrap.h"

#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <algorithm>
#include <cstdio>

namespace widgetry {

namespace {

constexpr std::uint32_t background_rgb = 0x00FFFFFF;
constexpr std::uint32_t text_rgb = 0x00000000;
constexpr std::uint32_t selection_rgb = 0x003060C0;
constexpr std::uint32_t selected_text_rgb = 0x00FFFFFF;
constexpr long edit_events = KeyPressMask | FocusChangeMask | ExposureMask;
constexpr int key_buffer_size = 16;
constexpr char fallback_font[] = "fixed";
constexpr int text_margin = 3;
constexpr char cut_mark[] = "...";

} // namespace

TextLineEditorX11::~TextLineEditorX11() {
    detach();
}

void TextLineEditorX11::attach(Display* display, Window parent, const X11PixelFormat& format) {
    detach();
    attach_to(display, parent, format);
}

void TextLineEditorX11::detach() {
    discard();
    forget_attachment();
}

// The size asked for is in pixels, two less than the area's height and at least 6: an area 20 high
// asks for 18, one 5 high for 6. The result is null when the server has neither font; measure and
// draw then count with zero metrics.
XFontStruct* TextLineEditorX11::load_font(int height) const {
    char name[96];
    std::snprintf(name, sizeof(name), "-*-helvetica-medium-r-normal--%d-*-*-*-*-*-iso8859-1",
                  std::max(height - 2, 6));
    XFontStruct* font = XLoadQueryFont(_display, name);
    return font != nullptr ? font : XLoadQueryFont(_display, fallback_font);
}

int TextLineEditorX11::start(const TextInputRequest& request) {
    if (_display == nullptr || request.handler == nullptr || request.area.is_empty()) {
        return -1;
    }
    // An entry that is still open ends as accepted here, so its handler gets its text before
    // _handler and _text are overwritten.
    stop();
    X11ErrorTrap trap(_display);
    if (!create_subwindow(_parent, request.area, background_rgb, edit_events,
                          load_font(request.area.get_height()))) {
        return -1;
    }
    _handler = request.handler;
    _text = request.text.substr(0, max_text_bytes);
    _all_selected = true;
    _finishing = false;
    XMapRaised(_display, _subwindow);
    int revert = 0;
    Window focus = 0;
    XGetInputFocus(_display, &focus, &revert);
    _previous_focus = focus > PointerRoot ? focus : 0; // None and PointerRoot are no window
    XSetInputFocus(_display, _subwindow, RevertToParent, CurrentTime);
    // X errors arrive after the calls that cause them, and focusing a window that is not viewable
    // is one. The sync brings them in before success is reported; on failure the new handler is
    // dropped without a message.
    if (trap.sync_and_check()) {
        discard();
        return -1;
    }
    draw();
    return 0;
}

int TextLineEditorX11::stop() {
    if (!is_open()) {
        return -1;
    }
    finish(true);
    return 0;
}

// Clearing _previous_focus makes a second call do nothing. The trap is there because the
// remembered window belongs to anyone and may have been destroyed since.
void TextLineEditorX11::restore_focus() {
    if (_display == nullptr || _previous_focus == 0) {
        return;
    }
    const X11ErrorTrap trap(_display);
    XSetInputFocus(_display, _previous_focus, RevertToParent, CurrentTime);
    XFlush(_display);
    _previous_focus = 0;
}

void TextLineEditorX11::discard() {
    release_subwindow();
    _handler = nullptr;
}

// Text and handler are taken into locals and the window is closed before the message goes out, so
// that the handler can start a new entry from inside process_message. No member is touched after
// that call.
void TextLineEditorX11::finish(bool accepted) {
    if (_finishing || !is_open()) {
        return;
    }
    _finishing = true;
    MessageHandlerInterface* const handler = _handler;
    std::string text = _text.substr(0, max_text_bytes);
    discard();
    _finishing = false;
    if (handler != nullptr) {
        TextInputFinished finished(std::move(text), accepted);
        handler->process_message(finished);
    }
}

void TextLineEditorX11::type(XKeyEvent& event) {
    char bytes[key_buffer_size];
    KeySym key = 0;
    const int length = XLookupString(&event, bytes, sizeof(bytes), &key, nullptr);
    if (key == XK_Return || key == XK_KP_Enter) {
        finish(true);
        return;
    }
    if (key == XK_Escape) {
        finish(false);
        return;
    }
    if (key == XK_BackSpace) {
        if (_all_selected) {
            _text.clear();
        } else if (!_text.empty()) {
            _text.pop_back();
        }
        _all_selected = false;
        draw();
        return;
    }
    const std::string typed(bytes, static_cast<std::size_t>(std::max(length, 0)));
    if (typed.empty() || static_cast<unsigned char>(typed.front()) < ' ') {
        return; // a modifier or a control key
    }
    if (_all_selected) {
        _text.clear();
        _all_selected = false;
    }
    // Adds only what fits under the limit: at 1022 bytes one more is taken, at 1023 none. The
    // inner min keeps the unsigned subtraction from wrapping.
    _text += typed.substr(0, max_text_bytes - std::min(_text.size(), max_text_bytes));
    draw();
}

int TextLineEditorX11::measure(const std::string& text) const {
    return _font != nullptr ? XTextWidth(_font, text.data(), static_cast<int>(text.size())) : 0;
}

std::string TextLineEditorX11::get_shown_text(int box_width) const {
    const int room = box_width - 2 * text_margin;
    if (measure(_text) <= room) {
        return _text;
    }
    // The end of a long path is what tells it apart: the beginning gives way to "...".
    std::size_t start = 0;
    // Drops one byte at a time from the front until the mark and the rest fit. In a box too narrow
    // for any text the mark is returned alone.
    while (start < _text.size() && measure(cut_mark + _text.substr(start)) > room) {
        ++start;
    }
    return cut_mark + _text.substr(start);
}

void TextLineEditorX11::draw() {
    if (!is_open()) {
        return;
    }
    XWindowAttributes size{};
    XGetWindowAttributes(_display, _subwindow, &size);
    XClearWindow(_display, _subwindow);
    const std::string shown = get_shown_text(size.width);
    const int length = static_cast<int>(shown.size());
    const int width = measure(shown);
    const int ascent = _font != nullptr ? _font->ascent : 0;
    const int descent = _font != nullptr ? _font->descent : 0;
    const int x = std::max((size.width - width) / 2, text_margin);
    // The baseline that centres the font's height: in a box 20 high with ascent 12 and descent 4
    // it is 14, so the glyphs span 2 to 18.
    const int y = (size.height + ascent - descent) / 2;
    if (_all_selected && length > 0) {
        XSetForeground(_display, _gc, to_pixel(selection_rgb));
        XFillRectangle(_display, _subwindow, _gc, x, 0, static_cast<unsigned>(width),
                       static_cast<unsigned>(size.height));
    }
    XSetForeground(_display, _gc, to_pixel(_all_selected ? selected_text_rgb : text_rgb));
    XDrawString(_display, _subwindow, _gc, x, y, shown.data(), length);
    XFlush(_display);
}

bool TextLineEditorX11::handle_event(XEvent& event) {
    if (!is_open() || event.xany.window != _subwindow) {
        return false;
    }
    switch (event.type) {
    case KeyPress:
        type(event.xkey);
        break;
    case FocusOut:
        // Focus changes caused by a keyboard grab carry another mode and must not close the entry.
        if (event.xfocus.mode == NotifyNormal) {
            _previous_focus = 0; // the focus went somewhere on purpose: leave it there
            finish(true);
        }
        break;
    case Expose:
        // count tells how many exposures still follow; draw repaints the whole box, so once at the
        // last is enough.
        if (event.xexpose.count == 0) {
            draw();
        }
        break;
    default:
        break;
    }
    return true;
}

} // namespace widgetry
