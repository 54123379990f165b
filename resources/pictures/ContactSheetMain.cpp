// Renders the editor's pictures and the font's printable glyphs to a PNG contact sheet:
// the face assembled at values 0, 0.5 and 1 (switch off, off, on), each picture alone on a
// grey ground, and the glyphs at 1× and 3×.
//
// usage: apic_contact_sheet <out.png> [face]
// With "face", only the assembled face at value 0.5, enlarged twice, for a close look.

#include "resources/pictures/FaceLayout.h"
#include "resources/pictures/Generator.h"
#include "sys/Resource.h"
#include "widgetry/pictures/ApicLoader.h"
#include "widgetry/pictures/PngWriter.h"
#include "widgetry/window/RenderingBufferMemory.h"

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <numbers>
#include <string>

namespace {

using namespace resources::pictures;
using widgetry::PicDataInterface;
using widgetry::Point;
using widgetry::Rect;
using widgetry::RenderingBufferMemory;

// Ground colour, as 0x00RRGGBB, of the sheet and of both close-up buffers; whatever a picture
// leaves uncovered shows this grey.
constexpr std::uint32_t sheet_grey = 0x00B0B0B0u;
constexpr std::uint32_t white = 0x00FFFFFFu;
constexpr int margin = 16;
constexpr int sheet_width = 3 * face_width + 4 * margin;
// The 500 rows below the faces hold the picture row, its enlargement and the glyphs: the enlarged
// glyphs start at face_height + 347 and are 126 rows high, so they end at face_height + 473. Raise
// this when adding a row.
constexpr int sheet_height = face_height + 500;
constexpr int glyph_zoom = 3;
// Turns per unit of value: going from 0 to 1 turns a cap by three quarters of a circle, in the
// negative direction.
constexpr double knob_angle_scale = -0.75;

// Generates the resources in memory and loads them as pictures and a font. resources is declared
// first, so it is filled before the constructor body runs and destroyed after pics and font, which
// keeps the bytes alive as long as anything built from them.
struct Loaded {
    std::vector<GeneratedResource> resources = generate_pictures();
    std::map<std::string, std::unique_ptr<PicDataInterface>> pics;
    std::unique_ptr<widgetry::FontInterface> font;

    Loaded() {
        for (const GeneratedResource& r : resources) {
            const sys::ResourceBytes bytes{r.bytes.data(), r.bytes.size()};
            // The font is told apart by name alone; any other resource goes to the picture loader.
            // Null results are stored as they come, and main checks them before drawing.
            if (r.name == "FONT_03") {
                font = widgetry::load_font(bytes);
            } else {
                pics[r.name] = widgetry::load_pic(bytes);
            }
        }
    }
};

// A picture turned by angle about its hotspot (hx, hy), which lands on (ax, ay) of the sheet.
void draw_turned(const PicDataInterface& pic, int hx, int hy, int ax, int ay, double angle,
                 RenderingBufferMemory& sheet) {
    const float c = std::cos(static_cast<float>(angle));
    const float s = std::sin(static_cast<float>(angle));
    const float px = static_cast<float>(-ax), py = static_cast<float>(-ay);
    // The first two arguments are the picture position that falls on sheet pixel (0, 0): the
    // vector from the anchor to the sheet's corner, rotated, then added to the hotspot. With
    // hotspot (30, 30) and anchor (100, 80), angle 0 gives (-70, -50) and a quarter turn gives
    // (110, -70).
    pic.draw_rotated(px * c - py * s + static_cast<float>(hx),
                     px * s + py * c + static_cast<float>(hy),
                     {sheet.get_width(), sheet.get_height()}, static_cast<float>(angle), sheet,
                     pic.get_bounds());
}

void draw_plain(const PicDataInterface& pic, int x, int y, RenderingBufferMemory& sheet) {
    // The rectangle is the whole sheet expressed in picture coordinates, so picture pixel (0, 0)
    // lands on sheet pixel (x, y).
    pic.draw({-x, -y, sheet.get_width() - x, sheet.get_height() - y}, sheet, pic.get_bounds());
}

void draw_face_at(const Loaded& l, int x, double value, bool on, RenderingBufferMemory& sheet) {
    // The background goes first because the caps, switch and arrow are painted over it. at()
    // throws if a name is absent from the map.
    draw_plain(*l.pics.at("BKG"), x, margin, sheet);
    for (const KnobLayout& k : knob_layouts) {
        // At value 0 the cap is turned by its own angle_offset; value 0.5 adds -0.375 turn and
        // value 1 adds -0.75 turn.
        const double angle = 2.0 * std::numbers::pi * (value * knob_angle_scale + k.angle_offset);
        draw_turned(*l.pics.at(std::string(k.picture)), k.hotspot_x, k.hotspot_y, x + k.anchor_x,
                    margin + k.anchor_y, angle, sheet);
    }
    // The "on" picture covers a part of the switch's box that starts switch_on_shift further
    // right, so its position must move with it.
    draw_plain(*l.pics.at(on ? "FF_01_01" : "FF_01_00"), x + switch_x + (on ? switch_on_shift : 0),
               margin + switch_y, sheet);
    // Exact comparison works here because callers pass the literals 0.0, 0.5 and 1.0, which a
    // double holds exactly. The arrow's hotspot is laid on the anchor of the second knob.
    if (value == 0.5) {
        const KnobLayout& k = knob_layouts[1];
        draw_plain(*l.pics.at("ARW_06"), x + k.anchor_x - arrow_hotspot,
                   margin + k.anchor_y - arrow_hotspot, sheet);
    }
}

void draw_glyphs(const widgetry::FontInterface& font, int x0, int y0, int per_line,
                 RenderingBufferMemory& sheet) {
    int x = x0, y = y0;
    for (int code = 32; code < 127; ++code) {
        const Rect src = font.get_glyph_rect(code);
        font.draw_glyphs(src, {x, y}, sheet, 0);
        x += src.get_width() + 2;
        // code - 31 is the number of glyphs drawn so far. With 32 per line, the breaks come after
        // codes 63 and 95, so the 95 printable glyphs take three lines.
        if ((code - 31) % per_line == 0) {
            x = x0;
            y += font.get_glyph_height() + 2;
        }
    }
}

// Nearest-neighbour enlargement of a sheet area in place, to a spot further on the sheet.
void zoom(RenderingBufferMemory& sheet, Rect from, Point to, int factor) {
    // Source and target lie in the same buffer, so they must not overlap: a pixel already enlarged
    // would otherwise be read again as source.
    std::uint32_t* p = sheet.get_pixels();
    const int w = sheet.get_width();
    for (int y = 0; y < from.get_height() * factor; ++y) {
        for (int x = 0; x < from.get_width() * factor; ++x) {
            const int dx = to.x + x, dy = to.y + y;
            // Clips at the right and bottom edges; the target's corner must itself not be
            // negative.
            if (dx < w && dy < sheet.get_height()) {
                p[dy * w + dx] = p[(from.y0 + y / factor) * w + from.x0 + x / factor];
            }
        }
    }
}

} // namespace

