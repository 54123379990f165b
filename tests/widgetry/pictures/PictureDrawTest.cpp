/*
 * Draws very small pictures and fonts into memory buffers and compares whole pixel words with
 * values worked out by hand. The helpers build a block, load it and keep its bytes next to the
 * loaded picture. The tests go from the blending of one pixel through clipping, fractional places
 * and rotation to allocation counts and operations on whole pixel arrays. Buffers are mostly
 * filled beforehand with a known word, so both a wrong value and a pixel drawn in the wrong place
 * show up. The expected numbers include the rounding of each path, so a change in shifts or
 * weights breaks them.
 */
#include "tests/support/AllocationCounter.h"
#include "tests/widgetry/pictures/ApicBlock.h"
#include "widgetry/pictures/ApicLoader.h"
#include "widgetry/window/RenderingBufferMemory.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

using namespace widgetry;
using widgetry_test::ApicBlock;
using widgetry_test::as_resource;
using widgetry_test::words_to_bytes;

namespace {

// A loaded picture together with the bytes it points into.
struct Pic {
    // Must be declared before pic: members are built in this order, so the bytes are filled when
    // load_pic reads them, and they are destroyed after the picture that points into them.
    std::vector<std::uint8_t> bytes;
    std::unique_ptr<PicDataInterface> pic;

    // A refused block leaves pic null without any error, so tests that doubt the block assert on
    // pic.pic before using the operators.
    explicit Pic(const ApicBlock& block)
        : bytes(block.bytes()), pic(load_pic(as_resource(bytes))) {}
    const PicDataInterface& operator*() const { return *pic; }
    const PicDataInterface* operator->() const { return pic.get(); }
};

// One pixel, 1 × 1 from the defaults of ApicBlock, with index 0 into a palette of one entry. Kind
// 1 stores the alpha after the index; for other kinds the alpha argument is ignored.
ApicBlock palette_pic(std::int32_t kind, std::uint32_t entry, std::uint8_t alpha) {
    ApicBlock b;
    b.kind = kind;
    b.palette = {entry};
    b.pixels = kind == 1 ? std::vector<std::uint8_t>{0, alpha} : std::vector<std::uint8_t>{0};
    return b;
}

// The pixels must hold four bytes for each of the width × height pixels, as words_to_bytes makes
// them. With an empty palette they follow the header directly, at offset 36.
ApicBlock direct_pic(std::int32_t kind, std::int32_t width, std::int32_t height,
                     std::vector<std::uint8_t> pixels) {
    ApicBlock b;
    b.kind = kind;
    b.depth = 24;
    b.width = width;
    b.height = height;
    b.palette = {};
    b.pixels = std::move(pixels);
    return b;
}

// A unicolour font block: width × height coverage bytes, the last row being the marker row.
ApicBlock unicolor_font(std::int32_t width, std::int32_t height, std::vector<std::uint8_t> px) {
    ApicBlock b;
    b.kind = 2;
    b.depth = 0;
    b.width = width;
    b.height = height;
    b.palette = {};
    b.pixels = std::move(px);
    return b;
}

enum class Op { draw, multiply, add };

struct BlendCase {
    std::string name;
    ApicBlock block;
    Op op;
    std::uint32_t before;
    std::uint32_t after;
};

} // namespace

