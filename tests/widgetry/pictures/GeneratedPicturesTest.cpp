/*
 * Checks the pictures, font and icon that the generator draws, from their raw bytes up to how they
 * look once loaded and rendered. One cached run of the generator supplies the bytes; the helpers
 * look a resource up by name and scale and pass a view of it to the loaders. The tests then
 * compare header words, classes, glyph columns and rendered pixels, mostly at each of the picture
 * scales, with expected lengths multiplied by the scale. A further test compares the bytes
 * embedded in the module with the generated ones.
 */
#include "resources/pictures/Generator.h"
#include "resources/pictures/Icon.h"
#include "widgetry/fonts/FontFactory.h"
#include "widgetry/fonts/UnicolorFont.h"
#include "widgetry/pictures/AlphaPicData8.h"
#include "widgetry/pictures/ApicLoader.h"
#include "widgetry/pictures/PicData8.h"
#include "widgetry/pictures/PicDataFactory.h"
#include "widgetry/window/RenderingBufferMemory.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <map>
#include <numbers>
#include <string>

using namespace widgetry;
using resources::pictures::GeneratedResource;

namespace {

// Reads four bytes, lowest first. The bytes are widened to unsigned before the shift, so a top
// byte of 128 or more does not shift into the sign bit; four bytes of 255 come out as -1. The
// index is not checked, so the caller must know that offset + 3 lies inside b.
std::int32_t word(const std::vector<std::uint8_t>& b, std::size_t offset) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(b[offset]) |
                                     (static_cast<std::uint32_t>(b[offset + 1]) << 8) |
                                     (static_cast<std::uint32_t>(b[offset + 2]) << 16) |
                                     (static_cast<std::uint32_t>(b[offset + 3]) << 24));
}

// The generator runs once, on the first call, and the static map then lives until the program
// ends. Views from bytes_of, and the pictures loaded from them, rely on that lifetime.
const std::map<std::string, GeneratedResource>& generated() {
    static const std::map<std::string, GeneratedResource> all = [] {
        std::map<std::string, GeneratedResource> m;
        for (GeneratedResource& r : resources::pictures::generate_pictures()) {
            m[r.name] = r;
        }
        return m;
    }();
    return all;
}

// at() throws for a name the generator did not produce, so a misspelt name fails the test instead
// of adding an empty entry to the map.
sys::ResourceBytes bytes_of(const std::string& name) {
    const GeneratedResource& r = generated().at(name);
    return {r.bytes.data(), r.bytes.size()};
}

// Both have a zero fourth byte, so comparisons with whole pixel words also cover that byte.
constexpr std::uint32_t white = 0x00FFFFFFu;
constexpr std::uint32_t black = 0x00000000u;

// The resource name of a picture at a scale: "BKG", "BKG_2X".
std::string at_scale(const std::string& name, int scale) {
    return name + resources::pictures::get_scale_suffix(scale);
}

// The face at a scale drawn into a buffer of its size.
RenderingBufferMemory draw_face(int scale) {
    // If the face does not load, the buffer stays mid-grey and the comparisons with white in the
    // calling test fail, without a null pointer being followed.
    const std::unique_ptr<PicDataInterface> face = load_pic(bytes_of(at_scale("BKG", scale)));
    RenderingBufferMemory buffer(512 * scale, 384 * scale, 0x00808080u);
    if (face != nullptr) {
        face->draw({0, 0, 512 * scale, 384 * scale}, buffer, face->get_bounds());
    }
    return buffer;
}

} // namespace

