#pragma once

// Pixel loops shared by the picture classes: integer blits with a per-pixel blend, bilinear
// fractional and rotated drawing, and the whole-picture operations. Internal to widgetry.

#include "widgetry/pictures/PicDataInterface.h"
#include "widgetry/pictures/PicPixelReaders.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

namespace widgetry::pic {

inline constexpr std::uint32_t colour_mask = 0x00FFFFFFu; // blue, green, red
inline constexpr std::uint32_t fourth_byte_mask = 0xFF000000u;
inline constexpr int nbr_channels = 3;
inline constexpr int weight_unit = 256; // full weight of one pixel in the bilinear paths

inline int channel(std::uint32_t pixel, int k) {
    return static_cast<int>((pixel >> (8 * k)) & 0xFFu);
}

// Applies f(d_channel, s_channel) → new channel to blue, green and red of d; keeps its fourth
// byte.
template <typename F>
inline std::uint32_t per_channel(std::uint32_t d, std::uint32_t s, F f) {
    std::uint32_t out = d & fourth_byte_mask;
    for (int k = 0; k < nbr_channels; ++k) {
        out |= static_cast<std::uint32_t>(f(channel(d, k), channel(s, k)) & 0xFF) << (8 * k);
    }
    return out;
}

inline int multiply_channel(int d, int s) {
    return (d * s) >> 8;
}
inline int add_channel(int d, int s) {
    return std::min(255, d + s);
}
// Moves d towards t by a / 256 (arithmetic shift: negative steps round towards −∞).
inline int mix_channel(int d, int t, int a) {
    return d + (((t - d) * a) >> 8);
}

// Blend rules shared by both alpha classes for multiply and add: full alpha applies the
// operation, partial alpha mixes its result in.
template <typename Op>
inline std::uint32_t alpha_apply(std::uint32_t d, std::uint32_t s, int a, Op op) {
    if (a == 0) {
        return d;
    }
    if (a == alpha_opaque) {
        return per_channel(d, s, op);
    }
    return per_channel(d, s, [a, op](int dc, int sc) { return mix_channel(dc, op(dc, sc), a); });
}

// Floor and round of a float place as signed integers, saturated far outside any picture so
// that hostile values convert safely. The callers reject NaN.
inline constexpr double place_limit = 1073741823.0;
inline std::int64_t floor_int(double v) {
    return static_cast<std::int64_t>(std::floor(std::clamp(v, -place_limit, place_limit)));
}
inline std::int64_t round_int(double v) {
    return floor_int(v + 0.5);
}

// The view whose origin is the floored place and whose size is size.
inline Rect floored_view(float place_x, float place_y, Point size) {
    const auto x = static_cast<std::int32_t>(floor_int(place_x));
    const auto y = static_cast<std::int32_t>(floor_int(place_y));
    return {x, y, x + size.x, y + size.y};
}

// The part of the picture that may be read: clip ∩ (0, 0, width, height), 64-bit.
struct Span {
    std::int64_t x0, y0, x1, y1;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
    bool contains(std::int64_t x, std::int64_t y) const {
        return x0 <= x && x < x1 && y0 <= y && y < y1;
    }
};
inline Span readable_span(std::int32_t width, std::int32_t height, const Rect& clip) {
    return {std::max<std::int64_t>(clip.x0, 0), std::max<std::int64_t>(clip.y0, 0),
            std::min<std::int64_t>(clip.x1, width), std::min<std::int64_t>(clip.y1, height)};
}

// Integer drawing of view ∩ clip, kept inside the picture and the buffer. blend(d, i) returns
// the new buffer pixel for buffer pixel d and picture pixel index i.
template <typename Blend>
void blit(std::int32_t width, std::int32_t height, const Rect& view,
          RenderingBufferInterface& buffer, const Rect& clip, Blend blend) {
    const Span src = readable_span(width, height, clip);
    const std::int64_t bw = buffer.get_width();
    const std::int64_t x0 = std::max<std::int64_t>({view.x0, src.x0});
    const std::int64_t y0 = std::max<std::int64_t>({view.y0, src.y0});
    const std::int64_t x1 = std::min<std::int64_t>({view.x1, src.x1, view.x0 + bw});
    const std::int64_t y1 =
        std::min<std::int64_t>({view.y1, src.y1, view.y0 + buffer.get_height()});
    if (x1 - x0 < 1 || y1 - y0 < 1) {
        return;
    }
    std::uint32_t* const pixels = buffer.get_pixels();
    for (std::int64_t y = y0; y < y1; ++y) {
        std::uint32_t* d = pixels + (y - view.y0) * bw + (x0 - view.x0);
        std::size_t s = static_cast<std::size_t>(y * width + x0);
        for (std::int64_t x = x0; x < x1; ++x, ++d, ++s) {
            *d = blend(*d, s);
        }
    }
}

// Accumulates (s − d) × alpha × weight per channel for up to four neighbours, then moves the
// buffer pixel by the sum >> 16.
class WeightedSum {
public:
    explicit WeightedSum(std::uint32_t d) : _d(d) {}
    void add(std::uint32_t s, int alpha, int weight) {
        const int w = alpha * weight;
        for (int k = 0; k < nbr_channels; ++k) {
            _sum[k] += (channel(s, k) - channel(_d, k)) * w;
        }
    }
    std::uint32_t result() const {
        std::uint32_t out = _d & fourth_byte_mask;
        for (int k = 0; k < nbr_channels; ++k) {
            const int c = channel(_d, k) + (_sum[k] >> 16);
            out |= static_cast<std::uint32_t>(c & 0xFF) << (8 * k);
        }
        return out;
    }

private:
    std::uint32_t _d;
    int _sum[nbr_channels] = {0, 0, 0};
};

// Bilinear weights of the four neighbours (i, j), (i+1, j), (i, j+1), (i+1, j+1).
struct Weights {
    int w00, w10, w01, w11;
};

inline float clamp_unit(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}
inline bool is_finite(float a, float b, float c = 0.0f) {
    return std::isfinite(a) && std::isfinite(b) && std::isfinite(c);
}

// Fractional drawing with opacity. Pixels provides colour(i) and alpha(i) for picture pixel
// index i. Buffer pixel (bx, by) shows picture position (bx + place_x, by + place_y).
template <typename Pixels>
void blit_bilinear(std::int32_t width, std::int32_t height, const Pixels& px, float place_x,
                   float place_y, Point size, RenderingBufferInterface& buffer, const Rect& clip,
                   float opacity) {
    if (!is_finite(place_x, place_y, opacity)) {
        return;
    }
    const Span src = readable_span(width, height, clip);
    if (src.empty()) {
        return;
    }
    const double total = static_cast<double>(floor_int(clamp_unit(opacity) * weight_unit));
    const std::int64_t ipx = floor_int(place_x);
    const std::int64_t ipy = floor_int(place_y);
    const double fx = static_cast<double>(place_x) - static_cast<double>(ipx);
    const double fy = static_cast<double>(place_y) - static_cast<double>(ipy);
    Weights w{};
    w.w11 = static_cast<int>(floor_int(total * fx * fy));
    w.w10 = static_cast<int>(floor_int(total * fx)) - w.w11;
    w.w01 = static_cast<int>(floor_int(total * fy)) - w.w11;
    w.w00 = static_cast<int>(total) - w.w11 - w.w10 - w.w01;

    // Buffer pixels whose picture position lies in the readable span and inside size.
    const std::int64_t bw = buffer.get_width();
    const std::int64_t bx0 = std::max<std::int64_t>(0, src.x0 - ipx);
    const std::int64_t by0 = std::max<std::int64_t>(0, src.y0 - ipy);
    const std::int64_t bx1 = std::min<std::int64_t>({size.x, bw, src.x1 - ipx});
    const std::int64_t by1 = std::min<std::int64_t>({size.y, buffer.get_height(), src.y1 - ipy});
    std::uint32_t* const pixels = buffer.get_pixels();
    for (std::int64_t by = by0; by < by1; ++by) {
        const std::int64_t j = by + ipy;
        const bool below = j + 1 < src.y1;
        for (std::int64_t bx = bx0; bx < bx1; ++bx) {
            const std::int64_t i = bx + ipx;
            const bool right = i + 1 < src.x1;
            const std::size_t s = static_cast<std::size_t>(j * width + i);
            std::uint32_t& d = pixels[by * bw + bx];
            WeightedSum sum(d);
            sum.add(px.colour(s), px.alpha(s), w.w00);
            if (right) {
                sum.add(px.colour(s + 1), px.alpha(s + 1), w.w10);
            }
            if (below) {
                sum.add(px.colour(s + width), px.alpha(s + width), w.w01);
                if (right) {
                    sum.add(px.colour(s + width + 1), px.alpha(s + width + 1), w.w11);
                }
            }
            d = sum.result();
        }
    }
}

// The buffer pixels that can show part of the readable span under the rotation: the bounding
// box of its four corners mapped into the buffer, one pixel wider for the bilinear reach,
// clamped to the buffer and to size.
struct BufferBox {
    std::int64_t x0, y0, x1, y1;
};
inline BufferBox rotated_box(const Span& src, float place_x, float place_y, float c, float s,
                             Point size, const RenderingBufferInterface& buffer) {
    double min_x = place_limit, min_y = place_limit;
    double max_x = -place_limit - 1.0, max_y = -place_limit - 1.0;
    const double xs[2] = {static_cast<double>(src.x0), static_cast<double>(src.x1)};
    const double ys[2] = {static_cast<double>(src.y0), static_cast<double>(src.y1)};
    for (double cx : xs) {
        for (double cy : ys) {
            const double dx = cx - place_x;
            const double dy = cy - place_y;
            const double bx = dx * c + dy * s;
            const double by = -dx * s + dy * c;
            min_x = std::min(min_x, bx);
            max_x = std::max(max_x, bx);
            min_y = std::min(min_y, by);
            max_y = std::max(max_y, by);
        }
    }
    return {std::max<std::int64_t>(0, floor_int(min_x) - 1),
            std::max<std::int64_t>(0, floor_int(min_y) - 1),
            std::min<std::int64_t>({size.x, buffer.get_width(), floor_int(max_x) + 2}),
            std::min<std::int64_t>({size.y, buffer.get_height(), floor_int(max_y) + 2})};
}

// Rotated bilinear drawing with opacity (see PicDataInterface::draw_rotated).
template <typename Pixels>
void blit_rotated(std::int32_t width, std::int32_t height, const Pixels& px, float place_x,
                  float place_y, Point size, float angle, RenderingBufferInterface& buffer,
                  const Rect& clip, float opacity) {
    if (!is_finite(place_x, place_y, angle) || !std::isfinite(opacity)) {
        return;
    }
    const Span src = readable_span(width, height, clip);
    if (src.empty()) {
        return;
    }
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    const int total = static_cast<int>(round_int(clamp_unit(opacity) * weight_unit));
    // Sub-pixel fractions in 1/256 steps, 0…255.
    constexpr float fraction_scale = 255.99f;
    const BufferBox box = rotated_box(src, place_x, place_y, c, s, size, buffer);
    const std::int64_t bw = buffer.get_width();
    std::uint32_t* const pixels = buffer.get_pixels();
    for (std::int64_t y = box.y0; y < box.y1; ++y) {
        const float fy_row = static_cast<float>(y);
        float sx = place_x + static_cast<float>(box.x0) * c - fy_row * s;
        float sy = place_y + static_cast<float>(box.x0) * s + fy_row * c;
        for (std::int64_t x = box.x0; x < box.x1; ++x, sx += c, sy += s) {
            const std::int64_t ix = floor_int(sx);
            const std::int64_t iy = floor_int(sy);
            if (ix + 1 < src.x0 || ix >= src.x1 || iy + 1 < src.y0 || iy >= src.y1) {
                continue;
            }
            const int fx8 = static_cast<int>((sx - static_cast<float>(ix)) * fraction_scale);
            const int fy8 = static_cast<int>((sy - static_cast<float>(iy)) * fraction_scale);
            const int t = fy8 * total;
            const int w11 = (t * fx8) >> 16;
            const int w10 = ((fx8 * total) >> 8) - w11;
            const int w01 = (t >> 8) - w11;
            const int w00 = total - w10 - w01 - w11;
            std::uint32_t& d = pixels[y * bw + x];
            WeightedSum sum(d);
            const auto take = [&](std::int64_t nx, std::int64_t ny, int weight) {
                if (src.contains(nx, ny)) {
                    const std::size_t i = static_cast<std::size_t>(ny * width + nx);
                    sum.add(px.colour(i), px.alpha(i), weight);
                }
            };
            take(ix, iy, w00);
            take(ix + 1, iy, w10);
            take(ix, iy + 1, w01);
            take(ix + 1, iy + 1, w11);
            d = sum.result();
        }
    }
}

inline std::size_t nbr_pixels(std::int32_t width, std::int32_t height) {
    return width > 0 && height > 0
               ? static_cast<std::size_t>(width) * static_cast<std::size_t>(height)
               : 0;
}

template <typename Pixels>
void copy_colours(std::int32_t width, std::int32_t height, const Pixels& px, std::uint32_t* dest) {
    const std::size_t n = nbr_pixels(width, height);
    for (std::size_t i = 0; i < n; ++i) {
        dest[i] = (dest[i] & fourth_byte_mask) | (px.colour(i) & colour_mask);
    }
}

template <typename Pixels>
void accumulate_colours(std::int32_t width, std::int32_t height, const Pixels& px,
                        std::uint32_t* sums) {
    constexpr int red = 2, green = 1, blue = 0;
    const std::size_t n = nbr_pixels(width, height);
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint32_t c = px.colour(i);
        sums[4 * i + 1] += static_cast<std::uint32_t>(channel(c, red));
        sums[4 * i + 2] += static_cast<std::uint32_t>(channel(c, green));
        sums[4 * i + 3] += static_cast<std::uint32_t>(channel(c, blue));
    }
}

// dest = p + ((q − p) × k) >> 8 per channel, k = floor(factor × 255).
template <typename Pixels>
void crossfade_colours(std::int32_t width, std::int32_t height, const Pixels& p, const Pixels& q,
                       float factor, std::uint32_t* dest) {
    if (!std::isfinite(factor)) {
        return;
    }
    const int k = static_cast<int>(floor_int(clamp_unit(factor) * alpha_opaque));
    const std::size_t n = nbr_pixels(width, height);
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint32_t mixed = per_channel(
            p.colour(i), q.colour(i), [k](int pc, int qc) { return mix_channel(pc, qc, k); });
        dest[i] = (dest[i] & fourth_byte_mask) | (mixed & colour_mask);
    }
}

} // namespace widgetry::pic