// The numbers show the rounding. With alpha 128, black over white is 255 + ((-255 × 128) >> 8) =
// 255 - 128 = 127, as the shift rounds towards minus infinity. The soft multiply first forms the
// product 200 × 128 >> 8 = 100 and then moves halfway, 200 - 50 = 150 = 0x96. The soft add caps
// 200 + 100 at 255 and adds 55 × 128 >> 8 = 27, which gives 227 = 0xE3.
TEST(PictureBlend, OnePixelFollowsTheTableOfEachClass) {
    const std::vector<BlendCase> cases = {
        {"alpha8 opaque replaces the whole pixel", palette_pic(1, 0xAB102030u, 255), Op::draw,
         0x11FFFFFFu, 0xAB102030u},
        {"alpha8 half of white over black", palette_pic(1, 0x00FFFFFFu, 128), Op::draw, 0,
         0x007F7F7Fu},
        {"alpha8 negative step rounds down", palette_pic(1, 0x00000000u, 128), Op::draw,
         0x00FFFFFFu, 0x007F7F7Fu},
        {"alpha8 transparent leaves the pixel", palette_pic(1, 0, 0), Op::draw, 0x12345678u,
         0x12345678u},
        {"alpha8 soft keeps the fourth byte", palette_pic(1, 0xEEFFFFFFu, 128), Op::draw,
         0x99000000u, 0x997F7F7Fu},
        {"alpha24 opaque copies the pixel and its alpha",
         direct_pic(1, 1, 1, words_to_bytes({0xFF204060u})), Op::draw, 0, 0xFF204060u},
        {"alpha24 soft uses s·a + d·(255 − a)", direct_pic(1, 1, 1, words_to_bytes({0x80000000u})),
         Op::draw, 0x00FFFFFFu, 0x007E7E7Eu},
        {"opaque8 replaces the colour, keeps the fourth byte", palette_pic(0, 0xAB102030u, 0),
         Op::draw, 0x55000000u, 0x55102030u},
        {"opaque24 copies the whole word", direct_pic(0, 1, 1, words_to_bytes({0xAB102030u})),
         Op::draw, 0x55000000u, 0xAB102030u},
        {"opaque8 multiply", palette_pic(0, 0x008040FFu, 0), Op::multiply, 0x00C8C8C8u,
         0x006432C7u},
        {"opaque24 add saturates", direct_pic(0, 1, 1, words_to_bytes({0x00649600u})), Op::add,
         0x00C8C8C8u, 0x00FFFFC8u},
        {"alpha8 opaque multiply", palette_pic(1, 0x008040FFu, 255), Op::multiply, 0x00C8C8C8u,
         0x006432C7u},
        {"alpha8 soft multiply mixes the product in", palette_pic(1, 0x008040FFu, 128),
         Op::multiply, 0x00C8C8C8u, 0x00967DC7u},
        {"alpha24 soft add mixes the sum in", direct_pic(1, 1, 1, words_to_bytes({0x80649600u})),
         Op::add, 0x00C8C8C8u, 0x00E3E3C8u},
        {"alpha8 transparent add leaves the pixel", palette_pic(1, 0x00FFFFFFu, 0), Op::add,
         0x00101010u, 0x00101010u},
    };
    for (const BlendCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Pic pic(c.block);
        ASSERT_NE(pic.pic, nullptr);
        // The buffer is one pixel that holds the word from before; the comparison at the end takes
        // in its fourth byte too, which some classes keep and others overwrite.
        RenderingBufferMemory buffer(1, 1, c.before);
        const Rect view{0, 0, 1, 1};
        switch (c.op) {
        case Op::draw:
            // draw also reports a status, and 0 is expected here; the other two operations are
            // judged by the pixel alone.
            EXPECT_EQ(pic->draw(view, buffer, pic->get_bounds()), 0);
            break;
        case Op::multiply:
            pic->draw_multiply(view, buffer, pic->get_bounds());
            break;
        case Op::add:
            pic->draw_add(view, buffer, pic->get_bounds());
            break;
        }
        EXPECT_EQ(buffer.get_pixel(0, 0), c.after);
    }
}

