#pragma once

#include "widgetry/menus/MenuInterface.h"
#include "widgetry/tree/Point.h"
#include "widgetry/x11/X11SubwindowMixin.h"

#include <X11/Xlib.h>

#include <cstdint>
#include <string>
#include <vector>

namespace widgetry {

class MenuList;

// One line of a pop-up menu as the X11 menu shows it.
struct MenuRow {
    enum class Kind { item, submenu, heading, separator };

    Kind kind = Kind::item;
    std::string text;            // empty for separators
    std::int32_t command_id = 0; // items only
    int depth = 0;               // nesting: submenus are shown in place, indented
    bool enabled = true;         // only enabled items can be chosen
    bool checked = false;
};

// The window's pop-up menu on X11: an override-redirect window at the requested position that
// lists the model's shown nodes, submenus in place and indented under their label. It does not
// block the host: open shows it and grabs the pointer; a press on an enabled item closes the
// menu, then notifies the item's target (found by command id in the model); a press anywhere
// else, or close, dismisses it. Its rows and margins grow with the face's scale; it writes with
// the face's font when it has one (drawn for the scale), else with the server's font nearest
// the size ("fixed" at scale 1). Editor thread.
class MenuX11 : public MenuInterface, public X11SubwindowMixin {
public:
    // At scale 1.
    static constexpr int row_height = 18;
    static constexpr int separator_height = 7;
    static constexpr int min_width = 120;

    MenuX11() = default;
    ~MenuX11() override;

    // The editor window's connection and window (the position is relative to it).
    void attach(Display* display, Window parent, const X11PixelFormat& format);
    void detach();

    int open(const MenuRequest& request) override;
    // 0 when a menu was open, -1 when none was.
    int close() override;
    // Both take effect at the next open.
    void set_scale(int scale) override { _scale = scale; }
    void set_font(const FontInterface* font) override { _face_font = font; }
    // The pop-up window's size when it last opened.
    Point get_size() const { return _size; }
    bool is_open() const { return _subwindow != 0; }

    // Takes the events of the pop-up window; false for any other event.
    bool handle_event(XEvent& event);

    // The lines shown for menu: shown nodes in order; a labelled delimiter becomes a disabled
    // heading, a submenu its label followed by its own lines one level deeper.
    static std::vector<MenuRow> build_rows(const MenuList& menu);
    // The row under a position in the pop-up window, or -1.
    int find_row(Point position) const;

private:
    static void add_rows(const MenuList& menu, int depth, std::vector<MenuRow>& rows);
    int get_row_top(int index) const;
    int get_row_height(int index) const;
    void press(Point position, bool inside);
    void draw();
    // The pop-up drawn in memory with the face's font, then put on the window.
    void draw_with_face_font();
    int get_text_width(const std::string& text, XFontStruct* font) const;
    std::string get_row_text(const MenuRow& row) const;
    int scaled(int pixels) const { return pixels * _scale; }
    // The first font of the scale's list that the server has, or null.
    XFontStruct* load_font() const;

    const MenuList* _model = nullptr;
    std::vector<MenuRow> _rows;
    Point _size;
    int _hover = -1;
    int _scale = 1;
    const FontInterface* _face_font = nullptr;
};

} // namespace widgetry