TEST(GeneratedPictures, MatchTheResourceTable) {
    struct Row {
        std::string name;
        std::int32_t kind, depth, width, height, palette, palette_at, pixels_at;
        std::size_t size;
    };
    // The sizes follow from the other columns: pixel offset + width × height × bytes per pixel.
    // KN_01_SPN has two bytes per pixel, 44 + 73 × 69 × 2 = 10118; BKG has one, 44 + 512 × 384 =
    // 196652. The doubled font is 2 × 12 + 1 = 25 rows high, so it takes 36 + 3726 × 25 = 93186
    // bytes.
    const std::vector<Row> table = {
        {"BKG", 0, 8, 512, 384, 2, 36, 44, 196652},
        {"KN_01_SPN", 1, 8, 73, 69, 2, 36, 44, 10118},
        {"KN_02_SPN", 1, 8, 35, 41, 2, 36, 44, 2914},
        {"KN_03_SPN", 1, 8, 40, 39, 2, 36, 44, 3164},
        {"KN_04_SPN", 1, 8, 56, 53, 2, 36, 44, 5980},
        {"FF_01_00", 1, 8, 31, 25, 2, 36, 44, 1594},
        {"FF_01_01", 1, 8, 31, 25, 2, 36, 44, 1594},
        {"ARW_06", 1, 8, 20, 20, 1, 36, 40, 840},
        {"FONT_03", 2, 0, 1863, 13, 0, 36, 36, 24255},
        // Each at twice the size: every dimension doubled, the font's marker row still one.
        {"BKG_2X", 0, 8, 1024, 768, 2, 36, 44, 786476},
        {"KN_01_SPN_2X", 1, 8, 146, 138, 2, 36, 44, 40340},
        {"KN_02_SPN_2X", 1, 8, 70, 82, 2, 36, 44, 11524},
        {"KN_03_SPN_2X", 1, 8, 80, 78, 2, 36, 44, 12524},
        {"KN_04_SPN_2X", 1, 8, 112, 106, 2, 36, 44, 23788},
        {"FF_01_00_2X", 1, 8, 62, 50, 2, 36, 44, 6244},
        {"FF_01_01_2X", 1, 8, 62, 50, 2, 36, 44, 6244},
        {"ARW_06_2X", 1, 8, 40, 40, 1, 36, 40, 3240},
        {"FONT_03_2X", 2, 0, 3726, 25, 0, 36, 36, 93186},
    };
    // Equal counts together with the lookup of each row mean that the generator makes no resource
    // the table lacks.
    EXPECT_EQ(generated().size(), table.size());
    for (const Row& row : table) {
        SCOPED_TRACE(row.name);
        ASSERT_EQ(generated().count(row.name), 1u);
        const std::vector<std::uint8_t>& b = generated().at(row.name).bytes;
        // Ends the test on a wrong size, because word() below reads at fixed offsets without a
        // check.
        ASSERT_EQ(b.size(), row.size);
        EXPECT_EQ(static_cast<std::uint32_t>(word(b, 0)), 0xFFFFFFFFu);
        EXPECT_EQ(word(b, 4), 36);
        EXPECT_EQ(word(b, 8), row.kind);
        EXPECT_EQ(word(b, 12), row.depth);
        EXPECT_EQ(word(b, 16), row.width);
        EXPECT_EQ(word(b, 20), row.height);
        EXPECT_EQ(word(b, 24), row.palette);
        EXPECT_EQ(word(b, 28), row.pixels_at);
        EXPECT_EQ(word(b, 32), row.palette_at);
        // One colour for each possible entry, in palette order; a row with more than two entries
        // would need a longer array. ARW_06 has one entry and so is compared with white alone.
        const std::uint32_t colours[] = {white, black};
        for (std::int32_t i = 0; i < row.palette; ++i) {
            EXPECT_EQ(static_cast<std::uint32_t>(word(b, 36 + 4 * i)), colours[i]);
        }
    }
}

TEST(GeneratedPictures, LoadAsTheirClassesAndAreDeterministic) {
    for (const int scale : resources::pictures::picture_scales) {
        SCOPED_TRACE(scale);
        // The temporary owner lives until the end of the full expression, which is long enough for
        // a comparison with null. A failed load also gives null here, so one check covers both
        // loading and class.
        EXPECT_NE(dynamic_cast<PicData8*>(load_pic(bytes_of(at_scale("BKG", scale))).get()),
                  nullptr);
        for (const char* name : {"KN_01_SPN", "KN_02_SPN", "KN_03_SPN", "KN_04_SPN", "FF_01_00",
                                 "FF_01_01", "ARW_06"}) {
            EXPECT_NE(dynamic_cast<AlphaPicData8*>(load_pic(bytes_of(at_scale(name, scale))).get()),
                      nullptr)
                << name;
        }
        EXPECT_NE(
            dynamic_cast<UnicolorFont*>(load_font(bytes_of(at_scale("FONT_03", scale))).get()),
            nullptr);
    }
    // This is a second, separate run of the generator; its bytes must equal those of the cached
    // run.
    for (const GeneratedResource& again : resources::pictures::generate_pictures()) {
        EXPECT_EQ(again.bytes, generated().at(again.name).bytes) << again.name;
    }
}