// Full coverage does not reach the full colour: 255 × 255 >> 8 = 254, hence 0xFE. Half coverage of
// red gives 255 × 128 >> 8 = 127 = 0x7F.
TEST(PictureBlend, FontsShiftByEightBits) {
    struct FontCase {
        std::string name;
        ApicBlock block;
        std::uint32_t colour;
        std::uint32_t before;
        std::uint32_t after;
    };
    const ApicBlock unicolor = unicolor_font(1, 2, {}); // glyph row and marker row
    // One column and two rows, like the other font, but two bytes per pixel. The second byte
    // counts the opposite way to alpha in a picture: 0 is opaque and 255 transparent. The colour
    // comes from the palette, so the cases pass 0 as the text colour and still expect white.
    ApicBlock multicolor;
    multicolor.kind = 1;
    multicolor.height = 2;
    multicolor.palette = {0x00FFFFFFu};
    // Takes the block by value, so the shared templates stay unchanged between cases.
    const auto with_pixels = [](ApicBlock b, std::vector<std::uint8_t> px) {
        b.pixels = std::move(px);
        return b;
    };
    const std::vector<FontCase> cases = {
        {"unicolour full coverage of white over black", with_pixels(unicolor, {255, 0}),
         0x00FFFFFFu, 0, 0x00FEFEFEu},
        {"unicolour no coverage", with_pixels(unicolor, {0, 0}), 0x00FFFFFFu, 0x00123456u,
         0x00123456u},
        {"unicolour colour channels", with_pixels(unicolor, {128, 0}), 0x00FF0000u, 0, 0x007F0000u},
        {"multicolour opaque", with_pixels(multicolor, {0, 0, 0, 0}), 0, 0, 0x00FEFEFEu},
        {"multicolour transparent", with_pixels(multicolor, {0, 255, 0, 0}), 0, 0x00123456u,
         0x00123456u},
    };
    for (const FontCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::uint8_t> bytes = c.block.bytes();
        const std::unique_ptr<FontInterface> font = load_font(as_resource(bytes));
        ASSERT_NE(font, nullptr);
        RenderingBufferMemory buffer(1, 1, c.before);
        // The source rectangle covers the glyph row alone; the second row holds the markers.
        font->draw_glyphs({0, 0, 1, 1}, {0, 0}, buffer, c.colour);
        EXPECT_EQ(buffer.get_pixel(0, 0), c.after);
    }
}

namespace {

// A 4 × 4 direct-colour picture whose pixel (x, y) holds the word y·4 + x + 1.
Pic numbered_pic() {
    std::vector<std::uint8_t> px;
    for (std::uint32_t i = 1; i <= 16; ++i) {
        const std::vector<std::uint8_t> w = words_to_bytes({i});
        px.insert(px.end(), w.begin(), w.end());
    }
    return Pic(direct_pic(0, 4, 4, px));
}

// Fill word for pixels that must stay as they were. It differs from the words 1 to 16 of the
// numbered picture, so a skipped pixel cannot pass for a drawn one.
constexpr std::uint32_t untouched = 0xDEADBEEFu;

// Copies the buffer row by row into a vector, so one comparison covers it whole. The width is
// widened first, so the product is not computed in int.
std::vector<std::uint32_t> pixels_of(const RenderingBufferMemory& b) {
    return {b.get_pixels(),
            b.get_pixels() + static_cast<std::ptrdiff_t>(b.get_width()) * b.get_height()};
}

} // namespace

TEST(PictureClipping, DrawsOnlyViewIntersectClipInsidePictureAndBuffer) {
    const Pic pic = numbered_pic();
    const std::uint32_t u = untouched;
    struct ClipCase {
        std::string name;
        Rect view, clip;
        int buffer_width, buffer_height;
        std::vector<std::uint32_t> expected;
    };
    // The top-left corner of the view lands on buffer pixel (0, 0), also when it lies outside the
    // picture or the clip. In the partial overlap, view (1, 1)–(3, 3) and clip (0, 0)–(2, 4) share
    // column 1 in rows 1 and 2. These pixels hold 1·4 + 1 + 1 = 6 and 2·4 + 1 + 1 = 10 and go to
    // the left buffer column.
    const std::vector<ClipCase> cases = {
        {"view and clip apart draw nothing", {0, 0, 2, 2}, {2, 2, 4, 4}, 2, 2, {u, u, u, u}},
        {"partial overlap", {1, 1, 3, 3}, {0, 0, 2, 4}, 2, 2, {6, u, 10, u}},
        {"view larger than the buffer stays inside it",
         {0, 0, 4, 4},
         {0, 0, 4, 4},
         2,
         2,
         {1, 2, 5, 6}},
        {"clip beyond the picture reads only the picture",
         {2, 2, 4, 4},
         {-5, -5, 99, 99},
         3,
         3,
         {11, 12, u, 15, 16, u, u, u, u}},
        {"view left of the picture", {-1, 0, 1, 1}, {0, 0, 4, 4}, 2, 1, {u, 1}},
    };
    for (const ClipCase& c : cases) {
        SCOPED_TRACE(c.name);
        RenderingBufferMemory buffer(c.buffer_width, c.buffer_height, untouched);
        pic->draw(c.view, buffer, c.clip);
        EXPECT_EQ(pixels_of(buffer), c.expected);
    }
}

