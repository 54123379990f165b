/*
 * Paints the instrument's fixed background and builds the font as a map of coverage bytes.
 * draw_face lays a white ground and calls the drawing helpers in turn; they hand the picture on
 * through the Canvas alone, so later shapes hide earlier ones and the order of calls is part of
 * the design. Coordinates are in drawing units, which lets the same code paint at any canvas
 * scale. At the end the areas under the knobs and the switch are wiped white. draw_font packs the
 * glyphs side by side, crisp at scale 1 and stroked at finer scales, then adds a marker row that
 * shows where each glyph begins and ends.
 */
#include "resources/pictures/Face.h"

#include "resources/pictures/Controls.h"
#include "resources/pictures/FaceLayout.h"
#include "resources/pictures/Glyphs.h"

#include <cmath>
#include <numbers>
#include <stdexcept>
#include <string_view>
#include <utility>

namespace resources::pictures {

namespace {

constexpr double black = Canvas::black;
constexpr double white = Canvas::white;
// Must stay odd: the middle tick, index 11 / 2 = 5, then falls exactly on value 0.5.
constexpr int scale_ticks = 11; // 0, 0.1, … 1

// Frame and awning.
constexpr double frame_outer = 3.5, frame_inner = 8.5;
// stripe_width is the least width of a stripe; draw_awning widens the stripes to fill the span.
constexpr double awning_top = 12.0, awning_bottom = 40.0, stripe_width = 16.0;

// Two nested rectangles, each repeating its first corner to close the outline. The inner line, one
// unit wide and centred on 8.5, covers exactly the units from 8 to 9 and so stays sharp.
void draw_frame(Canvas& c) {
    c.polyline({{frame_outer, frame_outer},
                {face_width - frame_outer, frame_outer},
                {face_width - frame_outer, face_height - frame_outer},
                {frame_outer, face_height - frame_outer},
                {frame_outer, frame_outer}},
               2.0, black);
    c.polyline({{frame_inner, frame_inner},
                {face_width - frame_inner, frame_inner},
                {face_width - frame_inner, face_height - frame_inner},
                {frame_inner, face_height - frame_inner},
                {frame_inner, frame_inner}},
               1.0, black);
}

// A striped café awning with a scalloped edge.
void draw_awning(Canvas& c) {
    const double left = frame_inner + 4.0, right = face_width - frame_inner - 4.0;
    // Rounds the count down, then spreads the remainder over the stripes so that they end exactly
    // at the right edge. A span of 495, for example, gives 30 stripes of 16.5 each.
    const int stripes = static_cast<int>((right - left) / stripe_width);
    const double w = (right - left) / stripes;
    for (int i = 0; i < stripes; ++i) {
        const double x0 = left + i * w;
        // Even stripes are solid, and the disc at the lower edge adds the scallop; its upper half
        // disappears in the stripe. Odd stripes stay white and get just the outline of the
        // scallop.
        if (i % 2 == 0) {
            c.fill_rect(x0, awning_top, x0 + w, awning_bottom, black);
            c.fill_circle({x0 + w / 2.0, awning_bottom}, w / 2.0, black);
        } else {
            // Angles run counter-clockwise on screen, so π to 2π is the lower half of the circle,
            // passing through 6 o'clock.
            c.stroke_arc({x0 + w / 2.0, awning_bottom}, w / 2.0, std::numbers::pi,
                         2.0 * std::numbers::pi, 1.5, black);
        }
    }
    c.line({left, awning_top}, {right, awning_top}, 2.0, black);
    c.line({left - 2.0, awning_top - 2.0}, {right + 2.0, awning_top - 2.0}, 1.0, black);
}

// The name as a café sign: white rounded letters with a black outline and a solid shadow.
void draw_title(Canvas& c) {
    constexpr std::string_view name = "Felinade";
    constexpr int scale = 5;
    constexpr double x = 22.0, y = 40.0;
    // Widths in units: the letter stroke is 5.5, and the outline adds 2 on either side, which
    // makes the black strokes 9.5 wide.
    constexpr double stroke = scale + 0.5, outline = 2.0, shadow = 3.0;
    const std::vector<std::pair<Vec, Vec>> strokes = text_strokes(x, y, name, scale);
    std::vector<std::pair<Vec, Vec>> shadow_strokes;
    shadow_strokes.reserve(strokes.size());
    for (const auto& [a, b] : strokes) {
        shadow_strokes.emplace_back(Vec{a.x + shadow, a.y + shadow},
                                    Vec{b.x + shadow, b.y + shadow});
    }
    // Three passes, bottom to top: shadow, outline, white letters. Each pass takes all strokes
    // together; doing outline and white letter by letter would let one letter's outline cut into
    // its neighbour's white.
    c.stroke_segment_set(shadow_strokes, stroke + 2 * outline, black);
    c.stroke_segment_set(strokes, stroke + 2 * outline, black);
    c.stroke_segment_set(strokes, stroke, white);
    const int width = text_width(name, scale);
    // Places the subtitle's top at 40 + 50 + 8 = 98, below the letters; it is centred on half the
    // title's width.
    const int sub_y = static_cast<int>(y) + 10 * scale + 8;
    draw_text_centred(c, static_cast<int>(x) + width / 2, sub_y, "~ CAFE-CONCERT DES CHATS ~", 1,
                      black);
}

// Centred on the middle of the anchor's pixel, where the knob picture turns.
Vec knob_centre(const Canvas& c, const KnobLayout& k) {
    // draw_knob offsets the hotspot by the same half pixel, so the printed scale and the turning
    // cap share one centre. An anchor at 100 gives 100.5 at scale 1 and 100.25 at scale 2.
    return {k.anchor_x + c.get_half_pixel(), k.anchor_y + c.get_half_pixel()};
}

void draw_scale(Canvas& c, const KnobLayout& k) {
    const Vec centre = knob_centre(c, k);
    // Ticks start 2 units outside the box radius, because draw_face later whitens the disc of
    // radius k.box and would erase anything inside it.
    const double r0 = k.box + 2.0;
    for (int i = 0; i < scale_ticks; ++i) {
        // Dividing by one less than the tick count puts the first tick on 0 and the last on 1.
        const double v = static_cast<double>(i) / (scale_ticks - 1);
        const bool major = i == 0 || i == scale_ticks / 2 || i == scale_ticks - 1;
        const double a = scale_angle(v);
        c.line(polar(centre, r0, a), polar(centre, r0 + (major ? 7.0 : 4.0), a), major ? 2.0 : 1.2,
               black);
    }
    // The arc's centre line is at k.box + 1 and it is one unit wide, so its inner edge still
    // clears the whitened disc by half a unit.
    c.stroke_arc(centre, r0 - 1.0, scale_angle(0.0), scale_angle(1.0), 1.0, black);
}

void draw_labels(Canvas& c) {
    // The first knob has its label centred below; the loop starts at 1 and puts the others' labels
    // to the right of their scales.
    const KnobLayout& big = knob_layouts[0];
    draw_text_centred(c, big.anchor_x, big.anchor_y + big.box + 14, big.label, 2, black);
    for (std::size_t i = 1; i < knob_layouts.size(); ++i) {
        const KnobLayout& k = knob_layouts[i];
        draw_text(c, k.anchor_x + k.box + 14, k.anchor_y - 11, k.label, 2, black);
    }
    draw_text_centred(c, switch_x + switch_width / 2, switch_y + switch_height + 5, "NUCLEAR POWER",
                      1, black);
    draw_text(c, switch_x - 12, switch_y + 7, "0", 1, black);
    draw_text(c, switch_x + switch_width + 6, switch_y + 7, "I", 1, black);
}

// A little Eiffel tower on the skyline, top right.
void draw_tower(Canvas& c) {
    const double cx = 458.0, top = 62.0, base = 140.0;
    // One leg as a function of t, from 0 at the top to 1 at the foot. The squared term makes it
    // flare towards the ground: x is 455 at t = 0, 449 at 0.5 and 431 at 1, while y runs evenly
    // from 74 to 140. right is its mirror image about cx.
    const auto left = [&](double t) {
        return Vec{cx - 3.0 - 24.0 * t * t, top + 12.0 + (base - top - 12.0) * t};
    };
    const auto right = [&](double t) {
        return Vec{cx + 3.0 + 24.0 * t * t, top + 12.0 + (base - top - 12.0) * t};
    };
    std::vector<Vec> l, r;
    for (int i = 0; i <= 16; ++i) {
        l.push_back(left(i / 16.0));
        r.push_back(right(i / 16.0));
    }
    c.polyline(l, 1.5, black);
    c.polyline(r, 1.5, black);
    c.line({cx, top - 6.0}, {cx, top + 12.0}, 1.5, black);
    c.line({cx - 3.0, top + 12.0}, {cx + 3.0, top + 12.0}, 1.5, black);
    // Platforms and the lattice between them.
    const double levels[] = {0.0, 0.35, 0.62, 1.0};
    // Each platform overhangs the legs by 3 units on both sides; the two values must match the
    // inner entries of levels.
    for (double t : {0.35, 0.62}) {
        c.line({left(t).x - 3.0, left(t).y}, {right(t).x + 3.0, right(t).y}, 2.0, black);
    }
    // Three storeys between four levels, so the bound 4 must follow the size of levels. The
    // storeys get 2, 3 and 4 crosses from the top down.
    for (int k = 0; k + 1 < 4; ++k) {
        const double t0 = levels[k], t1 = levels[k + 1];
        const int crosses = k + 2;
        for (int i = 0; i < crosses; ++i) {
            // Splits the storey evenly in t: the top one, 0 to 0.35 with 2 crosses, has parts 0 to
            // 0.175 and 0.175 to 0.35. The two lines below join opposite legs across each part.
            const double a = t0 + (t1 - t0) * i / crosses, b = t0 + (t1 - t0) * (i + 1) / crosses;
            c.line(left(a), right(b), 0.8, black);
            c.line(right(a), left(b), 0.8, black);
        }
    }
    // The arch between the feet.
    c.stroke_arc({cx, base}, 14.0, 0.0, std::numbers::pi, 1.5, black);
}

// A few notes: the cat is singing.
void draw_notes(Canvas& c) {
    // pair chooses between two heads joined by a beam and a single head with a curved flag.
    struct Note {
        Vec head;
        bool pair;
    };
    for (const Note n :
         {Note{{368.0, 196.0}, false}, Note{{382.0, 150.0}, true}, Note{{360.0, 252.0}, false}}) {
        c.fill_ellipse(n.head, 4.5, 3.2, 0.4, black);
        c.line({n.head.x + 3.8, n.head.y - 1.0}, {n.head.x + 3.8, n.head.y - 18.0}, 1.5, black);
        if (n.pair) {
            // The second head sits 4 units higher and its stem has the same length, so the beam
            // joining the stem tops slopes up to the right.
            const Vec second{n.head.x + 14.0, n.head.y - 4.0};
            c.fill_ellipse(second, 4.5, 3.2, 0.4, black);
            c.line({second.x + 3.8, second.y - 1.0}, {second.x + 3.8, second.y - 18.0}, 1.5, black);
            c.line({n.head.x + 3.8, n.head.y - 18.0}, {second.x + 3.8, second.y - 18.0}, 3.0,
                   black);
        } else {
            c.curve({{n.head.x + 3.8, n.head.y - 18.0},
                     {n.head.x + 9.0, n.head.y - 12.0},
                     {n.head.x + 8.0, n.head.y - 6.0}},
                    1.5, black);
        }
    }
}

// The café table: a round top on a pedestal, a bottle, a glass and a smoking cigarette.
void draw_table(Canvas& c) {
    constexpr double top_y = 352.0;
    // The white fill goes before the outline and blanks whatever was drawn behind the table top;
    // the objects standing on it have to come later.
    c.fill_ellipse({278.0, top_y}, 78.0, 9.0, 0.0, white);
    c.stroke_ellipse({278.0, top_y}, 78.0, 9.0, 0.0, 2.0, black);
    c.line({278.0, top_y + 9.0}, {278.0, 369.0}, 3.0, black);
    c.line({256.0, 370.0}, {300.0, 370.0}, 3.0, black);
    // Bottle of red.
    c.fill_polygon({{224.0, 348.0},
                    {224.0, 314.0},
                    {229.0, 306.0},
                    {229.0, 294.0},
                    {235.0, 294.0},
                    {235.0, 306.0},
                    {240.0, 314.0},
                    {240.0, 348.0}},
                   black);
    // The bottle's label, which must follow the black shape it is cut out of.
    c.fill_rect(227.0, 322.0, 237.0, 336.0, white);
    // Glass of wine.
    c.stroke_ellipse({260.0, 324.0}, 8.0, 3.0, 0.0, 1.5, black);
    // The two sides of the bowl mirror each other about x = 260 and meet at y = 339, where the
    // stem begins.
    c.curve({{252.0, 324.0}, {253.0, 334.0}, {260.0, 339.0}}, 1.5, black);
    c.curve({{268.0, 324.0}, {267.0, 334.0}, {260.0, 339.0}}, 1.5, black);
    c.fill_polygon({{254.0, 330.0}, {266.0, 330.0}, {260.0, 338.0}}, black);
    c.line({260.0, 339.0}, {260.0, 348.0}, 1.5, black);
    c.line({254.0, 349.0}, {266.0, 349.0}, 2.0, black);
    // Ashtray with a cigarette and its smoke.
    c.fill_ellipse({314.0, 348.0}, 13.0, 4.0, 0.0, black);
    c.line({312.0, 345.0}, {332.0, 339.0}, 3.0, black);
    // The smoke starts just above the cigarette's free end at (332, 339); move the two together.
    c.curve({{333.0, 336.0}, {328.0, 326.0}, {336.0, 316.0}, {330.0, 306.0}, {337.0, 296.0}}, 1.2,
            black);
    // An onion.
    c.fill_ellipse({346.0, 342.0}, 9.0, 8.0, 0.0, white);
    c.stroke_ellipse({346.0, 342.0}, 9.0, 8.0, 0.0, 1.5, black);
    c.curve({{346.0, 334.0}, {344.0, 330.0}, {348.0, 325.0}}, 1.5, black);
    c.curve({{342.0, 336.0}, {346.0, 342.0}, {342.0, 349.0}}, 1.0, black);
    c.curve({{350.0, 336.0}, {346.0, 342.0}, {350.0, 349.0}}, 1.0, black);
}

} // namespace

// Works back to front in fixed face coordinates: body, tail, legs, paws, ears, head, beret, then
// the features. Most parts are filled white first and outlined afterwards, so they cover what lies
// behind them; reordering them would let hidden lines show through.
void draw_cat(Canvas& c) {
    const Vec head{440.0, 200.0};
    constexpr double line = 2.5;
    // Body: a pear from the shoulders to the seat, with horizontal stripes.
    const Vec body{445.0, 300.0};
    constexpr double body_rx = 42.0, body_ry = 58.0;
    c.fill_ellipse(body, body_rx, body_ry, 0.0, white);
    // Stripes are 4 units high at a pitch of 10, with tops from 256 to 346, which leaves the ends
    // of the body white.
    for (double y = body.y - body_ry + 14.0; y < body.y + body_ry - 6.0; y += 10.0) {
        // Half the ellipse's width at the stripe's top edge, from the ellipse equation: at y = 256
        // it is about 27.4, and the stripe is drawn 2 units shorter at each end. The max keeps the
        // square root's argument from going negative if the range is widened beyond the body.
        const double half =
            body_rx * std::sqrt(std::max(0.0, 1.0 - std::pow((y - body.y) / body_ry, 2.0)));
        c.fill_rect(body.x - half + 2.0, y, body.x + half - 2.0, y + 4.0, black);
    }
    c.stroke_ellipse(body, body_rx, body_ry, 0.0, line, black);
    // Tail curling round the front.
    c.curve({{484.0, 335.0}, {500.0, 300.0}, {494.0, 262.0}, {480.0, 250.0}}, 5.0, black);
    // Front legs over the shirt: white with an outline.
    for (const std::vector<Vec>& leg :
         {std::vector<Vec>{{418.0, 262.0}, {416.0, 300.0}, {426.0, 348.0}},
          std::vector<Vec>{{472.0, 262.0}, {474.0, 300.0}, {462.0, 348.0}}}) {
        // A wide black stroke with a narrower white one on top leaves an outline of (15 - 10) / 2
        // = 2.5 units, the same as line.
        c.curve(leg, 15.0, black);
        c.curve(leg, 10.0, white);
    }
    // Front paws.
    c.fill_ellipse({428.0, 356.0}, 11.0, 6.0, 0.0, white);
    c.stroke_ellipse({428.0, 356.0}, 11.0, 6.0, 0.0, line, black);
    c.fill_ellipse({460.0, 356.0}, 11.0, 6.0, 0.0, white);
    c.stroke_ellipse({460.0, 356.0}, 11.0, 6.0, 0.0, line, black);
    // Head with ears.
    c.fill_polygon({{412.0, 190.0}, {410.0, 150.0}, {436.0, 176.0}}, white);
    // The outline is left open at the base, and its ends lie inside the head's ellipse, whose
    // white fill covers them.
    c.polyline({{413.0, 186.0}, {410.0, 150.0}, {434.0, 174.0}}, line, black);
    c.fill_polygon({{468.0, 190.0}, {472.0, 150.0}, {446.0, 176.0}}, white);
    c.polyline({{467.0, 186.0}, {472.0, 150.0}, {448.0, 174.0}}, line, black);
    c.fill_ellipse(head, 34.0, 28.0, 0.0, white);
    c.stroke_ellipse(head, 34.0, 28.0, 0.0, line, black);
    // Beret: tilted black disc over the left ear, with its little stalk.
    c.fill_ellipse({430.0, 172.0}, 32.0, 10.0, -0.25, black);
    c.fill_ellipse({428.0, 166.0}, 24.0, 9.0, -0.25, black);
    c.line({430.0, 157.0}, {433.0, 150.0}, 3.0, black);
    // Closed, content eyes; nose, mouth and whiskers.
    c.stroke_arc({427.0, 201.0}, 6.0, 0.2, std::numbers::pi - 0.2, 2.0, black);
    c.stroke_arc({455.0, 201.0}, 6.0, 0.2, std::numbers::pi - 0.2, 2.0, black);
    c.fill_polygon({{437.0, 209.0}, {445.0, 209.0}, {441.0, 214.0}}, black);
    c.curve({{433.0, 217.0}, {437.0, 221.0}, {441.0, 217.0}}, 1.5, black);
    c.curve({{441.0, 217.0}, {445.0, 221.0}, {449.0, 217.0}}, 1.5, black);
    // Three whiskers on each side, with side as the mirror sign. Their starts are 3 units apart
    // and their ends 7, so they fan out: the upper one goes from y = 210 to 202, the lower one
    // stays at 216.
    for (int side = -1; side <= 1; side += 2) {
        for (int i = -1; i <= 1; ++i) {
            const double x0 = 441.0 + side * 14.0;
            c.line({x0, 213.0 + i * 3.0}, {x0 + side * 26.0, 209.0 + i * 7.0}, 1.0, black);
        }
    }
    // Neckerchief knot.
    c.fill_polygon({{430.0, 232.0}, {452.0, 232.0}, {441.0, 242.0}}, black);
}

Canvas draw_face(int scale) {
    Canvas c(face_width, face_height, scale);
    // Covers the whole canvas with opaque white, so the face has full coverage even where nothing
    // else is drawn.
    c.fill_rect(0, 0, face_width, face_height, white);
    draw_frame(c);
    draw_awning(c);
    draw_title(c);
    draw_tower(c);
    draw_cat(c);
    draw_notes(c);
    draw_table(c);
    for (const KnobLayout& k : knob_layouts) {
        draw_scale(c, k);
    }
    draw_labels(c);
    // Keep the controls' boxes clean: nothing of the drawing shows through the turning caps.
    for (const KnobLayout& k : knob_layouts) {
        // Has to come after the drawings, scales and labels. The radius is k.box, just inside the
        // scale's arc, so the scale survives.
        c.fill_circle(knob_centre(c, k), k.box, white);
    }
    // Likewise for the switch, whose two pictures each cover just part of this box.
    c.fill_rect(switch_x, switch_y, switch_x + switch_width, switch_y + switch_height, white);
    return c;
}

namespace {

// The font at scale 1: every glyph pixel is full ink or none.
std::vector<std::uint8_t> draw_crisp_glyphs() {
    // One byte per pixel, row by row, starting at 0 for no ink. The buffer has font_height rows
    // while the loops fill glyph_rows of them; draw_font writes its marker below.
    std::vector<std::uint8_t> coverage(static_cast<std::size_t>(font_width) * font_height, 0);
    constexpr std::uint8_t ink = 255;
    int x0 = 0;
    for (int code = 0; code < nbr_glyphs; ++code) {
        const int w = glyph_width(code);
        for (int x = 0; x < w; ++x) {
            for (int y = 0; y < glyph_rows; ++y) {
                if (glyph_ink(code, x, y)) {
                    coverage[static_cast<std::size_t>(y) * font_width + x0 + x] = ink;
                }
            }
        }
        x0 += w;
    }
    return coverage;
}

// The font on a finer canvas: each glyph stroked at that resolution, anti-aliased.
std::vector<std::uint8_t> draw_stroked_glyphs(int scale) {
    // The canvas is glyph_rows high, without the marker row; the buffer returned below is made
    // get_font_height(scale) rows high and keeps zeros there.
    Canvas canvas(font_width, glyph_rows, scale);
    int x0 = 0;
    for (int code = 0; code < nbr_glyphs; ++code) {
        const char ch = static_cast<char>(code);
        // The text scale stays 1 because the canvas does the enlarging; x0 is in units, not
        // pixels.
        draw_text(canvas, x0, 0, std::string_view(&ch, 1), 1, Canvas::black);
        x0 += glyph_width(code);
    }
    std::vector<std::uint8_t> coverage(
        static_cast<std::size_t>(get_font_width(scale)) * get_font_height(scale), 0);
    for (int y = 0; y < canvas.get_height(); ++y) {
        for (int x = 0; x < canvas.get_width(); ++x) {
            // Takes the coverage and not the ink, since the font stores how much of a pixel a
            // glyph covers. lround rounds halves up here: 0.5 gives 127.5 and so 128. The canvas
            // width must equal get_font_width(scale), which draw_font uses as its row length.
            coverage[static_cast<std::size_t>(y) * canvas.get_width() + x] =
                static_cast<std::uint8_t>(std::lround(canvas.get_coverage(x, y) * 255.0));
        }
    }
    return coverage;
}

} // namespace

std::vector<std::uint8_t> draw_font(int scale) {
    std::vector<std::uint8_t> coverage =
        scale == 1 ? draw_crisp_glyphs() : draw_stroked_glyphs(scale);
    const int width = get_font_width(scale);
    // Offset of the first row below the glyphs, so the font's height must exceed glyph_rows *
    // scale.
    const std::size_t marker_row = static_cast<std::size_t>(glyph_rows * scale) * width;
    int x0 = 0;
    for (int code = 0; code < nbr_glyphs; ++code) {
        // Marker row: glyph i is the i-th run, alternating 0 and 255.
        const int w = glyph_width(code) * scale;
        for (int x = 0; x < w; ++x) {
            // Glyph boundaries can be read from the changes of value: widths 3, 5 and 4 give three
            // 0s, five 255s and four 0s. A glyph of width 0 would leave no run, merge its
            // neighbours and shift the numbering of all that follow.
            coverage[marker_row + x0 + x] = code % 2 == 0 ? 0 : 255;
        }
        x0 += w;
    }
    // The running sum must end exactly at the row length; a mismatch means that the width table
    // and the font's declared width disagree.
    if (x0 != width) {
        throw std::logic_error("glyph widths do not sum to the font width");
    }
    return coverage;
}

} // namespace resources::pictures
