// Feeds arbitrary bytes to the APIC picture and font loaders and draws whatever they accept
// in every form, so that the sanitizers see any read outside the block.

#include "widgetry/pictures/ApicLoader.h"
#include "widgetry/window/RenderingBufferMemory.h"

#include <cstddef>
#include <cstdint>

namespace {

constexpr std::int32_t buffer_size = 24;

void draw_all(const widgetry::PicDataInterface& pic, widgetry::RenderingBufferMemory& buffer) {
    const widgetry::Point size{buffer_size, buffer_size};
    // The picture's own clip, and a careless one far larger than any picture.
    for (const widgetry::Rect clip : {pic.get_bounds(), widgetry::Rect{-50, -50, 5000, 5000}}) {
        for (const widgetry::Rect view :
             {widgetry::Rect{0, 0, buffer_size, buffer_size}, widgetry::Rect{-7, -3, 17, 21}}) {
            pic.draw(view, buffer, clip);
            pic.draw_multiply(view, buffer, clip);
            pic.draw_add(view, buffer, clip);
        }
        pic.draw_at(-2.25f, 1.5f, size, buffer, clip);
        pic.draw_multiply_at(0.5f, -3.75f, size, buffer, clip);
        pic.draw_add_at(3.0f, 3.0f, size, buffer, clip);
        pic.draw_at_opacity(1.125f, -0.5f, size, buffer, clip, 0.6f);
        pic.draw_rotated(-6.0f, 4.0f, size, 0.7f, buffer, clip);
        pic.draw_rotated_opacity(10.0f, -8.0f, size, -2.3f, buffer, clip, 0.4f);
    }
}

void draw_all(const widgetry::FontInterface& font, widgetry::RenderingBufferMemory& buffer) {
    for (std::size_t i = 0; i < font.get_glyphs().size(); ++i) {
        font.draw_glyphs(font.get_glyph_rect(static_cast<std::int32_t>(i)), {3, 2}, buffer,
                         0x00FFFFFFu);
    }
    font.draw_glyphs({-5, -5, 5000, 5000}, {-2, -1}, buffer, 0x00808080u);
}

} // namespace

// NOLINTNEXTLINE(readability-identifier-naming): the name libFuzzer calls
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const sys::ResourceBytes bytes{data, size};
    widgetry::RenderingBufferMemory buffer(buffer_size, buffer_size, 0x00404040u);
    if (const auto pic = widgetry::load_pic(bytes)) {
        draw_all(*pic, buffer);
    }
    if (const auto font = widgetry::load_font(bytes)) {
        draw_all(*font, buffer);
    }
    return 0;
}