// The loader accepts -1 × 5 with no pixel bytes at all, so the drawing has to stop by itself. The
// clip is given as 4 × 4 instead of the picture's bounds, so that the picture's own size is what
// prevents any reading.
TEST(PictureClipping, PictureWithOneNegativeSizeDrawsNothing) {
    ApicBlock b = direct_pic(1, -1, 5, {});
    const Pic pic(b);
    ASSERT_NE(pic.pic, nullptr);
    RenderingBufferMemory buffer(4, 4, untouched);
    pic->draw({0, 0, 4, 4}, buffer, {0, 0, 4, 4});
    pic->draw_rotated(0.5f, 0.5f, {4, 4}, 0.3f, buffer, {0, 0, 4, 4});
    pic->draw_at(0.5f, 0.5f, {4, 4}, buffer, {0, 0, 4, 4});
    EXPECT_EQ(pixels_of(buffer), std::vector<std::uint32_t>(16, untouched));
}

TEST(PictureFractional, OpaqueFallsBackToIntegerDrawing) {
    std::vector<std::uint8_t> px;
    // Gives the 128 pixels different words, so a shift by one column or row would show. The first
    // pixel expected below is (10, 4), number 4 × 16 + 10 = 74, with the word 0x4A94DE.
    for (std::uint32_t i = 0; i < 16 * 8; ++i) {
        const std::vector<std::uint8_t> w = words_to_bytes({i * 0x010203u});
        px.insert(px.end(), w.begin(), w.end());
    }
    const Pic pic(direct_pic(0, 16, 8, px));
    RenderingBufferMemory expected(4, 4, untouched);
    pic->draw({10, 4, 14, 8}, expected, pic->get_bounds());
    // Integral places draw at the rounded place; fractional ones at the floored place.
    for (const auto& [x, y] : {std::pair{10.0f, 4.0f}, {10.6f, 4.0f}, {10.0f, 4.5f}}) {
        SCOPED_TRACE(std::to_string(x) + ", " + std::to_string(y));
        RenderingBufferMemory buffer(4, 4, untouched);
        // An opacity of 0.3 must not change anything either: an opaque picture is drawn at full
        // strength.
        pic->draw_at_opacity(x, y, {4, 4}, buffer, pic->get_bounds(), 0.3f);
        EXPECT_EQ(pixels_of(buffer), pixels_of(expected));
        RenderingBufferMemory plain(4, 4, untouched);
        pic->draw_at(x, y, {4, 4}, plain, pic->get_bounds());
        EXPECT_EQ(pixels_of(plain), pixels_of(expected));
    }
}

namespace {

// 2 × 2 alpha24, fully opaque: black at (0, 0), white elsewhere.
Pic corner_pic() {
    return Pic(
        direct_pic(1, 2, 2, words_to_bytes({0xFF000000u, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu})));
}

// Puts the value into blue, green and red and leaves the fourth byte zero. v must not exceed 255,
// or it carries into the next channel.
std::uint32_t grey(std::uint32_t v) {
    return v * 0x010101u;
}

} // namespace

