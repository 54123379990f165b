#pragma once

#include "widgetry/pointer/MouseButtons.h"
#include "widgetry/window/WindowInterface.h"

#include <cstdint>
#include <string>
#include <vector>

namespace widgetry {

// A window without a screen, for tests and tools: the native services act on a memory
// framebuffer and a scripted pointer. Presented tiles are copied into the framebuffer and
// logged; invalidated areas wait until paint() is called, as they would wait for the platform's
// paint event; timers run when tick() is called. It has no text editor and no menu (their
// requests answer -1). Moving the pointer from the program (re-centring, putting it back)
// changes its position without sending an event.
//
// Typical use: construct with the editor size, set_background_root and set_control_root,
// open(nullptr) (shows the tree), paint_all(), then script the pointer (move_to, press,
// move_by, release), advance the installed clock and call tick(), call paint() to repaint what
// the controls invalidated, and read get_pixel or save_png.
class HeadlessWindow : public WindowInterface {
public:
    static constexpr std::int32_t tile_size = 128;
    // What fills the window outside the editor (0x00RRGGBB).
    static constexpr std::uint32_t face_colour = 0x00F0F0F0;

    explicit HeadlessWindow(Point editor_size);
    ~HeadlessWindow() override;

    // The scripted pointer: each call sends the native event a platform window would.
    void move_to(Point position);
    void move_by(Point delta);
    // Presses or releases buttons (mouse_button bits) at the pointer's position.
    void press(std::uint32_t buttons = mouse_button::left);
    void release(std::uint32_t buttons = mouse_button::left);
    // The second press of a double-click (the first press and release come before it).
    void double_click(std::uint32_t button = mouse_button::left);
    void wheel(float steps);
    void set_modifiers(std::uint32_t modifiers) { _modifiers = modifiers; }
    // Another window takes the capture away.
    void take_capture_away();
    // Refuse the next captures (true) or grant them again.
    void set_capture_refused(bool refused) { _capture_refused = refused; }
    // Make open() fail.
    void set_creation_refused(bool refused) { _creation_refused = refused; }
    // The scale the screen settings ask for (1 until set).
    void set_screen_scale(int scale) { _screen_scale = scale; }
    int read_screen_scale() const override { return _screen_scale; }

    // Repaints the invalidated area, if any; false when nothing was invalid.
    bool paint();
    // Invalidates and repaints the whole window.
    void paint_all();
    // Union of the areas invalidated since the last paint (empty Rect: none).
    Rect get_invalid_area() const { return _invalid; }

    // The framebuffer: native-size pixels, row-major, 0x00RRGGBB.
    const std::vector<std::uint32_t>& get_framebuffer() const { return _framebuffer; }
    Point get_framebuffer_size() const { return _framebuffer_size; }
    std::uint32_t get_pixel(std::int32_t x, std::int32_t y) const;
    // Writes the framebuffer as a PNG file; false when it cannot be written or is empty.
    bool save_png(const std::string& path) const;
    // Tiles presented since the last clear, in order (the log keeps the first 4096).
    const std::vector<Rect>& get_presented_tiles() const { return _presented; }
    void clear_presented_tiles() { _presented.clear(); }

    Point get_pointer_position() const override { return _pointer; }
    bool has_capture() const { return _captured; }
    bool is_pointer_visible() const { return _pointer_visible; }
    // How often the program moved the pointer, and where to the last time.
    int get_nbr_pointer_moves() const { return _nbr_pointer_moves; }
    Point get_last_pointer_move() const { return _last_pointer_move; }

private:
    class TileBuffer;

    bool create_native(void* parent, Point size) override;
    void destroy_native() override;
    bool has_native() const override { return _open; }
    void resize_native(Point size) override;
    void invalidate_native(const Rect& area) override;
    void fill_outside_editor(const Rect& area) override;
    bool capture_pointer() override;
    bool release_pointer() override;
    void hide_pointer() override { _pointer_visible = false; }
    void show_pointer() override { _pointer_visible = true; }
    void move_pointer(Point position) override;

    void allocate_framebuffer(Point size);
    void receive_tile(const TileBuffer& buffer, Point dest, Point size);
    void send_button(std::uint32_t double_click);

    bool _open = false;
    std::vector<std::uint32_t> _framebuffer;
    Point _framebuffer_size;
    std::vector<Rect> _presented;
    Rect _invalid;
    Point _pointer;
    std::uint32_t _buttons = 0;
    std::uint32_t _modifiers = 0;
    bool _captured = false;
    bool _capture_refused = false;
    bool _creation_refused = false;
    int _screen_scale = 1;
    bool _pointer_visible = true;
    int _nbr_pointer_moves = 0;
    Point _last_pointer_move;
};

} // namespace widgetry
