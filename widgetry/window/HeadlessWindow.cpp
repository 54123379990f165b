/*
 * Keeps the window's picture in a vector and its pointer, buttons and capture in plain fields.
 * Scripted input updates those fields and then calls the handle_ methods of WindowInterface, which
 * call back into the native services here. Painting runs from paint through handle_paint to a tile
 * drawn in TileBuffer, whose present hands it to receive_tile for copying into the framebuffer.
 * Invalidated areas merge into one rectangle that waits for paint. A text entry is just a stored
 * handler, answered by finish_text_entry or stop.
 */
#include "widgetry/window/HeadlessWindow.h"

#include "widgetry/messages/TextInputFinished.h"
#include "widgetry/messages/TextInputRequest.h"
#include "widgetry/pictures/PngWriter.h"
#include "widgetry/window/RenderingBufferMemory.h"
#include "widgetry/window/TextLineEditorInterface.h"

#include <algorithm>
#include <cstddef>
#include <memory>

namespace widgetry {

namespace {

// Entries of the presented-tile log, reserved once so that painting never allocates.
constexpr std::size_t presented_log_size = 4096;

} // namespace

// The tile buffer: presenting copies the tile into the window's framebuffer.
class HeadlessWindow::TileBuffer : public RenderingBufferMemory {
public:
    // Runs while the window's base class is still being built, so it may only store the reference
    // and must not call the window.
    explicit TileBuffer(HeadlessWindow& window)
        : RenderingBufferMemory(tile_size, tile_size), _window(window) {}

    void present(Point dest, Point size) override {
        RenderingBufferMemory::present(dest, size);
        _window.receive_tile(*this, dest, size);
    }

private:
    HeadlessWindow& _window;
};

// The text entry: it remembers the request until the test finishes it, or the window stops it
// (as accepted, as the platform entries do when they lose the focus).
class HeadlessWindow::TextEntry : public TextLineEditorInterface {
public:
    int start(const TextInputRequest& request) override {
        if (request.handler == nullptr) {
            return -1;
        }
        _handler = request.handler;
        _text = request.text;
        _area = request.area;
        return 0;
    }
    int stop() override {
        if (_handler == nullptr) {
            return -1;
        }
        finish(_text, true);
        return 0;
    }
    bool is_open() const override { return _handler != nullptr; }
    void restore_focus() override {}