TEST(PictureFractional, AlphaBlendsFourNeighboursWithFlooredWeights) {
    const Pic pic = corner_pic();
    struct WeightCase {
        std::string name;
        float x, y, opacity;
        std::uint32_t ground;
        std::vector<std::uint32_t> expected;
    };
    // For quarter and half steps the white neighbours of the left pixel weigh 96 + 32 + 32 = 160,
    // and 255 × 255 × 160 / 65536 = 158.8 is cut to 158. The right pixel keeps 96 + 32 = 128,
    // which gives 127. With half opacity the weights 80 and 64 give 79 and 63.
    const std::vector<WeightCase> cases = {
        // Weights 96, 96, 32, 32; the right pixel loses its neighbours outside the clip.
        {"quarter and half steps", 0.5f, 0.25f, 1.0f, 0, {grey(158), grey(127)}},
        {"half opacity halves the total", 0.5f, 0.25f, 0.5f, 0, {grey(79), grey(63)}},
        // Picture position −0.5 lies outside the clip, so buffer pixel 0 is not visited.
        {"negative place floors down", -0.5f, 0.0f, 1.0f, grey(64), {grey(64), grey(127)}},
    };
    for (const WeightCase& c : cases) {
        SCOPED_TRACE(c.name);
        RenderingBufferMemory buffer(2, 1, c.ground);
        pic->draw_at_opacity(c.x, c.y, {2, 1}, buffer, pic->get_bounds(), c.opacity);
        EXPECT_EQ(pixels_of(buffer), c.expected);
    }
}

namespace {

// Draws pic turned by angle about its hotspot, which lands on anchor of the buffer: the place
// the editor's Picture computes for a buffer whose pixel (0, 0) is at −anchor.
void draw_turned(const PicDataInterface& pic, Point hotspot, Point anchor, float angle,
                 RenderingBufferMemory& buffer, float opacity = 1.0f) {
    // The picture position of a buffer pixel is its offset from the anchor, turned by the angle,
    // plus the hotspot; this evaluates it for buffer pixel (0, 0). With hotspot (1, 1), anchor (5,
    // 5) and a quarter turn it gives (5 + 1, -5 + 1) = (6, -4).
    const float c = std::cos(angle), s = std::sin(angle);
    const auto px = static_cast<float>(-anchor.x), py = static_cast<float>(-anchor.y);
    pic.draw_rotated_opacity(px * c - py * s + static_cast<float>(hotspot.x),
                             px * s + py * c + static_cast<float>(hotspot.y),
                             {buffer.get_width(), buffer.get_height()}, angle, buffer,
                             pic.get_bounds(), opacity);
}

// 5 × 5 alpha8 picture: soft white disc edge around an opaque black centre, white elsewhere,
// with a range of alphas.
Pic soft_pic() {
    ApicBlock b;
    b.width = 5;
    b.height = 5;
    b.pixels.clear();
    for (int i = 0; i < 25; ++i) {
        // Every third pixel takes palette entry 1, black, and the others entry 0, white.
        b.pixels.push_back(static_cast<std::uint8_t>(i % 3 == 0 ? 1 : 0));
        // The alphas run 0, 11, 22 up to 253, and the last, 264, wraps to 8. None of them is 255,
        // and the comparison of turned and plain drawing needs that, because the two treat full
        // alpha differently.
        b.pixels.push_back(static_cast<std::uint8_t>(i * 11));
    }
    return Pic(b);
}

} // namespace

TEST(PictureRotated, AngleZeroAtIntegerPlaceReproducesDraw) {
    const Pic pic = soft_pic();
    // The three grounds cover both signs of the blend step: over 255 the steps are zero or
    // negative, over 0 zero or positive, and over 90 white goes up while black goes down. Rounding
    // that differs for negative steps would show here.
    for (std::uint32_t ground : {grey(255), grey(0), grey(90)}) {
        SCOPED_TRACE(ground);
        RenderingBufferMemory drawn(9, 9, ground);
        pic->draw({-2, -2, 7, 7}, drawn, pic->get_bounds());
        RenderingBufferMemory turned(9, 9, ground);
        // Place (-2, -2) matches the view corner above; both leave a margin of two pixels around
        // the 5 × 5 picture.
        pic->draw_rotated(-2.0f, -2.0f, {9, 9}, 0.0f, turned, pic->get_bounds());
        EXPECT_EQ(pixels_of(turned), pixels_of(drawn));
    }
}

