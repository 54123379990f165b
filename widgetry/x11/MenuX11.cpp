/*
 * Flattens a menu model into rows, shows them in a pop-up and turns pointer events into a
 * highlight or a choice. open builds the rows before anything else, because the size, the hit test
 * and the drawing all walk _rows with the same get_row_height. After that handle_event drives
 * everything: motion moves _hover through find_row, a press goes to press. attach has to come
 * before open, and dismissal goes through close, which gives back the grab and drops the rows and
 * the model.
 */
#include "widgetry/x11/MenuX11.h"

#include "widgetry/fonts/FontInterface.h"
#include "widgetry/menus/MenuDelimiter.h"
#include "widgetry/menus/MenuItem.h"
#include "widgetry/menus/MenuList.h"
#include "widgetry/messages/MenuRequest.h"
#include "widgetry/window/RenderingBufferMemory.h"
#include "widgetry/x11/X11ErrorTrap.h"

#include <X11/Xutil.h>

#include <algorithm>
#include <cstdlib>

namespace widgetry {

namespace {

// Colours are 0x00RRGGBB; both drawing paths pass them through to_pixel to get the server's
// format.
constexpr std::uint32_t background_rgb = 0x00F0F0F0;
constexpr std::uint32_t text_rgb = 0x00000000;
constexpr std::uint32_t disabled_rgb = 0x00808080;
constexpr std::uint32_t hover_rgb = 0x003060C0;
constexpr std::uint32_t hover_text_rgb = 0x00FFFFFF;
constexpr int text_margin = 6;
constexpr int indent_per_depth = 12;
constexpr long popup_events = ExposureMask | ButtonPressMask | PointerMotionMask;
// Exposure is left out here because a pointer grab accepts only pointer events in its mask.
constexpr unsigned grab_events = ButtonPressMask | PointerMotionMask;
// Fonts near 13 and 26 pixels: the server's "fixed" is 13 pixels high; servers without the
// larger misc and 75/100 dpi fonts fall back to it.
constexpr const char* fonts_at_scale_1[] = {"fixed"};
constexpr const char* fonts_at_scale_2[] = {
    "-misc-fixed-medium-r-normal--24-*-*-*-*-*-iso8859-1",
    "-*-helvetica-medium-r-normal--24-*-*-*-*-*-iso8859-1",
    "-misc-fixed-medium-r-normal--20-*-*-*-*-*-iso8859-1",
    "-misc-fixed-medium-r-normal--18-*-*-*-*-*-iso8859-1",
    "fixed",
};
constexpr char check_mark[] = "* ";
constexpr char submenu_mark[] = " >";

} // namespace

MenuX11::~MenuX11() {
    detach();
}

// Detaching first closes an open menu on the connection it was made with.
void MenuX11::attach(Display* display, Window parent, const X11PixelFormat& format) {
    detach();
    attach_to(display, parent, format);
}

// close needs _display to release the pointer, so the attachment is forgotten only afterwards.
void MenuX11::detach() {
    close();
    forget_attachment();
}

// Walks the model depth first, a submenu's label before its content. A submenu that is not shown
// hides its whole subtree, since the skip comes before the recursion. Item A followed by submenu B
// holding C gives A at depth 0, B at depth 0 and C at depth 1.
void MenuX11::add_rows(const MenuList& menu, int depth, std::vector<MenuRow>& rows) {
    for (const MenuNodeInterface* node : menu.get_children()) {
        if (node == nullptr || !node->is_shown()) {
            continue;
        }
        MenuRow row;
        row.depth = depth;
        if (const auto* item = dynamic_cast<const MenuItem*>(node)) {
            row.text = item->get_display_text();
            row.command_id = item->get_command_id();
            row.enabled = !item->is_disabled();
            row.checked = item->is_checked();
            rows.push_back(row);
        } else if (const auto* list = dynamic_cast<const MenuList*>(node)) {
            row.kind = MenuRow::Kind::submenu;
            row.text = list->get_label();
            // The label is not a choice: its items are already listed below it, so it neither
            // highlights nor closes the menu.
            row.enabled = false;
            row.checked = list->is_checked();
            rows.push_back(row);
            add_rows(*list, depth + 1, rows);
        } else if (const auto* delimiter = dynamic_cast<const MenuDelimiter*>(node)) {
            row.kind = delimiter->has_label() ? MenuRow::Kind::heading : MenuRow::Kind::separator;
            row.text = delimiter->has_label() ? delimiter->get_display_text() : std::string();
            row.enabled = false;
            rows.push_back(row);
        }
    }
}

std::vector<MenuRow> MenuX11::build_rows(const MenuList& menu) {
    std::vector<MenuRow> rows;
    add_rows(menu, 0, rows);
    return rows;
}

int MenuX11::get_row_height(int index) const {
    return scaled(_rows[static_cast<std::size_t>(index)].kind == MenuRow::Kind::separator
                      ? separator_height
                      : row_height);
}

// The names are tried in order of preference, and XLoadQueryFont answers null for one the server
// lacks. Any scale above 1 uses the second list.
XFontStruct* MenuX11::load_font() const {
    const auto first_found = [this](const auto& names) -> XFontStruct* {
        for (const char* name : names) {
            if (XFontStruct* font = XLoadQueryFont(_display, name)) {
                return font;
            }
        }
        return nullptr;
    };
    return _scale > 1 ? first_found(fonts_at_scale_2) : first_found(fonts_at_scale_1);
}

// index may equal the number of rows, which gives the total height. For item, separator, item at
// scale 1 the tops are 0, 18 and 25, and index 3 gives 43.
int MenuX11::get_row_top(int index) const {
    int top = 0;
    for (int i = 0; i < index; ++i) {
        top += get_row_height(i);
    }
    return top;
}

// Rows are half open, so at scale 1 y = 18 already belongs to the second row. A y above or below
// all rows falls through the loop to -1.
int MenuX11::find_row(Point position) const {
    if (position.x < 0 || position.x >= _size.x) {
        return -1;
    }
    int top = 0;
    for (int i = 0; i < static_cast<int>(_rows.size()); ++i) {
        const int bottom = top + get_row_height(i);
        if (position.y >= top && position.y < bottom) {
            return i;
        }
        top = bottom;
    }
    return -1;
}

// Returns as soon as the pop-up is shown; the choice arrives later through handle_event. The menu
// is kept by pointer, so it has to live until close.
int MenuX11::open(const MenuRequest& request) {
    if (_display == nullptr || request.menu == nullptr) {
        return -1;
    }
    close();
    _model = request.menu;
    _rows = build_rows(*request.menu);
    // Without rows the height would be 0, which X refuses for a window.
    if (_rows.empty()) {
        return -1;
    }
    X11ErrorTrap trap(_display);
    XFontStruct* const font = _face_font != nullptr ? nullptr : load_font();
    int width = scaled(min_width);
    for (const MenuRow& row : _rows) {
        // Every row is measured with both marks, whether it shows them or not, so a mark cannot
        // make the text wider than the space reserved. At scale 1 a row of depth 1 measuring 100
        // pixels needs 100 + 12 + 12 = 124, which beats the minimum of 120.
        const int text_width = get_text_width(check_mark + row.text + submenu_mark, font);
        width =
            std::max(width, text_width + scaled(2 * text_margin + row.depth * indent_per_depth));
    }
    _size = {width, get_row_top(static_cast<int>(_rows.size()))};

    // The pop-up lives on the root window, so that it may reach beyond the editor.
    Window root = DefaultRootWindow(_display);
    Window child = 0;
    int root_x = 0;
    int root_y = 0;
    XTranslateCoordinates(_display, _parent, root, request.position.x, request.position.y, &root_x,
                          &root_y, &child);
    const Rect area(root_x, root_y, root_x + _size.x, root_y + _size.y);
    if (!create_subwindow(root, area, background_rgb, popup_events, font, true, 1)) {
        close();
        return -1;
    }
    _hover = -1;
    // Mapping comes before the grab because the server refuses a grab on a window that is not
    // viewable.
    XMapRaised(_display, _subwindow);
    XSync(_display, False);
    // Every press, also outside the pop-up, comes to it (in its coordinates) to be judged.
    XGrabPointer(_display, _subwindow, False, grab_events, GrabModeAsync, GrabModeAsync, None, None,
                 CurrentTime);
    // X errors arrive asynchronously, so one check after a sync covers the requests made since the
    // trap was set up, from font loading to the grab.
    if (trap.sync_and_check()) {
        close();
        return -1;
    }
    return 0;
}

// May be called with nothing open, as open and detach do: the rows and the model are cleared all
// the same and the answer is -1.
int MenuX11::close() {
    const bool was_open = is_open();
    if (was_open && _display != nullptr) {
        const X11ErrorTrap trap(_display);
        XUngrabPointer(_display, CurrentTime);
    }
    release_subwindow();
    _rows.clear();
    _model = nullptr;
    return was_open ? 0 : -1;
}

// Has three outcomes: an enabled item closes the menu and is chosen, any other row leaves the menu
// open, and a press on no row just closes it.
void MenuX11::press(Point position, bool inside) {
    const int index = inside ? find_row(position) : -1;
    // The model and the command id are copied first because close clears both _model and _rows.
    const MenuList* const model = _model;
    const bool chosen = index >= 0 && _rows[static_cast<std::size_t>(index)].enabled &&
                        _rows[static_cast<std::size_t>(index)].kind == MenuRow::Kind::item;
    const std::int32_t command_id = chosen ? _rows[static_cast<std::size_t>(index)].command_id : 0;
    if (index >= 0 && !chosen) {
        return; // a heading, a separator or a disabled item: the menu stays
    }
    close();
    if (chosen && model != nullptr) {
        // The item is looked up by id, so items sharing an id cannot be told apart here. choose
        // comes last, when the menu is closed and nothing below depends on its state.
        if (MenuItem* item = model->find_item(command_id)) {
            item->choose();
        }
    }
}

// Without any font the width is 0 and open sizes the menu from its margins and minimum width.
int MenuX11::get_text_width(const std::string& text, XFontStruct* font) const {
    if (_face_font != nullptr) {
        return _face_font->get_text_width(text);
    }
    return font != nullptr ? XTextWidth(font, text.data(), static_cast<int>(text.size())) : 0;
}

// No column is reserved for the check mark: a checked "Loop" becomes "* Loop" and its label starts
// further right than an unchecked one.
std::string MenuX11::get_row_text(const MenuRow& row) const {
    return (row.checked ? check_mark : "") + row.text +
           (row.kind == MenuRow::Kind::submenu ? submenu_mark : "");
}

// Composes the whole menu in memory and sends it as one image, so the window never shows a
// half-drawn state.
void MenuX11::draw_with_face_font() {
    RenderingBufferMemory pixels(_size.x, _size.y, background_rgb);
    // Clips the top, bottom and right edges to the menu. x0 is used as given and must not be
    // negative.
    const auto fill = [&](int x0, int y0, int x1, int y1, std::uint32_t rgb) {
        for (int y = std::max(y0, 0); y < std::min(y1, _size.y); ++y) {
            std::fill_n(pixels.get_pixels() + static_cast<std::ptrdiff_t>(y) * _size.x + x0,
                        std::max(std::min(x1, _size.x) - x0, 0), rgb);
        }
    };
    const int glyph_height = _face_font->get_glyph_height();
    for (int i = 0; i < static_cast<int>(_rows.size()); ++i) {
        const MenuRow& row = _rows[static_cast<std::size_t>(i)];
        const int top = get_row_top(i);
        const int height = get_row_height(i);
        if (row.kind == MenuRow::Kind::separator) {
            // Centres a line as thick as the scale: in a height of 7 at scale 1 it covers y = 3,
            // in 14 at scale 2 it covers 6 and 7.
            const int middle = top + (height - _scale) / 2;
            fill(scaled(text_margin), middle, _size.x - scaled(text_margin), middle + _scale,
                 disabled_rgb);
            continue;
        }
        const bool hover = i == _hover && row.enabled;
        if (hover) {
            fill(0, top, _size.x, top + height, hover_rgb);
        }
        const std::uint32_t colour = hover ? hover_text_rgb : row.enabled ? text_rgb : disabled_rgb;
        _face_font->draw_text(
            get_row_text(row),
            {scaled(text_margin + row.depth * indent_per_depth), top + (height - glyph_height) / 2},
            pixels, colour);
    }
    // In the server's pixel format, as the pop-up (a child of the root window) has it.
    const int screen = DefaultScreen(_display);
    XImage* image =
        XCreateImage(_display, DefaultVisual(_display, screen),
                     static_cast<unsigned>(DefaultDepth(_display, screen)), ZPixmap, 0, nullptr,
                     static_cast<unsigned>(_size.x), static_cast<unsigned>(_size.y), 32, 0);
    if (image == nullptr) {
        return;
    }
    // Must come from the malloc family, because XDestroyImage releases it with free.
    // bytes_per_line is Xlib's own figure, including the row padding.
    image->data = static_cast<char*>(
        std::calloc(static_cast<std::size_t>(image->bytes_per_line) * _size.y, 1));
    if (image->data != nullptr) {
        for (int y = 0; y < _size.y; ++y) {
            for (int x = 0; x < _size.x; ++x) {
                XPutPixel(image, x, y, to_pixel(pixels.get_pixel(x, y)));
            }
        }
        XPutImage(_display, _subwindow, _gc, image, 0, 0, 0, 0, static_cast<unsigned>(_size.x),
                  static_cast<unsigned>(_size.y));
        XFlush(_display);
    }
    XDestroyImage(image); // frees the data too
}

void MenuX11::draw() {
    if (!is_open()) {
        return;
    }
    if (_face_font != nullptr) {
        draw_with_face_font();
        return;
    }
    // Clearing to the window's background also removes the highlight of the row hovered before.
    XClearWindow(_display, _subwindow);
    const int ascent = _font != nullptr ? _font->ascent : 0;
    const int descent = _font != nullptr ? _font->descent : 0;
    for (int i = 0; i < static_cast<int>(_rows.size()); ++i) {
        const MenuRow& row = _rows[static_cast<std::size_t>(i)];
        const int top = get_row_top(i);
        const int height = get_row_height(i);
        if (row.kind == MenuRow::Kind::separator) {
            XSetForeground(_display, _gc, to_pixel(disabled_rgb));
            XSetLineAttributes(_display, _gc, static_cast<unsigned>(_scale), LineSolid, CapButt,
                               JoinMiter);
            XDrawLine(_display, _subwindow, _gc, scaled(text_margin), top + height / 2,
                      _size.x - scaled(text_margin), top + height / 2);
            continue;
        }
        const bool hover = i == _hover && row.enabled;
        if (hover) {
            XSetForeground(_display, _gc, to_pixel(hover_rgb));
            XFillRectangle(_display, _subwindow, _gc, 0, top, static_cast<unsigned>(_size.x),
                           static_cast<unsigned>(height));
        }
        const std::string text = get_row_text(row);
        XSetForeground(_display, _gc,
                       to_pixel(hover         ? hover_text_rgb
                                : row.enabled ? text_rgb
                                              : disabled_rgb));
        // XDrawString takes the baseline, not the top. With ascent 11 and descent 2 in a row of 18
        // the baseline lies 13 below the top, so the glyphs span 2 to 15.
        XDrawString(_display, _subwindow, _gc, scaled(text_margin + row.depth * indent_per_depth),
                    top + (height + ascent - descent) / 2, text.data(),
                    static_cast<int>(text.size()));
    }
    // Xlib buffers requests; the flush makes a new highlight visible without waiting for the next
    // call that sends them.
    XFlush(_display);
}

// Answers true for any event of the pop-up's window, even a type it ignores, so the caller can
// stop passing it on.
bool MenuX11::handle_event(XEvent& event) {
    if (!is_open() || event.xany.window != _subwindow) {
        return false;
    }
    switch (event.type) {
    case Expose:
        // A count above 0 announces more Expose events. draw repaints everything, so only the last
        // of a series needs it.
        if (event.xexpose.count == 0) {
            draw();
        }
        break;
    case MotionNotify: {
        const int hover = find_row({event.xmotion.x, event.xmotion.y});
        // Redraws only when the pointer enters another row, not for each motion. Leaving the
        // pop-up gives -1, which removes the highlight.
        if (hover != _hover) {
            _hover = hover;
            draw();
        }
        break;
    }
    case ButtonPress: {
        const Point position{event.xbutton.x, event.xbutton.y};
        const bool inside =
            position.x >= 0 && position.y >= 0 && position.x < _size.x && position.y < _size.y;
        // The button number is not looked at, so any button chooses or dismisses.
        press(position, inside);
        break;
    }
    default:
        break;
    }
    return true;
}

} // namespace widgetry
