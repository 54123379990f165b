/*
 * Turns a resource block in memory into a picture or font object that draws straight from the
 * block's bytes. Both loaders take the same path: read_apic_header parses and checks the header,
 * kind and depth select the class, and locate checks the pixel and palette ranges before it hands
 * out pointers into the block. A failure at any step reaches the caller as null. The range checks
 * are made once, at load time, so the block must stay unchanged while the object is in use.
 */
#include "widgetry/pictures/ApicLoader.h"

#include "widgetry/fonts/MulticolorFont.h"
#include "widgetry/fonts/UnicolorFont.h"
#include "widgetry/pictures/AlphaPicData24.h"
#include "widgetry/pictures/AlphaPicData8.h"
#include "widgetry/pictures/PicBlit.h"
#include "widgetry/pictures/PicData24.h"
#include "widgetry/pictures/PicData8.h"

#include <algorithm>
#include <cstddef>

namespace widgetry {

namespace {

constexpr std::int32_t kind_opaque = 0;
constexpr std::int32_t kind_alpha = 1;
// Kind 1 means alpha to load_pic and multicolour to load_font, so with depth 8 the header does not
// tell a picture from a font; the caller decides by the loader it calls.
constexpr std::int32_t kind_multicolor_font = 1;
constexpr std::int32_t kind_unicolor_font = 2;
constexpr std::int32_t depth_palette = 8;
constexpr std::int32_t depth_direct = 24;
constexpr std::int32_t depth_coverage = 0;
constexpr std::uint64_t palette_entry_bytes = 4;

std::int32_t read_int(const std::uint8_t* p) {
    return static_cast<std::int32_t>(pic::read_word(p));
}

// Where the pixels and the palette lie, checked against the block: every byte that drawing
// may read is inside it.
struct Layout {
    const std::uint8_t* pixels = nullptr;
    const std::uint8_t* palette = nullptr;
};

// Both factors are widened before the multiplication. Each is below 2^31, so the product stays
// below 2^62, and even at 4 bytes per pixel the byte count still fits in 64 bits.
std::uint64_t nbr_pixels(const ApicHeader& h) {
    // One negative dimension is accepted and makes an empty picture.
    return h.width > 0 && h.height > 0
               ? static_cast<std::uint64_t>(h.width) * static_cast<std::uint64_t>(h.height)
               : 0;
}

// The offset is tested first so that the subtraction cannot wrap, and the length is compared with
// what remains instead of adding it to the offset. In a block of 100 bytes, offset 36 allows a
// length up to 64, and offset 100 allows only 0.
bool fits(const sys::ResourceBytes& bytes, std::int32_t offset, std::uint64_t length) {
    return offset >= 0 && static_cast<std::uint64_t>(offset) <= bytes.size &&
           length <= bytes.size - static_cast<std::uint64_t>(offset);
}

// bytes_per_pixel: stride of a pixel; with a palette, the first byte of each pixel is its index.
std::optional<Layout> locate(const sys::ResourceBytes& bytes, const ApicHeader& h,
                             std::uint64_t bytes_per_pixel, bool has_palette) {
    const std::uint64_t n = nbr_pixels(h);
    // Must come before the palette scan below, which reads the pixels. An empty picture needs no
    // pixel bytes, but its offset must still lie within the block or at its end.
    if (!fits(bytes, h.pixel_offset, n * bytes_per_pixel)) {
        return std::nullopt;
    }
    Layout layout;
    layout.pixels = bytes.data + h.pixel_offset;
    if (!has_palette) {
        return layout;
    }
    // The declared palette, and every entry the pixels use, must lie inside the block.
    std::uint64_t entries_used = 0;
    // Finds the highest index in use, plus one. The stride skips the alpha bytes: with 2 bytes per
    // pixel it reads bytes 0, 2, 4 and so on.
    for (std::uint64_t i = 0; i < n; ++i) {
        entries_used =
            std::max<std::uint64_t>(entries_used, layout.pixels[i * bytes_per_pixel] + 1u);
    }
    // The larger count wins: with 16 entries declared but index 20 in use, 21 entries, or 84
    // bytes, must fit. The cast relies on read_apic_header having refused negative palette sizes
    // at depth 8, the only depth for which the loaders ask for a palette.
    const std::uint64_t entries =
        std::max(entries_used, static_cast<std::uint64_t>(h.palette_size));
    if (!fits(bytes, h.palette_offset, entries * palette_entry_bytes)) {
        return std::nullopt;
    }
    layout.palette = bytes.data + h.palette_offset;
    return layout;
}

} // namespace

std::optional<ApicHeader> read_apic_header(const sys::ResourceBytes& bytes) {
    // The nine words below are read without further checks, so the whole header must be present
    // first.
    if (bytes.data == nullptr || bytes.size < static_cast<std::size_t>(apic_header_bytes)) {
        return std::nullopt;
    }
    const std::uint8_t* p = bytes.data;
    ApicHeader h;
    h.marker = pic::read_word(p);
    h.header_size = read_int(p + 4);
    h.kind = read_int(p + 8);
    h.depth = read_int(p + 12);
    h.width = read_int(p + 16);
    h.height = read_int(p + 20);
    h.palette_size = read_int(p + 24);
    h.pixel_offset = read_int(p + 28);
    h.palette_offset = read_int(p + 32);
    if (h.marker == 0 || h.header_size < apic_header_bytes || (h.width < 0 && h.height < 0)) {
        return std::nullopt;
    }
    // At other depths the palette size is not checked, because no palette is then located.
    if (h.depth == depth_palette && (h.palette_size < 0 || h.palette_size > apic_max_palette)) {
        return std::nullopt;
    }
    return h;
}

std::unique_ptr<PicDataInterface> load_pic(const sys::ResourceBytes& bytes) {
    const std::optional<ApicHeader> h = read_apic_header(bytes);
    if (!h || (h->kind != kind_opaque && h->kind != kind_alpha) ||
        (h->depth != depth_palette && h->depth != depth_direct)) {
        return nullptr;
    }
    const bool alpha = h->kind == kind_alpha;
    const bool palette = h->depth == depth_palette;
    // With a palette a pixel is an index, followed by an alpha byte for kind 1; direct colour
    // takes 4 bytes whether or not it has alpha.
    const std::uint64_t bytes_per_pixel = palette ? (alpha ? 2 : 1) : 4;
    const std::optional<Layout> at = locate(bytes, *h, bytes_per_pixel, palette);
    if (!at) {
        return nullptr;
    }
    if (palette) {
        if (alpha) {
            return std::make_unique<AlphaPicData8>(h->width, h->height, at->pixels, at->palette);
        }
        return std::make_unique<PicData8>(h->width, h->height, at->pixels, at->palette);
    }
    if (alpha) {
        return std::make_unique<AlphaPicData24>(h->width, h->height, at->pixels);
    }
    return std::make_unique<PicData24>(h->width, h->height, at->pixels);
}

std::unique_ptr<FontInterface> load_font(const sys::ResourceBytes& bytes) {
    const std::optional<ApicHeader> h = read_apic_header(bytes);
    if (!h) {
        return nullptr;
    }
    if (h->kind == kind_unicolor_font && h->depth == depth_coverage) {
        const std::optional<Layout> at = locate(bytes, *h, 1, false);
        return at ? std::make_unique<UnicolorFont>(h->width, h->height, at->pixels) : nullptr;
    }
    if (h->kind == kind_multicolor_font && h->depth == depth_palette) {
        // Two bytes per pixel with the index first, the same layout as a palettised alpha picture.
        const std::optional<Layout> at = locate(bytes, *h, 2, true);
        return at ? std::make_unique<MulticolorFont>(h->width, h->height, at->pixels, at->palette)
                  : nullptr;
    }
    return nullptr;
}

} // namespace widgetry