TEST(GeneratedPictures, TheFaceLeavesTheControlBoxesClean) {
    // x and y are the centre and box is half the side of the square around it, all at scale 1.
    struct Knob {
        int x, y, box;
    };
    for (const int scale : resources::pictures::picture_scales) {
        SCOPED_TRACE(scale);
        const RenderingBufferMemory buffer = draw_face(scale);
        for (const Knob unit :
             {Knob{294, 226, 40}, Knob{57, 150, 24}, Knob{64, 223, 24}, Knob{64, 294, 32}}) {
            const Knob k{unit.x * scale, unit.y * scale, unit.box * scale};
            for (int y = k.y - k.box; y < k.y + k.box; ++y) {
                for (int x = k.x - k.box; x < k.x + k.box; ++x) {
                    // Tests the disc inside the square, one pixel short of its edge. For the first
                    // knob at scale 1 that is a distance below 39 from (294, 226); at scale 2 it
                    // is below 79 from (588, 452).
                    if (std::hypot(x - k.x, y - k.y) < k.box - 1) {
                        // ASSERT stops at the first wrong pixel, so a misplaced drawing does not
                        // report thousands of them.
                        ASSERT_EQ(buffer.get_pixel(x, y), white) << x << ", " << y;
                    }
                }
            }
        }
        // The switch is a plain rectangle, 39 wide and 25 high at scale 1, and is checked up to
        // its corners.
        for (int y = 74 * scale; y < (74 + 25) * scale; ++y) {
            for (int x = 334 * scale; x < (334 + 39) * scale; ++x) {
                ASSERT_EQ(buffer.get_pixel(x, y), white) << "switch " << x << ", " << y;
            }
        }
    }
}

TEST(GeneratedPictures, FontGlyphTable) {
    for (const int scale : resources::pictures::picture_scales) {
        SCOPED_TRACE(scale);
        const std::unique_ptr<FontInterface> font = load_font(bytes_of(at_scale("FONT_03", scale)));
        ASSERT_NE(font, nullptr);
        const std::vector<GlyphRun>& glyphs = font->get_glyphs();
        ASSERT_EQ(glyphs.size(), 256u);
        EXPECT_EQ(font->get_glyph_height(), 12 * scale);
        EXPECT_EQ(glyphs['A'].width, 6 * scale);
        // Running sum of the widths: a glyph must start exactly where the one before it ended,
        // without gap or overlap.
        std::int32_t next_column = 0;
        for (int code = 0; code < 256; ++code) {
            SCOPED_TRACE(code);
            const GlyphRun& g = glyphs[static_cast<std::size_t>(code)];
            EXPECT_EQ(g.first_column, next_column);
            next_column += g.width;
            // The 95 printable codes have widths of their own. The other 161 are fixed at 8, which
            // takes 1288 of the 1863 columns and leaves 575 for the printable ones, about 6 each.
            if (code >= 32 && code < 127) {
                EXPECT_GE(g.width, 5 * scale);
                EXPECT_LE(g.width, 7 * scale);
            } else {
                EXPECT_EQ(g.width, 8 * scale);
            }
        }
        EXPECT_EQ(next_column, 1863 * scale);
        // Letters and digits are drawn; the space is blank.
        const int cell_width = 8 * scale;
        const int cell_height = 12 * scale;
        // Draws one glyph on a black ground and counts the pixels that changed. The cell is as
        // wide as the widest glyph allowed above, so nothing is cut off.
        const auto ink = [&](int code) {
            RenderingBufferMemory buffer(cell_width, cell_height, 0);
            font->draw_glyphs(font->get_glyph_rect(code), {0, 0}, buffer, white);
            int n = 0;
            for (int i = 0; i < cell_width * cell_height; ++i) {
                n += buffer.get_pixels()[i] != 0 ? 1 : 0;
            }
            return n;
        };
        EXPECT_EQ(ink(' '), 0);
        // The threshold grows with the area: more than 6 pixels at scale 1, more than 24 at scale
        // 2.
        for (int code : {'A', 'Z', 'a', 'z', '0', '9', '?'}) {
            EXPECT_GT(ink(code), 6 * scale * scale) << static_cast<char>(code);
        }
    }
}

