/*
 * Converts 0x00RRGGBB colours to pixel values through the channel masks of a visual. The
 * constructor reduces each mask to a shift and a width once, and from_rgb then either passes the
 * colour through or rescales and joins its three channels.
 */
#include "widgetry/x11/X11PixelFormat.h"

namespace widgetry {

namespace {

constexpr unsigned long red_mask_rgb = 0xFF0000;
constexpr unsigned long green_mask_rgb = 0x00FF00;
constexpr unsigned long blue_mask_rgb = 0x0000FF;
constexpr int bits_per_channel = 8;

} // namespace

X11PixelFormat::X11PixelFormat(const Visual& visual)
    : _red(channel_of(visual.red_mask)), _green(channel_of(visual.green_mask)),
      _blue(channel_of(visual.blue_mask)),
      _native_rgb(visual.red_mask == red_mask_rgb && visual.green_mask == green_mask_rgb &&
                  visual.blue_mask == blue_mask_rgb) {}

X11PixelFormat::Channel X11PixelFormat::channel_of(unsigned long mask) {
    Channel channel;
    // The shift loop below would never end on an empty mask.
    if (mask == 0) {
        return channel;
    }
    while ((mask & 1u) == 0) {
        mask >>= 1;
        ++channel.shift;
    }
    while ((mask & 1u) != 0) {
        mask >>= 1;
        ++channel.bits;
    }
    return channel;
}

// Keeps the top bits of a narrow channel: with mask 0xF800 (shift 11, 5 bits), 0xFF becomes 31 and
// lands as 0xF800.
unsigned long X11PixelFormat::place(std::uint32_t value_8bit, Channel channel) {
    const unsigned long scaled = channel.bits >= bits_per_channel
                                     ? value_8bit << (channel.bits - bits_per_channel)
                                     : value_8bit >> (bits_per_channel - channel.bits);
    return scaled << channel.shift;
}

unsigned long X11PixelFormat::from_rgb(std::uint32_t rgb) const {
    if (_native_rgb) {
        return rgb & 0xFFFFFFu;
    }
    return place((rgb >> 16) & 0xFFu, _red) | place((rgb >> 8) & 0xFFu, _green) |
           place(rgb & 0xFFu, _blue);
}

} // namespace widgetry