TEST(PictureRotated, FullAlphaCarriesWeight255Of256) {
    // Every pixel weighs alpha × 256 >> 16: full alpha over a darker ground lands one step
    // short of the source, unlike draw.
    const Pic pic(palette_pic(1, 0x00FFFFFFu, 255));
    RenderingBufferMemory buffer(1, 1, 0);
    pic->draw_rotated(0.0f, 0.0f, {1, 1}, 0.0f, buffer, pic->get_bounds());
    EXPECT_EQ(buffer.get_pixel(0, 0), grey(254));
    RenderingBufferMemory half(1, 1, 0);
    // Half opacity halves the weight to 128 of 256: 255 × 255 × 128 / 65536 = 127.002, cut to 127.
    pic->draw_rotated_opacity(0.0f, 0.0f, {1, 1}, 0.0f, half, pic->get_bounds(), 0.5f);
    EXPECT_EQ(half.get_pixel(0, 0), grey(127));
}

TEST(PictureRotated, PositiveAngleTurnsCounterClockwiseAboutTheHotspot) {
    // 3 × 3, transparent but for an opaque black pixel right of the centre.
    ApicBlock b;
    b.width = 3;
    b.height = 3;
    // Nine pixels of two bytes each, all with alpha 0. Pixel 5 is column 2 of row 1, one step to
    // the right of the hotspot (1, 1).
    b.pixels.assign(18, 0);
    b.pixels[10] = 1; // pixel 5, two bytes each
    b.pixels[11] = 255;
    const Pic pic(b);
    const float quarter = static_cast<float>(std::numbers::pi / 2.0);
    struct TurnCase {
        float angle;
        Point black;
    };
    // Screen y grows downwards, so a counter-clockwise quarter turn takes the black pixel from
    // right of the anchor at (6, 5) to above it at (5, 4).
    for (const TurnCase& t : {TurnCase{0.0f, {6, 5}}, TurnCase{quarter, {5, 4}},
                              TurnCase{2 * quarter, {4, 5}}, TurnCase{-quarter, {5, 6}}}) {
        SCOPED_TRACE(t.angle);
        RenderingBufferMemory buffer(11, 11, grey(255));
        draw_turned(*pic, {1, 1}, {5, 5}, t.angle, buffer);
        // Single-precision sines leave at most a few 1/256 steps on the neighbours.
        constexpr std::uint32_t slack = 8;
        for (int y = 0; y < 11; ++y) {
            for (int x = 0; x < 11; ++x) {
                const std::uint32_t blue = buffer.get_pixel(x, y) & 0xFFu;
                // Checks the whole buffer, so a blurred or doubled pixel fails as well as a
                // misplaced one. Black, white and the ground are grey, so the blue channel is
                // enough.
                if (x == t.black.x && y == t.black.y) {
                    EXPECT_LE(blue, slack) << x << ", " << y;
                } else {
                    EXPECT_GE(blue, 255 - slack) << x << ", " << y;
                }
            }
        }
    }
}

TEST(PictureRotated, HalfPixelPlaceSpreadsOverTheNeighboursInsideTheClip) {
    const Pic pic = corner_pic();
    RenderingBufferMemory buffer(2, 2, 0);
    // fx8 = fy8 = 127: w00 = 65, w10 = w01 = 64, w11 = 63. Neighbours outside the clip add
    // nothing, so the right and lower pixels keep only part of the weight.
    pic->draw_rotated(0.5f, 0.5f, {2, 2}, 0.0f, buffer, pic->get_bounds());
    // The white neighbours of the first pixel weigh 64 + 64 + 63 = 191, and 255 × 255 × 191 /
    // 65536 = 189.5 is cut to 189. The right and lower pixels keep 65 + 64 = 129 and come to 127.
    // The last keeps 65 and comes to 64.
    EXPECT_EQ(pixels_of(buffer),
              (std::vector<std::uint32_t>{grey(189), grey(127), grey(127), grey(64)}));
}

