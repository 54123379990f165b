/*
 * Holds a bitmap font as text designs and draws strings with it on a canvas. On first use the
 * designs are parsed into one shared table of 256 ink grids, with a hollow box for each code that
 * has no design; after that the table is only read. Measuring and drawing both advance by
 * glyph_width per character, so they agree on where each glyph starts. draw_text sets blocks of
 * pixels or hands strokes to the canvas, depending on the canvas's scale, and draw_text_centred
 * measures first and then calls it.
 */
#include "resources/pictures/Glyphs.h"

#include <array>
#include <stdexcept>
#include <string>

namespace resources::pictures {

namespace {

constexpr int first_printable = 32;
constexpr int last_printable = 126;
// Also the number of columns stored per glyph, so a design row may hold at most 7 characters: the
// blank spacing column after it must still fit in the 8.
constexpr int box_glyph_width = 8;
// Leaves 10 of the 12 rows for a design; g and | use all 10.
constexpr int top_blank_rows = 2;
// Width of a stroked glyph's lines, in glyph pixels: as bold as the crisp blocks.
constexpr double glyph_stroke_width = 1.0; // the designs below start at row 2; caps end at row 9

// Glyph designs, rows from row 2 downwards separated by spaces ('#' ink, '.' blank); rows
// not given are blank. The row length is the ink width; one blank column follows.
constexpr std::array<std::string_view, last_printable - first_printable + 1> designs = {
    ".....",                                                       // space
    ".#.. .#.. .#.. .#.. .#.. .#.. .... .#..",                     // !
    ".#.#. .#.#. .#.#.",                                           // "
    "...... .#..#. ###### .#..#. .#..#. ###### .#..#.",            // #
    "..#.. .#### #.#.. .###. ..#.# ..#.# ####. ..#..",             // $
    "##.... ##...# ....#. ...#.. ..#... .#.... #...## ....##",     // %
    ".##... #..#.. #..#.. .##... #.#..# #..##. #..#.. .##.##",     // &
    ".#.. .#.. .#..",                                              // '
    "...#. ..#.. .#... .#... .#... .#... ..#.. ...#.",             // (
    ".#... ..#.. ...#. ...#. ...#. ...#. ..#.. .#...",             // )
    "...... ...#.. .#.#.# ..###. .#.#.# ...#..",                   // *
    "...... ...... ...#.. ...#.. .##### ...#.. ...#..",            // +
    ".... .... .... .... .... .... .##. .##. .#..",                // ,
    "..... ..... ..... ..... #####",                               // -
    ".... .... .... .... .... .... .##. .##.",                     // .
    "....# ....# ...#. ..#.. ..#.. .#... #.... #....",             // /
    ".###. #...# #..## #.#.# #.#.# ##..# #...# .###.",             // 0
    "..#.. .##.. #.#.. ..#.. ..#.. ..#.. ..#.. #####",             // 1
    ".###. #...# ....# ...#. ..#.. .#... #.... #####",             // 2
    ".###. #...# ....# ..##. ....# ....# #...# .###.",             // 3
    "...#. ..##. .#.#. #..#. #..#. ##### ...#. ...#.",             // 4
    "##### #.... #.... ####. ....# ....# #...# .###.",             // 5
    ".###. #.... #.... ####. #...# #...# #...# .###.",             // 6
    "##### ....# ...#. ...#. ..#.. ..#.. .#... .#...",             // 7
    ".###. #...# #...# .###. #...# #...# #...# .###.",             // 8
    ".###. #...# #...# #...# .#### ....# ....# .###.",             // 9
    ".... .... .##. .##. .... .... .##. .##.",                     // :
    ".... .... .##. .##. .... .... .##. .##. .#..",                // ;
    "..... ...#. ..#.. .#... #.... .#... ..#.. ...#.",             // <
    "...... ...... ...... .##### ...... .#####",                   // =
    "..... .#... ..#.. ...#. ....# ...#. ..#.. .#...",             // >
    ".###. #...# ....# ...#. ..#.. ..#.. ..... ..#..",             // ?
    ".####. #....# #.##.# #.#..# #.##.# #.##.. #....# .####.",     // @
    ".###. #...# #...# #...# ##### #...# #...# #...#",             // A
    "####. #...# #...# ####. #...# #...# #...# ####.",             // B
    ".###. #...# #.... #.... #.... #.... #...# .###.",             // C
    "####. #...# #...# #...# #...# #...# #...# ####.",             // D
    "##### #.... #.... ####. #.... #.... #.... #####",             // E
    "##### #.... #.... ####. #.... #.... #.... #....",             // F
    ".###. #...# #.... #.... #.### #...# #...# .####",             // G
    "#...# #...# #...# ##### #...# #...# #...# #...#",             // H
    ".###. ..#.. ..#.. ..#.. ..#.. ..#.. ..#.. .###.",             // I
    "..### ...#. ...#. ...#. ...#. #..#. #..#. .##..",             // J
    "#...# #..#. #.#.. ##... ##... #.#.. #..#. #...#",             // K
    "#.... #.... #.... #.... #.... #.... #.... #####",             // L
    "#....# ##..## #.##.# #.##.# #....# #....# #....# #....#",     // M
    "#....# ##...# #.#..# #.#..# #..#.# #..#.# #...## #....#",     // N
    ".###. #...# #...# #...# #...# #...# #...# .###.",             // O
    "####. #...# #...# ####. #.... #.... #.... #....",             // P
    ".####. #....# #....# #....# #....# #..#.# #...#. .###.#",     // Q
    "####. #...# #...# ####. #.#.. #..#. #...# #...#",             // R
    ".###. #...# #.... .###. ....# ....# #...# .###.",             // S
    "##### ..#.. ..#.. ..#.. ..#.. ..#.. ..#.. ..#..",             // T
    "#...# #...# #...# #...# #...# #...# #...# .###.",             // U
    "#...# #...# #...# #...# #...# .#.#. .#.#. ..#..",             // V
    "#....# #....# #....# #....# #.##.# #.##.# ##..## #....#",     // W
    "#...# #...# .#.#. ..#.. ..#.. .#.#. #...# #...#",             // X
    "#...# #...# .#.#. ..#.. ..#.. ..#.. ..#.. ..#..",             // Y
    "##### ....# ...#. ..#.. .#... #.... #.... #####",             // Z
    ".###. .#... .#... .#... .#... .#... .#... .###.",             // [
    "#.... #.... .#... ..#.. ..#.. ...#. ....# ....#",             // backslash
    ".###. ...#. ...#. ...#. ...#. ...#. ...#. .###.",             // ]
    "..#.. .#.#. #...#",                                           // ^
    "..... ..... ..... ..... ..... ..... ..... ..... #####",       // _
    ".#... ..#..",                                                 // `
    "..... ..... .###. ....# .#### #...# #..## .##.#",             // a
    "#.... #.... ####. #...# #...# #...# #...# ####.",             // b
    "..... ..... .###. #...# #.... #.... #...# .###.",             // c
    "....# ....# .#### #...# #...# #...# #...# .####",             // d
    "..... ..... .###. #...# ##### #.... #...# .###.",             // e
    "..##. .#..# .#... ####. .#... .#... .#... .#...",             // f
    "..... ..... .#### #...# #...# #...# #...# .#### ....# .###.", // g
    "#.... #.... #.##. ##..# #...# #...# #...# #...#",             // h
    ".#.. .... ##.. .#.. .#.. .#.. .#.. ###.",                     // i
    "...#. ..... ..##. ...#. ...#. ...#. ...#. ...#. #..#. .##..", // j
    "#.... #.... #...# #..#. ###.. #..#. #...# #...#",             // k
    "##.. .#.. .#.. .#.. .#.. .#.. .#.. ###.",                     // l
    "...... ...... ##.##. #.#..# #.#..# #.#..# #.#..# #.#..#",     // m
    "..... ..... #.##. ##..# #...# #...# #...# #...#",             // n
    "..... ..... .###. #...# #...# #...# #...# .###.",             // o
    "..... ..... ####. #...# #...# #...# #...# ####. #.... #....", // p
    "..... ..... .#### #...# #...# #...# #...# .#### ....# ....#", // q
    "..... ..... #.##. ##..# #.... #.... #.... #....",             // r
    "..... ..... .#### #.... .###. ....# ....# ####.",             // s
    ".#... .#... ####. .#... .#... .#... .#..# ..##.",             // t
    "..... ..... #...# #...# #...# #...# #..## .##.#",             // u
    "..... ..... #...# #...# #...# .#.#. .#.#. ..#..",             // v
    "...... ...... #....# #....# #.##.# #.##.# #.##.# .#..#.",     // w
    "..... ..... #...# .#.#. ..#.. ..#.. .#.#. #...#",             // x
    "..... ..... #...# #...# #...# #...# #...# .#### ....# .###.", // y
    "..... ..... ##### ...#. ..#.. .#... #.... #####",             // z
    "...## ..#.. ..#.. .#... ..#.. ..#.. ..#.. ...##",             // {
    ".#.. .#.. .#.. .#.. .#.. .#.. .#.. .#.. .#.. .#..",           // |
    "##... ..#.. ..#.. ...#. ..#.. ..#.. ..#.. ##...",             // }
    "...... ...... ...... .##..# #..##.",                          // ~
};

// One glyph as a grid of ink flags, built once from the designs.
struct GlyphBitmap {
    int width = box_glyph_width;
    // Indexed row first, as ink[y][x]. All flags start false, so cells that no design row reaches
    // stay blank.
    std::array<std::array<bool, box_glyph_width>, glyph_rows> ink{};
};

GlyphBitmap box_glyph() {
    // A small hollow box, rows 3…9, columns 1…5.
    GlyphBitmap g;
    for (int y = 3; y <= 9; ++y) {
        for (int x = 1; x <= 5; ++x) {
            // Only the border gets ink. The width keeps its default of 8, which leaves column 0
            // blank on the left and columns 6 and 7 blank on the right.
            g.ink[y][x] = y == 3 || y == 9 || x == 1 || x == 5;
        }
    }
    return g;
}

// Reads the design one space-separated token at a time, each token filling one row from row 2 on.
// The design of ! has eight tokens of 4 characters, so it fills rows 2 to 9 and gets width 5.
GlyphBitmap parse_design(std::string_view design) {
    GlyphBitmap g;
    int row = top_blank_rows;
    int ink_width = -1;
    std::size_t pos = 0;
    while (pos < design.size()) {
        // At the last token find returns npos, and taking the smaller value ends the token at the
        // design's end. pos then becomes size + 1, which stops the loop.
        const std::size_t end = std::min(design.find(' ', pos), design.size());
        const std::string_view token = design.substr(pos, end - pos);
        if (ink_width < 0) {
            ink_width = static_cast<int>(token.size());
        }
        // The first row sets the length the others must match, so a doubled space between rows,
        // which yields an empty token, is rejected too. The row test comes before the write: an
        // eleventh row throws instead of running past the grid.
        if (static_cast<int>(token.size()) != ink_width || row >= glyph_rows) {
            throw std::logic_error("malformed glyph design: " + std::string(design));
        }
        for (int x = 0; x < ink_width; ++x) {
            g.ink[row][x] = token[x] == '#';
        }
        ++row;
        pos = end + 1;
    }
    g.width = ink_width + 1;
    return g;
}

const std::array<GlyphBitmap, nbr_glyphs>& glyph_table() {
    // Built in the first call and shared from then on; C++ runs this initialiser once even when
    // several threads arrive together. An exception from parse_design reaches the caller, and the
    // next call tries again.
    static const std::array<GlyphBitmap, nbr_glyphs> table = [] {
        std::array<GlyphBitmap, nbr_glyphs> t{};
        for (int code = 0; code < nbr_glyphs; ++code) {
            // Code 65 (A) takes designs[33]. Codes 0 to 31 and 127 to 255 lie outside the designs
            // and get the box.
            t[code] = code >= first_printable && code <= last_printable
                          ? parse_design(designs[code - first_printable])
                          : box_glyph();
        }
        return t;
    }();
    return table;
}

const GlyphBitmap& glyph(int code) {
    // Keeping the low 8 bits turns any int into a valid index: 321 gives glyph 65 and −1 gives
    // glyph 255.
    return glyph_table()[static_cast<std::size_t>(code & 0xFF)];
}

} // namespace

int glyph_width(int code) {
    return glyph(code).width;
}

bool glyph_ink(int code, int x, int y) {
    const GlyphBitmap& g = glyph(code);
    // The range tests must come before the array access. text_strokes relies on them when it asks
    // for neighbours at column −1, column width or row 12, which count as blank.
    return x >= 0 && x < g.width && y >= 0 && y < glyph_rows && g.ink[y][x];
}

int text_width(std::string_view text, int scale) {
    int w = 0;
    for (char c : text) {
        // The cast gives bytes above 127 their codes 128 to 255 even where char is signed. Text is
        // taken byte by byte, so a two-byte UTF-8 character such as é counts as two boxes, 16
        // units at scale 1.
        w += glyph_width(static_cast<unsigned char>(c)) * scale;
    }
    return w;
}

// Each ink pixel looks only right and down, including both lower diagonals, so a neighbouring pair
// is joined once and not again from its other end. x is a local copy that serves as the pen
// position.
std::vector<std::pair<Vec, Vec>> text_strokes(double x, double y, std::string_view text,
                                              int scale) {
    std::vector<std::pair<Vec, Vec>> strokes;
    for (char ch : text) {
        const int code = static_cast<unsigned char>(ch);
        const auto centre = [&](int gx, int gy) {
            // The half moves from a glyph pixel's corner to its centre: with x = 10 and scale 2,
            // column 2 covers 14 to 16 and its centre is 15.
            return Vec{x + (gx + 0.5) * scale, y + (gy + 0.5) * scale};
        };
        const auto ink = [code](int gx, int gy) { return glyph_ink(code, gx, gy); };
        for (int gy = 0; gy < glyph_rows; ++gy) {
            for (int gx = 0; gx < glyph_width(code); ++gx) {
                if (!ink(gx, gy)) {
                    continue;
                }
                const bool right = ink(gx + 1, gy), below = ink(gx, gy + 1);
                // Added for joined pixels as well, where a segment covers the same point. An
                // isolated pixel, such as the dot of i, has no other stroke.
                strokes.emplace_back(centre(gx, gy), centre(gx, gy)); // a lone dot
                if (right) {
                    strokes.emplace_back(centre(gx, gy), centre(gx + 1, gy));
                }
                if (below) {
                    strokes.emplace_back(centre(gx, gy), centre(gx, gy + 1));
                }
                // Diagonal steps join only where no straight neighbour already does.
                if (ink(gx + 1, gy + 1) && !right && !below) {
                    strokes.emplace_back(centre(gx, gy), centre(gx + 1, gy + 1));
                }
                // Mirror of the step above, with the left neighbour in place of the right one. In
                // / the pixel at column 4, row 3 has ink neither below nor to its left, so it
                // joins column 3, row 4.
                if (ink(gx - 1, gy + 1) && !below && !ink(gx - 1, gy)) {
                    strokes.emplace_back(centre(gx, gy), centre(gx - 1, gy + 1));
                }
            }
        }
        x += glyph_width(code) * scale;
    }
    return strokes;
}

// The stroked and the block branch share the same origin and the same advance per glyph, so text
// measured with text_width fits either way. Blank glyph pixels are not drawn, which leaves the
// background between the letters as it was.
void draw_text(Canvas& canvas, int x, int y, std::string_view text, int scale, double ink) {
    // Scale here is the canvas's pixels per unit, while the scale parameter is the size of a glyph
    // pixel in units; the two are independent. Large text on a canvas of scale 1 therefore still
    // takes the block path.
    if (canvas.get_scale() != 1.0) {
        canvas.stroke_segment_set(text_strokes(x, y, text, scale), scale * glyph_stroke_width, ink);
        return;
    }
    for (char ch : text) {
        const int code = static_cast<unsigned char>(ch);
        for (int gy = 0; gy < glyph_rows; ++gy) {
            for (int gx = 0; gx < glyph_width(code); ++gx) {
                if (!glyph_ink(code, gx, gy)) {
                    continue;
                }
                for (int sy = 0; sy < scale; ++sy) {
                    for (int sx = 0; sx < scale; ++sx) {
                        // With x = 10, y = 20 and scale 2, glyph pixel (1, 2) fills columns 12 and
                        // 13 of rows 24 and 25.
                        canvas.set_pixel(x + gx * scale + sx, y + gy * scale + sy, ink);
                    }
                }
            }
        }
        // The advance includes the blank spacing column, so glyphs need no extra gap between them.
        x += glyph_width(code) * scale;
    }
}

void draw_text_centred(Canvas& canvas, int cx, int y, std::string_view text, int scale,
                       double ink) {
    // The last glyph's spacing column is not part of the visible text.
    const int w = text_width(text, scale) - scale;
    // For "Hi" at scale 2 the widths 6 and 5 give 22 units, less 2 for the spacing, so w is 20 and
    // the text starts 10 left of cx. An odd w rounds the half down: 5 starts 2 left of cx and
    // covers cx − 2 to cx + 2.
    draw_text(canvas, cx - w / 2, y, text, scale, ink);
}

} // namespace resources::pictures