int write_face_close_up(const Loaded& l, const char* path) {
    RenderingBufferMemory face(face_width + margin, face_height + margin, sheet_grey);
    // The face is drawn at column 0 but margin rows down, hence the extra height above and the
    // margin added when reading back.
    draw_face_at(l, 0, 0.5, true, face);
    RenderingBufferMemory big(2 * face_width, 2 * face_height, sheet_grey);
    for (int y = 0; y < big.get_height(); ++y) {
        for (int x = 0; x < big.get_width(); ++x) {
            // Halving the target coordinates doubles each pixel: columns 0 and 1 both read column
            // 0.
            big.get_pixels()[y * big.get_width() + x] = face.get_pixel(x / 2, margin + y / 2);
        }
    }
    return widgetry::write_png(path, big.get_width(), big.get_height(), big.get_pixels()) ? 0 : 1;
}

int main(int argc, char** argv) {
    const bool face_only = argc == 3 && std::string(argv[2]) == "face";
    if (argc != 2 && !face_only) {
        std::fprintf(stderr, "usage: %s <out.png> [face]\n", argv[0]);
        return 2;
    }
    const Loaded l;
    // A null entry means the loader refused the bytes. The drawing functions dereference pictures
    // without checking, so this must come before them.
    for (const auto& [name, pic] : l.pics) {
        if (!pic) {
            std::fprintf(stderr, "picture %s was refused by the loader\n", name.c_str());
            return 1;
        }
    }
    if (!l.font) {
        std::fprintf(stderr, "the font was refused by the loader\n");
        return 1;
    }
    if (face_only) {
        return write_face_close_up(l, argv[1]);
    }
    RenderingBufferMemory sheet(sheet_width, sheet_height, sheet_grey);
    draw_face_at(l, margin, 0.0, false, sheet);
    draw_face_at(l, 2 * margin + face_width, 0.5, false, sheet);
    draw_face_at(l, 3 * margin + 2 * face_width, 1.0, true, sheet);

    int x = margin;
    const int row_y = face_height + 2 * margin;
    for (const char* name :
         {"KN_01_SPN", "KN_02_SPN", "KN_03_SPN", "KN_04_SPN", "FF_01_00", "FF_01_01", "ARW_06"}) {
        const PicDataInterface& pic = *l.pics.at(name);
        draw_plain(pic, x, row_y, sheet);
        zoom(sheet, {x, row_y, x + pic.get_width(), row_y + pic.get_height()}, {x, row_y + 80},
             glyph_zoom);
        // Advances by the enlarged width, the wider of the two versions, so neighbouring
        // enlargements stay apart.
        x += pic.get_width() * glyph_zoom + margin;
    }

    // Below the enlarged pictures, for which 73 × 3 = 219 rows are kept; a picture higher than 73
    // pixels would run into the glyphs.
    const int glyph_y = row_y + 80 + 73 * glyph_zoom + margin;
    constexpr int per_line = 32;
    const int glyph_area_width = per_line * 9;
    // The glyphs are drawn on white in a buffer of their own, then copied to the sheet, so they
    // are seen on paper rather than on grey.
    RenderingBufferMemory paper(glyph_area_width, 3 * 14, white);
    draw_glyphs(*l.font, 2, 1, per_line, paper);
    for (int yy = 0; yy < paper.get_height(); ++yy) {
        for (int xx = 0; xx < paper.get_width(); ++xx) {
            sheet.get_pixels()[(glyph_y + yy) * sheet_width + margin + xx] =
                paper.get_pixel(xx, yy);
        }
    }
    // The enlargement sits to the right of the copy, from column 320, and is 864 pixels wide; zoom
    // needs the copy finished and cuts off what passes the sheet's edge.
    zoom(sheet, {margin, glyph_y, margin + glyph_area_width, glyph_y + paper.get_height()},
         {2 * margin + glyph_area_width, glyph_y}, glyph_zoom);

    if (!widgetry::write_png(argv[1], sheet_width, sheet_height, sheet.get_pixels())) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
