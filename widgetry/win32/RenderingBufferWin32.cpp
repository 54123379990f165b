/*
 * Keeps one tile of pixels that the CPU writes directly and GDI can copy from: a bitmap section
 * stays selected in a memory device context for the object's whole life. The constructor either
 * gets both handles or frees what it got and throws, so the other methods need not check them.
 */
#include "widgetry/win32/RenderingBufferWin32.h"

#include <stdexcept>

namespace widgetry {

namespace {

constexpr WORD bits_per_pixel = 32;

} // namespace

RenderingBufferWin32::RenderingBufferWin32() : RenderingBufferInterface(tile_size, tile_size) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = tile_size;
    info.bmiHeader.biHeight = -tile_size; // negative: top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = bits_per_pixel;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    _section = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    _memory_dc = CreateCompatibleDC(nullptr);
    if (_section == nullptr || _memory_dc == nullptr || bits == nullptr) {
        // The destructor does not run when a constructor throws, so whichever of the two handles
        // was made is freed here.
        if (_memory_dc != nullptr) {
            DeleteDC(_memory_dc);
        }
        if (_section != nullptr) {
            DeleteObject(_section);
        }
        throw std::runtime_error(
            "widgetry::RenderingBufferWin32::RenderingBufferWin32() : Cannot create the section.");
    }
    _pixels = static_cast<std::uint32_t*>(bits);
    _previous_bitmap = SelectObject(_memory_dc, _section);
}

RenderingBufferWin32::~RenderingBufferWin32() {
    // A bitmap cannot be deleted while it is selected into a device context, so the original one
    // goes back first.
    SelectObject(_memory_dc, _previous_bitmap);
    DeleteDC(_memory_dc);
    DeleteObject(_section);
}

void RenderingBufferWin32::present(Point dest, Point size) {
    if (_target == nullptr || size.x <= 0 || size.y <= 0) {
        return;
    }
    // The tree has written the pixels through the CPU; GDI must see them before it copies.
    GdiFlush();
    BitBlt(_target, dest.x, dest.y, size.x, size.y, _memory_dc, 0, 0, SRCCOPY);
}

} // namespace widgetry
