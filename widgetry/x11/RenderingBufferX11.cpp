/*
 * Copies finished tiles from memory to an X window through an XImage made by attach. When the
 * visual has the native RGB layout at depth 24, the image points straight at _pixels; otherwise it
 * has its own memory in the server's format, and present converts each tile into it first.
 * _image_owns_data records which case holds, and both present and detach depend on it. Until
 * attach succeeds, present does nothing.
 */
#include "widgetry/x11/RenderingBufferX11.h"

#include <X11/Xutil.h>

#include <algorithm>
#include <bit>
#include <cstdlib>

namespace widgetry {

namespace {

constexpr int bits_per_word = 32;
constexpr int native_depth = 24;

} // namespace

RenderingBufferX11::RenderingBufferX11()
    : RenderingBufferInterface(tile_size, tile_size),
      _pixels(static_cast<std::size_t>(tile_size) * tile_size, 0) {}

RenderingBufferX11::~RenderingBufferX11() {
    detach();
}

// The connection members are set only once the image is complete, so a failed attach leaves the
// buffer detached.
bool RenderingBufferX11::attach(Display* display, Window window, Visual* visual, int depth, GC gc) {
    detach();
    if (visual == nullptr || visual->c_class != TrueColor) {
        return false;
    }
    auto format = std::make_unique<X11PixelFormat>(*visual);
    const bool direct = format->is_native_rgb() && depth == native_depth;
    char* data = reinterpret_cast<char*>(_pixels.data());
    if (!direct) {
        // The server's format: let Xlib size a ZPixmap image, then give it its own memory
        // (XDestroyImage frees it with free()).
        _image = XCreateImage(display, visual, static_cast<unsigned>(depth), ZPixmap, 0, nullptr,
                              tile_size, tile_size, bits_per_word, 0);
        if (_image == nullptr) {
            return false;
        }
        _image->data = static_cast<char*>(
            std::calloc(static_cast<std::size_t>(_image->bytes_per_line) * tile_size, 1));
        if (_image->data == nullptr) {
            XDestroyImage(_image);
            _image = nullptr;
            return false;
        }
        _image_owns_data = true;
    } else {
        // The stride is given explicitly: a row of _pixels is tile_size words of four bytes.
        _image = XCreateImage(display, visual, static_cast<unsigned>(depth), ZPixmap, 0, data,
                              tile_size, tile_size, bits_per_word, tile_size * 4);
        if (_image == nullptr) {
            return false;
        }
        // The words are in this machine's order; Xlib swaps them for a server of the other.
        _image->byte_order = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;
        _image_owns_data = false;
    }
    _display = display;
    _window = window;
    _gc = gc;
    _format = std::move(format);
    return true;
}

void RenderingBufferX11::detach() {
    if (_image != nullptr) {
        // XDestroyImage would otherwise call free on the vector's storage.
        if (!_image_owns_data) {
            _image->data = nullptr; // the pixels belong to the buffer
        }
        XDestroyImage(_image);
        _image = nullptr;
    }
    _display = nullptr;
    _window = 0;
    _gc = nullptr;
    _format.reset();
}

void RenderingBufferX11::convert_into_image(Point size) {
    for (std::int32_t y = 0; y < size.y; ++y) {
        const std::uint32_t* row = _pixels.data() + static_cast<std::ptrdiff_t>(y) * tile_size;
        for (std::int32_t x = 0; x < size.x; ++x) {
            XPutPixel(_image, x, y, _format->from_rgb(row[x]));
        }
    }
}

void RenderingBufferX11::present(Point dest, Point size) {
    if (_image == nullptr) {
        return;
    }
    // A negative size becomes 0 here; cast to unsigned for XPutImage it would turn into a huge
    // one. Sizes beyond the tile are cut to it.
    const Point part{std::clamp(size.x, 0, tile_size), std::clamp(size.y, 0, tile_size)};
    if (part.x == 0 || part.y == 0) {
        return;
    }
    if (_image_owns_data) {
        convert_into_image(part);
    }
    XPutImage(_display, _window, _gc, _image, 0, 0, dest.x, dest.y, static_cast<unsigned>(part.x),
              static_cast<unsigned>(part.y));
}

} // namespace widgetry
