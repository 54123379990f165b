/*
 * Feeds hand-built and generated resource blocks to load_pic and load_font and checks whether the
 * result is null or an object of the expected class. The validation cases start from one
 * well-formed 2 × 2 block, let a table entry change it, and serialise it afterwards, so counts and
 * offsets follow the change unless an override replaces them. The last test cuts generated
 * resources short and expects a refusal at the lengths it tries. A loaded picture points into its
 * bytes, so the byte vectors have to outlive the objects built on them.
 */
#include "widgetry/pictures/ApicLoader.h"
#include "resources/pictures/Generator.h"
#include "tests/widgetry/pictures/ApicBlock.h"
#include "widgetry/fonts/MulticolorFont.h"
#include "widgetry/fonts/UnicolorFont.h"
#include "widgetry/pictures/AlphaPicData24.h"
#include "widgetry/pictures/AlphaPicData8.h"
#include "widgetry/pictures/PicData24.h"
#include "widgetry/pictures/PicData8.h"
#include "widgetry/window/RenderingBufferMemory.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <typeinfo>
#include <vector>

using namespace widgetry;
using widgetry_test::ApicBlock;
using widgetry_test::as_resource;

namespace {

// as_resource hands over just a pointer and a length, so the vector must stay alive while the
// block is loaded and compared.
bool pic_accepted(const ApicBlock& b) {
    const std::vector<std::uint8_t> bytes = b.bytes();
    return load_pic(as_resource(bytes)) != nullptr;
}

// Two bytes per pixel, palette index then alpha: 36 header + 8 palette + 8 pixel bytes = 52. The
// bounds cases below depend on this small total.
ApicBlock two_by_two_alpha8() {
    ApicBlock b;
    b.width = 2;
    b.height = 2;
    b.pixels = {0, 255, 1, 255, 1, 0, 0, 128};
    return b;
}

} // namespace

TEST(ApicHeader, ValidationRules) {
    struct HeaderCase {
        std::string name;
        std::function<void(ApicBlock&)> change;
        bool accepted;
    };
    // Resizing the palette moves the pixel offset along, to 1064 for 257 entries and 1060 for 256,
    // which leaves the entry count as the difference between the two cases. The count of -1 is
    // written as given because the overrides treat -2 as unset.
    const std::vector<HeaderCase> cases = {
        {"well formed", [](ApicBlock&) {}, true},
        {"zero marker", [](ApicBlock& b) { b.marker = 0; }, false},
        {"any non-zero marker", [](ApicBlock& b) { b.marker = 1; }, true},
        {"header size 35", [](ApicBlock& b) { b.header_size = 35; }, false},
        {"larger header size", [](ApicBlock& b) { b.header_size = 64; }, true},
        {"width -1, height 5",
         [](ApicBlock& b) {
             b.width = -1;
             b.height = 5;
             b.pixels.clear();
         },
         true},
        {"both sizes negative",
         [](ApicBlock& b) {
             // The signs cancel to a product of +1, yet the block holds no pixel byte.
             b.width = -1;
             b.height = -1;
             b.pixels.clear();
         },
         false},
        {"palette 257", [](ApicBlock& b) { b.palette.resize(257); }, false},
        {"palette 256", [](ApicBlock& b) { b.palette.resize(256); }, true},
        {"palette -1", [](ApicBlock& b) { b.palette_size_override = -1; }, false},
        {"depth 16", [](ApicBlock& b) { b.depth = 16; }, false},
        {"kind 2 is no picture", [](ApicBlock& b) { b.kind = 2; }, false},
    };
    for (const HeaderCase& c : cases) {
        SCOPED_TRACE(c.name);
        ApicBlock b = two_by_two_alpha8();
        c.change(b);
        EXPECT_EQ(pic_accepted(b), c.accepted);
    }
}