// Each knob picture, turned as the editor turns it (2π × (value × −0.75 + angle offset)),
// must point lower left at 0, up at 0.5 and lower right at 1. The indicator is the only light
// part of the cap's inner disc; its direction is the mean of the light pixels there.
TEST(GeneratedPictures, KnobIndicatorsSweepFromLowerLeftOverTheTopToLowerRight) {
    struct Knob {
        const char* name;
        Point hotspot;
        double offset;
        double radius;
    };
    const Knob knobs[] = {{"KN_01_SPN", {36, 34}, 0.5417, 32.5},
                          {"KN_02_SPN", {18, 22}, 0.125, 15.0},
                          {"KN_03_SPN", {20, 19}, 0.575, 18.0},
                          {"KN_04_SPN", {29, 27}, 0.375, 24.5}};
    struct Expected {
        double value;
        double degrees; // counter-clockwise from 3 o'clock
    };
    constexpr double tolerance_degrees = 6.0;
    // Only the first pair is spelled out; the element type is deduced from it and the braced
    // entries after it follow.
    for (const auto& [unit_knob, scale] : {std::pair{knobs[0], 1},
                                           {knobs[1], 1},
                                           {knobs[2], 1},
                                           {knobs[3], 1},
                                           {knobs[0], 2},
                                           {knobs[1], 2},
                                           {knobs[2], 2},
                                           {knobs[3], 2}}) {
        // Hotspot and radius are lengths in picture pixels and grow with the scale; the offset is
        // a fraction of a full turn and does not.
        const Knob k{unit_knob.name,
                     {unit_knob.hotspot.x * scale, unit_knob.hotspot.y * scale},
                     unit_knob.offset,
                     unit_knob.radius * scale};
        const int size = 100 * scale;
        const Point anchor{50 * scale, 50 * scale};
        const std::unique_ptr<PicDataInterface> pic = load_pic(bytes_of(at_scale(k.name, scale)));
        ASSERT_NE(pic, nullptr);
        // From value 0 to 1 the knob turns 270 degrees clockwise. For KN_02_SPN the angles are 45,
        // -90 and -225 degrees, so an indicator that points left (180) in the picture ends at 225,
        // 90 and -45.
        for (const Expected e : {Expected{0.0, 225.0}, Expected{0.5, 90.0}, Expected{1.0, -45.0}}) {
            SCOPED_TRACE(std::string(k.name) + " at " + std::to_string(e.value) + ", scale " +
                         std::to_string(scale));
            const auto angle =
                static_cast<float>(2.0 * std::numbers::pi * (e.value * -0.75 + k.offset));
            const float c = std::cos(angle), s = std::sin(angle);
            const auto px = static_cast<float>(-anchor.x), py = static_cast<float>(-anchor.y);
            RenderingBufferMemory buffer(size, size, white);
            // The first two arguments are the picture position under buffer pixel (0, 0). Turning
            // −anchor and adding the hotspot makes the anchor pixel fall on the hotspot.
            pic->draw_rotated(px * c - py * s + static_cast<float>(k.hotspot.x),
                              px * s + py * c + static_cast<float>(k.hotspot.y), {size, size},
                              angle, buffer, pic->get_bounds());
            double sx = 0.0, sy = 0.0;
            for (int y = 0; y < size; ++y) {
                for (int x = 0; x < size; ++x) {
                    // The halves cancel, so distances run from the anchor pixel to the pixel under
                    // test.
                    const double dx = x + 0.5 - (anchor.x + 0.5), dy = y + 0.5 - (anchor.y + 0.5);
                    const double r = std::hypot(dx, dy);
                    // The ring leaves out the centre and the rim; for KN_01_SPN at scale 1 it
                    // covers radii from 8.125 to 19.5. The limits must stay inside the cap,
                    // because the ground is white and would count as light.
                    if (r > 0.25 * k.radius && r < 0.6 * k.radius &&
                        (buffer.get_pixel(x, y) & 0xFFu) > 128) {
                        // A plain sum is enough, as dividing by the number of pixels would not
                        // change the direction.
                        sx += dx;
                        sy -= dy; // screen y grows downwards
                    }
                }
            }
            // Without a light pixel the sum is (0, 0), for which atan2 still returns an angle.
            ASSERT_GT(std::hypot(sx, sy), 0.0) << "no indicator found";
            double degrees = std::atan2(sy, sx) * 180.0 / std::numbers::pi;
            // remainder brings the difference into -180 to 180. atan2 reports lower left as -135,
            // and -135 - 225 = -360 becomes 0.
            double diff = std::remainder(degrees - e.degrees, 360.0);
            EXPECT_LT(std::fabs(diff), tolerance_degrees) << "points at " << degrees;
        }
    }
}

