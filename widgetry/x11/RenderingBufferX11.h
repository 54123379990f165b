#pragma once

#include "widgetry/window/RenderingBufferInterface.h"
#include "widgetry/x11/X11PixelFormat.h"

#include <X11/Xlib.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace widgetry {

// The 128 × 128 tile buffer of an X11 window: the tree paints into plain memory and present
// copies the tile to the window with XPutImage. On a visual whose pixels are the toolkit's
// 0x00RRGGBB words the image points at the buffer itself; on any other TrueColor visual each
// presented pixel is converted into a second image of the server's format.
// Editor thread; present never allocates.
class RenderingBufferX11 : public RenderingBufferInterface {
public:
    static constexpr std::int32_t tile_size = 128;

    RenderingBufferX11();
    ~RenderingBufferX11() override;
    RenderingBufferX11(const RenderingBufferX11&) = delete;
    RenderingBufferX11& operator=(const RenderingBufferX11&) = delete;

    std::uint32_t* get_pixels() override { return _pixels.data(); }
    // Copies the top-left size of the tile to the attached window at dest; nothing while
    // detached.
    void present(Point dest, Point size) override;

    // Prepares the image for the window (its visual and depth). False when the visual is not
    // TrueColor or the image cannot be made; the buffer then stays detached.
    bool attach(Display* display, Window window, Visual* visual, int depth, GC gc);
    void detach();

private:
    void convert_into_image(Point size);

    std::vector<std::uint32_t> _pixels;
    Display* _display = nullptr;
    Window _window = 0;
    GC _gc = nullptr;
    XImage* _image = nullptr;
    bool _image_owns_data = false;
    std::unique_ptr<X11PixelFormat> _format;
};

} // namespace widgetry