// A place that is not a number, infinite or beyond the range of int has no defined conversion to
// an integer, so such arguments must be caught before a pixel index is formed. An opaque picture
// has no rotated drawing at all and leaves the buffer alone.
TEST(PictureRotated, OpaqueAndHostileArgumentsDrawNothing) {
    const Pic opaque = numbered_pic();
    const Pic alpha = corner_pic();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // All six calls share this buffer, so a single comparison at the end shows whether any of them
    // wrote a pixel.
    RenderingBufferMemory buffer(4, 4, untouched);
    opaque->draw_rotated(0.0f, 0.0f, {4, 4}, 0.5f, buffer, opaque->get_bounds());
    alpha->draw_rotated(nan, 0.0f, {4, 4}, 0.5f, buffer, alpha->get_bounds());
    alpha->draw_rotated(0.0f, 0.0f, {4, 4}, inf, buffer, alpha->get_bounds());
    alpha->draw_at(0.5f, nan, {4, 4}, buffer, alpha->get_bounds());
    alpha->draw_rotated(1e30f, -1e30f, {4, 4}, 0.5f, buffer, alpha->get_bounds());
    alpha->draw_at(-3e9f, 3e9f, {4, 4}, buffer, alpha->get_bounds());
    EXPECT_EQ(pixels_of(buffer), std::vector<std::uint32_t>(16, untouched));
}

TEST(PictureDrawing, AllocatesNothing) {
    const Pic soft = soft_pic();
    const Pic opaque = numbered_pic();
    const std::vector<std::uint8_t> font_bytes = unicolor_font(2, 2, {255, 255, 0, 255}).bytes();
    const std::unique_ptr<FontInterface> font = load_font(as_resource(font_bytes));
    ASSERT_NE(font, nullptr);
    RenderingBufferMemory buffer(16, 16, 0);
    // Taken after the pictures, font and buffer exist, because building them allocates. Nothing
    // but drawing calls may stand between here and the comparison.
    const std::size_t before = test_support::get_allocation_count();
    // The views hang over the picture on all sides, so the clipping paths are counted as well.
    soft->draw({-3, -3, 13, 13}, buffer, soft->get_bounds());
    soft->draw_multiply({-3, -3, 13, 13}, buffer, soft->get_bounds());
    soft->draw_add({-3, -3, 13, 13}, buffer, soft->get_bounds());
    soft->draw_at_opacity(-3.3f, -2.7f, {16, 16}, buffer, soft->get_bounds(), 0.7f);
    soft->draw_rotated_opacity(-3.3f, -2.7f, {16, 16}, 0.7f, buffer, soft->get_bounds(), 0.7f);
    opaque->draw_at_opacity(-1.5f, -1.5f, {16, 16}, buffer, opaque->get_bounds(), 1.0f);
    font->draw_glyphs({0, 0, 2, 1}, {3, 3}, buffer, 0x00FFFFFFu);
    EXPECT_EQ(test_support::get_allocation_count(), before);
}