// The editor asks for its pictures in lower case; the module carries them as "APIC".
TEST(GeneratedPictures, TheModuleCarriesThemUnderTheirNames) {
    for (const char* name :
         {"arw_06", "bkg", "ff_01_00", "ff_01_01", "kn_01_spn", "kn_02_spn", "kn_03_spn",
          "kn_04_spn", "arw_06_2x", "bkg_2x", "ff_01_00_2x", "ff_01_01_2x", "kn_01_spn_2x",
          "kn_02_spn_2x", "kn_03_spn_2x", "kn_04_spn_2x"}) {
        SCOPED_TRACE(name);
        const std::unique_ptr<PicDataInterface> pic =
            PicDataFactory::use_instance().create_pic(name);
        ASSERT_NE(pic, nullptr);
        std::string upper(name);
        for (char& c : upper) {
            // toupper is undefined for negative values other than EOF, hence the cast to unsigned
            // char. The map is keyed in upper case while the module is asked in lower case.
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
        const sys::ResourceBytes embedded = sys::get_resource("APIC", name);
        EXPECT_EQ(std::vector<std::uint8_t>(embedded.data, embedded.data + embedded.size),
                  generated().at(upper).bytes);
    }
    EXPECT_NE(FontFactory::use_instance().create_font("font_03"), nullptr);
    EXPECT_NE(FontFactory::use_instance().create_font("font_03_2x"), nullptr);
    // Each factory must refuse the other's resource: bkg has kind 0, which is no font, and font_03
    // has kind 2, which is no picture.
    EXPECT_EQ(FontFactory::use_instance().create_font("bkg"), nullptr);
    EXPECT_EQ(PicDataFactory::use_instance().create_pic("font_03"), nullptr);
}

// The application's icon at each installed size: a tile of the full size with see-through
// corners, white with a black edge and the cat's dark lines inside.
TEST(GeneratedPictures, TheIconIsTheCatOnATileWithClearCorners) {
    for (const int size : {48, 128, 256}) {
        SCOPED_TRACE(size);
        const resources::pictures::Canvas icon = resources::pictures::draw_icon(size);
        ASSERT_EQ(icon.get_width(), size);
        ASSERT_EQ(icon.get_height(), size);
        EXPECT_EQ(icon.get_coverage(0, 0), 0.0);
        EXPECT_EQ(icon.get_coverage(size - 1, size - 1), 0.0);
        EXPECT_GT(icon.get_coverage(size / 2, 0), 0.99); // the edge, opaque
        EXPECT_LT(icon.get_ink(size / 2, 0), 0.1);
        int dark_inside = 0;
        int light_inside = 0;
        // Looks at the middle square, an eighth of the size in from each side: 6 to 41 for the
        // 48-pixel icon, 36 × 36 = 1296 pixels. Ink below 0.5 counts as dark, and for that size
        // more than 129 dark and more than 648 light pixels are required.
        for (int y = size / 8; y < size - size / 8; ++y) {
            for (int x = size / 8; x < size - size / 8; ++x) {
                EXPECT_GT(icon.get_coverage(x, y), 0.99) << x << ", " << y;
                (icon.get_ink(x, y) < 0.5 ? dark_inside : light_inside) += 1;
            }
        }
        // Lines, the beret and the eyes; mostly white.
        const int inside = (size - size / 4) * (size - size / 4);
        EXPECT_GT(dark_inside, inside / 10);
        EXPECT_GT(light_inside, inside / 2);
    }
}