    void finish(const std::string& text, bool accepted) {
        MessageHandlerInterface* const handler = _handler;
        // Cleared before the handler is told, so is_open already answers false inside its
        // process_message, and a new entry started from there is not wiped afterwards.
        _handler = nullptr;
        if (handler != nullptr) {
            TextInputFinished finished(text, accepted);
            handler->process_message(finished);
        }
    }
    const std::string& get_text() const { return _text; }
    const Rect& get_area() const { return _area; }

private:
    MessageHandlerInterface* _handler = nullptr;
    std::string _text;
    Rect _area;
};

HeadlessWindow::HeadlessWindow(Point editor_size)
    : WindowInterface(editor_size, std::make_unique<TileBuffer>(*this),
                      std::make_unique<TextEntry>()) {
    _presented.reserve(presented_log_size);
}

// Closing has to happen here: close calls destroy_native and other overrides, which are gone once
// the base destructor runs. Roots still attached to an open window receive messages from it, so
// they must outlive it.
HeadlessWindow::~HeadlessWindow() {
    close();
}

bool HeadlessWindow::is_text_entry_open() const {
    return use_text_editor()->is_open();
}

// The cast holds because the constructor installs a TextEntry. The area and text stay readable
// after the entry has finished, until the next request replaces them.
Rect HeadlessWindow::get_text_entry_area() const {
    return static_cast<const TextEntry*>(use_text_editor())->get_area();
}

std::string HeadlessWindow::get_text_entry_text() const {
    return static_cast<const TextEntry*>(use_text_editor())->get_text();
}

void HeadlessWindow::finish_text_entry(const std::string& text, bool accepted) {
    static_cast<TextEntry*>(use_text_editor())->finish(text, accepted);
}

void HeadlessWindow::allocate_framebuffer(Point size) {
    _framebuffer_size = {std::max(size.x, 0), std::max(size.y, 0)};
    _framebuffer.assign(static_cast<std::size_t>(_framebuffer_size.x) *
                            static_cast<std::size_t>(_framebuffer_size.y),
                        0);
}

bool HeadlessWindow::create_native(void*, Point size) {
    if (_creation_refused) {
        return false;
    }
    allocate_framebuffer(size);
    _open = true;
    _pointer_visible = true;
    _invalid = Rect(0, 0, _framebuffer_size.x, _framebuffer_size.y);
    return true;
}

// The framebuffer is kept, so get_pixel and save_png still show the last picture after closing.
void HeadlessWindow::destroy_native() {
    _open = false;
    _captured = false;
    _pointer_visible = true;
    _invalid = Rect();
}

void HeadlessWindow::resize_native(Point size) {
    allocate_framebuffer(size);
    _invalid = Rect(0, 0, _framebuffer_size.x, _framebuffer_size.y);
}

void HeadlessWindow::invalidate_native(const Rect& area) {
    if (_invalid.is_empty()) {
        _invalid = area;
    } else {
        // The bounding box of both: (0, 0, 10, 10) and (50, 50, 60, 60) give (0, 0, 60, 60), so
        // paint may redraw pixels that nobody invalidated.
        _invalid = {std::min(_invalid.x0, area.x0), std::min(_invalid.y0, area.y0),
                    std::max(_invalid.x1, area.x1), std::max(_invalid.y1, area.y1)};
    }
}

void HeadlessWindow::fill_outside_editor(const Rect& area) {
    const Rect part = area.intersected(Rect(0, 0, _framebuffer_size.x, _framebuffer_size.y));
    for (std::int32_t y = part.y0; y < part.y1; ++y) {
        const auto row =
            static_cast<std::size_t>(y) * static_cast<std::size_t>(_framebuffer_size.x);
        std::fill(_framebuffer.begin() + static_cast<std::ptrdiff_t>(row + part.x0),
                  _framebuffer.begin() + static_cast<std::ptrdiff_t>(row + part.x1), face_colour);
    }
}

void HeadlessWindow::receive_tile(const TileBuffer& buffer, Point dest, Point size) {
    // Stops at the reserved capacity, since a push_back beyond it would reallocate during
    // painting. The logged rectangle is the requested one, before clipping.
    if (_presented.size() < _presented.capacity()) {
        _presented.push_back(Rect(dest.x, dest.y, dest.x + size.x, dest.y + size.y));
    }
    const Rect target = Rect(dest.x, dest.y, dest.x + std::min(size.x, buffer.get_width()),
                             dest.y + std::min(size.y, buffer.get_height()))
                            .intersected(Rect(0, 0, _framebuffer_size.x, _framebuffer_size.y));
    for (std::int32_t y = target.y0; y < target.y1; ++y) {
        // Clipping moves the start inside the tile too: row 130 of a tile at y = 128 is row 2 of
        // the buffer. A 128-wide tile at x = 128 in a framebuffer 200 wide copies 72 pixels per
        // row.
        const std::uint32_t* src = buffer.get_pixels() +
                                   static_cast<std::ptrdiff_t>(y - dest.y) * buffer.get_width() +
                                   (target.x0 - dest.x);
        std::uint32_t* dst =
            _framebuffer.data() + static_cast<std::ptrdiff_t>(y) * _framebuffer_size.x + target.x0;
        std::copy(src, src + target.get_width(), dst);
    }
}

std::uint32_t HeadlessWindow::get_pixel(std::int32_t x, std::int32_t y) const {
    return _framebuffer[static_cast<std::size_t>(y) *
                            static_cast<std::size_t>(_framebuffer_size.x) +
                        static_cast<std::size_t>(x)];
}

bool HeadlessWindow::save_png(const std::string& path) const {
    return !_framebuffer.empty() &&
           write_png(path, _framebuffer_size.x, _framebuffer_size.y, _framebuffer.data());
}

bool HeadlessWindow::paint() {
    if (!_open || _invalid.is_empty()) {
        return false;
    }
    const Rect area = _invalid;
    // Emptied before painting, because handle_paint runs the timers and their handlers may
    // invalidate again; clearing afterwards would lose those areas.
    _invalid = Rect();
    handle_paint(area);
    return true;
}

void HeadlessWindow::paint_all() {
    if (_open) {
        _invalid = Rect(0, 0, _framebuffer_size.x, _framebuffer_size.y);
        paint();
    }
}

bool HeadlessWindow::capture_pointer() {
    // A refusal concerns new captures only: one already held stays and is answered as true.
    if (_open && !_capture_refused) {
        _captured = true;
    }
    return _captured;
}

bool HeadlessWindow::release_pointer() {
    _captured = false;
    return true;
}

void HeadlessWindow::move_pointer(Point position) {
    _pointer = position;
    ++_nbr_pointer_moves;
    _last_pointer_move = position;
}

void HeadlessWindow::move_to(Point position) {
    // Stored before the event goes out: a relative capture may call move_pointer during it, and a
    // later store would undo that re-centring.
    _pointer = position;
    handle_mouse_move(position);
}

void HeadlessWindow::move_by(Point delta) {
    move_to(_pointer + delta);
}

void HeadlessWindow::send_button(std::uint32_t double_click) {
    handle_mouse_button(_pointer, _buttons, _modifiers, double_click);
}

void HeadlessWindow::press(std::uint32_t buttons) {
    _buttons |= buttons;
    send_button(0);
}

void HeadlessWindow::release(std::uint32_t buttons) {
    _buttons &= ~buttons;
    send_button(0);
}

void HeadlessWindow::double_click(std::uint32_t button) {
    _buttons |= button;
    send_button(button);
}

void HeadlessWindow::wheel(float steps) {
    handle_mouse_wheel(_pointer, steps, _modifiers);
}

void HeadlessWindow::take_capture_away() {
    if (_captured) {
        // Cleared first, so a holder that answers MouseCaptureLost by capturing again keeps the
        // new capture.
        _captured = false;
        handle_capture_changed();
    }
}

} // namespace widgetry