TEST(FontDrawing, KeepsTheSourceInTheGlyphRowsAndTheDestinationInTheBuffer) {
    // Two glyph rows and the marker row.
    const std::vector<std::uint8_t> bytes =
        unicolor_font(3, 3, {255, 255, 255, 255, 255, 255, 0, 255, 0}).bytes();
    const std::unique_ptr<FontInterface> font = load_font(as_resource(bytes));
    ASSERT_NE(font, nullptr);
    // The marker row 0, 255, 0 changes at each column, and the three columns count as three
    // glyphs.
    EXPECT_EQ(font->get_glyphs().size(), 3u);
    RenderingBufferMemory buffer(2, 2, 0);
    // Hanging off the top-left corner, and a source rectangle reaching into the marker row.
    font->draw_glyphs({0, 0, 3, 3}, {-1, -1}, buffer, 0x00FFFFFFu);
    // Source pixels (1, 1) and (2, 1) land in the upper buffer row. The lower row would come from
    // the marker row, where (1, 2) holds 255, so its zeros prove that the markers are not drawn.
    EXPECT_EQ(pixels_of(buffer), (std::vector<std::uint32_t>{grey(254), grey(254), 0, 0}));
    // A source starting left of and above the font: its pixel (0, 0) still lands at
    // dest + (1, 1).
    RenderingBufferMemory shifted(2, 2, 0);
    font->draw_glyphs({-1, -1, 9, 9}, {0, 0}, shifted, 0x00FFFFFFu);
    // Everything else in the buffer lies left of or above the font and stays black.
    EXPECT_EQ(pixels_of(shifted), (std::vector<std::uint32_t>{0, 0, 0, grey(254)}));
}

TEST(PictureWholeOps, CopyAccumulateAndCrossfade) {
    const Pic from(direct_pic(1, 2, 1, words_to_bytes({0x80102030u, 0xFF000000u})));
    const Pic to(direct_pic(1, 2, 1, words_to_bytes({0x00FFFFFFu, 0x00204080u})));
    const Pic other_class(palette_pic(1, 0x00FFFFFFu, 255));

    // The fourth bytes of the target stay 0xAA and 0xBB, and the colours arrive in full although
    // the first source pixel has alpha 0x80: copying does not blend.
    std::vector<std::uint32_t> copy = {0xAA000000u, 0xBBFFFFFFu};
    from->copy_to(copy.data());
    EXPECT_EQ(copy, (std::vector<std::uint32_t>{0xAA102030u, 0xBB000000u}));

    // Red, green, blue into words 1, 2, 3 of each pixel; word 0 untouched.
    std::vector<std::uint32_t> sums = {7, 1, 1, 1, 7, 0, 0, 0};
    // Adds to what is already there, so repeated calls build up a sum; red of the first pixel is 1
    // + 0x10 + 0xFF. The array needs four words for each pixel.
    from->accumulate(sums.data());
    to->accumulate(sums.data());
    EXPECT_EQ(sums, (std::vector<std::uint32_t>{7, 0x10 + 0xFF + 1, 0x20 + 0xFF + 1,
                                                0x30 + 0xFF + 1, 7, 0x20, 0x40, 0x80}));

    // k = floor(0.5 × 255) = 127: p + ((q − p) × 127) >> 8 per channel.
    std::vector<std::uint32_t> mix = {0xEE000000u, 0};
    // Mixes the colours of the two pictures and writes the result over the target, whose fourth
    // byte is kept. Red of the first pixel goes from 0x10 towards 0xFF: 239 × 127 >> 8 = 118, and
    // 16 + 118 = 134.
    from->crossfade_to(mix.data(), *to, 0.5f);
    EXPECT_EQ(mix,
              (std::vector<std::uint32_t>{
                  0xEE000000u | (0x10 + ((0xEF * 127) >> 8)) << 16 |
                      (0x20 + ((0xDF * 127) >> 8)) << 8 | (0x30 + ((0xCF * 127) >> 8)),
                  ((0x20 * 127) >> 8) << 16 | ((0x40 * 127) >> 8) << 8 | ((0x80 * 127) >> 8)}));
    std::vector<std::uint32_t> untouched_mix = {1, 2};
    // The other picture is palette-based and 1 × 1, so its pixels cannot be paired with these; the
    // call must leave the target as it was.
    from->crossfade_to(untouched_mix.data(), *other_class, 0.5f);
    EXPECT_EQ(untouched_mix, (std::vector<std::uint32_t>{1, 2}));
}