TEST(ApicHeader, KindAndDepthChooseTheClass) {
    struct ClassCase {
        std::int32_t kind, depth;
        std::vector<std::uint8_t> pixels;
        // Held as a pointer because std::type_info cannot be copied.
        const std::type_info* type;
    };
    const std::vector<ClassCase> cases = {
        {0, 8, {0}, &typeid(PicData8)},
        {0, 24, {1, 2, 3, 4}, &typeid(PicData24)},
        {1, 8, {0, 9}, &typeid(AlphaPicData8)},
        {1, 24, {1, 2, 3, 4}, &typeid(AlphaPicData24)},
    };
    for (const ClassCase& c : cases) {
        ApicBlock b;
        b.kind = c.kind;
        b.depth = c.depth;
        b.pixels = c.pixels;
        // Direct-colour pixels carry their colour in their own four bytes; without a palette they
        // start at offset 36.
        if (c.depth == 24) {
            b.palette.clear();
        }
        const std::vector<std::uint8_t> bytes = b.bytes();
        const std::unique_ptr<PicDataInterface> pic = load_pic(as_resource(bytes));
        ASSERT_NE(pic, nullptr);
        EXPECT_EQ(typeid(*pic), *c.type);
    }
    ApicBlock unicolor;
    unicolor.kind = 2;
    unicolor.depth = 0;
    unicolor.palette.clear();
    unicolor.pixels = {0};
    // Same kind and depth as the AlphaPicData8 case above: load_font makes a MulticolorFont of it,
    // so the function called matters as well as the header.
    ApicBlock multicolor;
    multicolor.pixels = {0, 0};
    const std::vector<std::uint8_t> u = unicolor.bytes(), m = multicolor.bytes();
    const std::unique_ptr<FontInterface> uf = load_font(as_resource(u));
    const std::unique_ptr<FontInterface> mf = load_font(as_resource(m));
    ASSERT_NE(uf, nullptr);
    ASSERT_NE(mf, nullptr);
    EXPECT_EQ(typeid(*uf), typeid(UnicolorFont));
    EXPECT_EQ(typeid(*mf), typeid(MulticolorFont));
    unicolor.depth = 8;
    const std::vector<std::uint8_t> wrong = unicolor.bytes();
    EXPECT_EQ(load_font(as_resource(wrong)), nullptr);
    // u was serialised before the depth changed to 8, so this is still the block load_font
    // accepted.
    EXPECT_EQ(load_pic(as_resource(u)), nullptr);
}

// Pixels, the declared palette and every palette entry the pixels use must lie inside the
// resource; otherwise drawing would read past its end.
TEST(ApicBounds, RefusesBlocksThatWouldBeReadPastTheirEnd) {
    struct BoundsCase {
        std::string name;
        std::function<void(ApicBlock&)> change;
        bool accepted;
    };
    // Worked on the 52-byte block: index 200 needs the entry at 36 + 4 × 200 = 836, past the end,
    // while index 2 needs bytes 44 to 47, which are pixel bytes but still inside. For the huge
    // size, 0x7FFFFFFF squared wraps to 1 in 32 bits, so a product that narrow would look like a
    // single pixel.
    const std::vector<BoundsCase> cases = {
        {"pixels one byte short", [](ApicBlock& b) { b.pixels.pop_back(); }, false},
        {"pixel offset past the end", [](ApicBlock& b) { b.pixel_offset_override = 1 << 20; },
         false},
        {"negative pixel offset", [](ApicBlock& b) { b.pixel_offset_override = -8; }, false},
        {"palette offset past the end", [](ApicBlock& b) { b.palette_offset_override = 1 << 20; },
         false},
        {"negative palette offset", [](ApicBlock& b) { b.palette_offset_override = -4; }, false},
        {"declared palette longer than the block",
         [](ApicBlock& b) { b.palette_size_override = 200; }, false},
        {"index beyond the palette and the block", [](ApicBlock& b) { b.pixels[0] = 200; }, false},
        {"index beyond the palette, still inside the block", [](ApicBlock& b) { b.pixels[0] = 2; },
         true},
        {"huge size", [](ApicBlock& b) { b.width = b.height = 0x7FFFFFFF; }, false},
    };
    for (const BoundsCase& c : cases) {
        SCOPED_TRACE(c.name);
        ApicBlock b = two_by_two_alpha8();
        c.change(b);
        EXPECT_EQ(pic_accepted(b), c.accepted);
    }
    EXPECT_EQ(load_pic({nullptr, 100}), nullptr);
    EXPECT_EQ(load_font({nullptr, 100}), nullptr);
}

TEST(ApicBounds, EveryTruncatedGeneratedResourceIsRefused) {
    for (const resources::pictures::GeneratedResource& r :
         resources::pictures::generate_pictures()) {
        SCOPED_TRACE(r.name);
        const bool is_font = r.name.starts_with("FONT_03");
        // The bytes stay whole in memory and just the stated length shrinks.
        const auto accepted = [&](std::size_t length) {
            const sys::ResourceBytes bytes{r.bytes.data(), length};
            return is_font ? load_font(bytes) != nullptr : load_pic(bytes) != nullptr;
        };
        // The full length has to load first, otherwise the refusals below would prove nothing
        // about truncation.
        ASSERT_TRUE(accepted(r.bytes.size()));
        // Every length for the small resources; a spread of lengths for the large ones.
        const std::size_t step = r.bytes.size() < 4000 ? 1 : 997;
        for (std::size_t length = 0; length < r.bytes.size(); length += step) {
            EXPECT_FALSE(accepted(length)) << length;
        }
        // A step of 997 can jump over the length that is one byte short, so it is tried on its
        // own.
        EXPECT_FALSE(accepted(r.bytes.size() - 1));
    }
}
