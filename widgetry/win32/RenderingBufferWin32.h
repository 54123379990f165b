#pragma once

#include "widgetry/window/RenderingBufferInterface.h"

#include <cstdint>

#include <windows.h>

namespace widgetry {

// The 128 × 128 tile buffer of a Win32 window: a top-down 32-bit device-independent section
// (its pixels are the toolkit's 0x00RRGGBB words as they are), selected into a memory device
// context; present block-transfers the tile to the device context the window gives for the
// paint in progress. Editor thread; present never allocates.
class RenderingBufferWin32 final : public RenderingBufferInterface {
public:
    static constexpr std::int32_t tile_size = 128;

    // Throws std::runtime_error when the section cannot be made.
    RenderingBufferWin32();
    ~RenderingBufferWin32() override;
    RenderingBufferWin32(const RenderingBufferWin32&) = delete;
    RenderingBufferWin32& operator=(const RenderingBufferWin32&) = delete;

    std::uint32_t* get_pixels() override { return _pixels; }
    // Copies the top-left size of the tile to the target at dest; nothing without a target.
    void present(Point dest, Point size) override;

    // The device context of the paint in progress (null: none).
    void set_target(HDC target) { _target = target; }

private:
    std::uint32_t* _pixels = nullptr;
    HBITMAP _section = nullptr;
    HDC _memory_dc = nullptr;
    HGDIOBJ _previous_bitmap = nullptr;
    HDC _target = nullptr;
};

} // namespace widgetry
