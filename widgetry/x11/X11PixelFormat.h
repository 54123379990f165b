#pragma once

#include <X11/Xlib.h>

#include <cstdint>

namespace widgetry {

// Turns the toolkit's 0x00RRGGBB colours into pixel values of a TrueColor visual, whatever
// its channel masks (24-bit on most servers, 16-bit on some embedded ones).
class X11PixelFormat {
public:
    explicit X11PixelFormat(const Visual& visual);

    unsigned long from_rgb(std::uint32_t rgb) const;
    // True when pixel values are the toolkit's words as they stand (masks 0xFF0000, 0xFF00,
    // 0xFF), so that tiles go to the server without conversion.
    bool is_native_rgb() const { return _native_rgb; }

private:
    struct Channel {
        int shift = 0; // position of the mask's lowest bit
        int bits = 0;  // width of the mask
    };
    static Channel channel_of(unsigned long mask);
    static unsigned long place(std::uint32_t value_8bit, Channel channel);

    Channel _red;
    Channel _green;
    Channel _blue;
    bool _native_rgb;
};

} // namespace widgetry
