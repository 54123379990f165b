#pragma once

#include "widgetry/tree/Point.h"
#include "widgetry/tree/Rect.h"
#include "widgetry/window/RenderingBufferInterface.h"

#include <cstdint>

namespace widgetry {

// A picture loaded from an APIC resource. The pixels stay in the resource memory, which belongs
// to the module and never changes; the object only points at them. Pictures are immutable and
// may be drawn from any thread. No operation allocates; every drawing operation returns 0.
//
// Geometry of the drawing operations:
// - view: a Rect in the picture's own pixels telling which part of the picture plane the
//   buffer shows; buffer pixel (bx, by) shows picture pixel (bx + view.x0, by + view.y0).
// - clip: the part of the picture (picture pixels) that may be drawn, normally
//   (0, 0, width, height). It is intersected with the picture itself, so a careless clip never
//   reads outside the pixels.
// - place_x, place_y (fractional and rotated forms): the picture position that buffer pixel
//   (0, 0) shows; size: the width and height of the buffer area to fill.
// Writes are kept inside the buffer whatever the arguments.
//
// Colours are 8-bit blue, green, red channels blended with integer arithmetic; the fourth
// byte of a buffer pixel is never read.
class PicDataInterface {
public:
    virtual ~PicDataInterface() = default;

    std::int32_t get_width() const { return _width; }
    std::int32_t get_height() const { return _height; }
    // The whole picture as a clip rectangle: (0, 0, width, height).
    Rect get_bounds() const { return {0, 0, _width, _height}; }

    // Normal blend of the part view ∩ clip.
    virtual int draw(const Rect& view, RenderingBufferInterface& buffer,
                     const Rect& clip) const = 0;
    // Buffer colour × picture colour (>> 8 per channel).
    virtual int draw_multiply(const Rect& view, RenderingBufferInterface& buffer,
                              const Rect& clip) const = 0;
    // Buffer colour + picture colour, saturated at 255.
    virtual int draw_add(const Rect& view, RenderingBufferInterface& buffer,
                         const Rect& clip) const = 0;

    // Turned by angle (radians; a positive angle turns the picture counter-clockwise on the
    // screen), bilinear, opacity 1. Buffer pixel (x, y) shows the picture at
    // (place_x + x·cos − y·sin, place_y + x·sin + y·cos). Opaque pictures draw nothing.
    virtual int draw_rotated(float place_x, float place_y, Point size, float angle,
                             RenderingBufferInterface& buffer, const Rect& clip) const = 0;
    // As draw_rotated, with opacity 0…1.
    virtual int draw_rotated_opacity(float place_x, float place_y, Point size, float angle,
                                     RenderingBufferInterface& buffer, const Rect& clip,
                                     float opacity) const = 0;

    // Whole-picture operations, without clipping. dest holds width × height pixels.
    // dest = this + (other − this) × factor per channel; other must be of the same class and
    // size (else nothing is written).
    virtual int crossfade_to(std::uint32_t* dest, const PicDataInterface& other,
                             float factor) const = 0;
    // Adds red, green and blue of each pixel to sums[4i + 1], [4i + 2], [4i + 3]; sums[4i] is
    // left alone.
    virtual int accumulate(std::uint32_t* sums) const = 0;
    // Writes each pixel's colour into blue, green, red of dest; the fourth byte is untouched.
    virtual int copy_to(std::uint32_t* dest) const = 0;

    // Fractional placement: buffer pixel (bx, by) shows the picture at
    // (bx + place_x, by + place_y). By default draw at the floored place; alpha pictures blend
    // the four neighbours instead.
    virtual int draw_at(float place_x, float place_y, Point size, RenderingBufferInterface& buffer,
                        const Rect& clip) const;
    // Multiply and add at a fractional place: draw_multiply and draw_add at the floored place.
    virtual int draw_multiply_at(float place_x, float place_y, Point size,
                                 RenderingBufferInterface& buffer, const Rect& clip) const;
    virtual int draw_add_at(float place_x, float place_y, Point size,
                            RenderingBufferInterface& buffer, const Rect& clip) const;
    // As draw_at, with opacity 0…1 (opaque pictures ignore the opacity).
    virtual int draw_at_opacity(float place_x, float place_y, Point size,
                                RenderingBufferInterface& buffer, const Rect& clip,
                                float opacity) const = 0;

protected:
    PicDataInterface(std::int32_t width, std::int32_t height) : _width(width), _height(height) {}

    std::int32_t _width;
    std::int32_t _height;
};

} // namespace widgetry
