#include "resources/pictures/Icon.h"

#include "resources/pictures/Face.h"

#include <numbers>

namespace resources::pictures {

namespace {

// The part of the face the icon shows, in face units: the cat's head with its ears and beret,
// and its neckerchief; the tail, which curls up to the shoulders, stays out.
constexpr Vec view_centre{441.0, 190.0};
constexpr double view_half = 56.0;
// The tile fills the view: its corner radius and its edge, in face units.
constexpr double corner_radius = 20.0;
constexpr double edge_width = 3.0;

// The outline of the rounded square, centred on its edge.
void stroke_rounded_square(Canvas& c, double x0, double y0, double x1, double y1, double r,
                           double width, double ink) {
    c.line({x0 + r, y0}, {x1 - r, y0}, width, ink);
    c.line({x0 + r, y1}, {x1 - r, y1}, width, ink);
    c.line({x0, y0 + r}, {x0, y1 - r}, width, ink);
    c.line({x1, y0 + r}, {x1, y1 - r}, width, ink);
    constexpr double quarter = std::numbers::pi / 2.0;
    c.stroke_arc({x1 - r, y0 + r}, r, 0.0, quarter, width, ink);
    c.stroke_arc({x0 + r, y0 + r}, r, quarter, 2.0 * quarter, width, ink);
    c.stroke_arc({x0 + r, y1 - r}, r, 2.0 * quarter, 3.0 * quarter, width, ink);
    c.stroke_arc({x1 - r, y1 - r}, r, 3.0 * quarter, 4.0 * quarter, width, ink);
}

} // namespace

Canvas draw_icon(int size) {
    const double scale = size / (2.0 * view_half);
    const double x0 = view_centre.x - view_half;
    const double y0 = view_centre.y - view_half;
    const double x1 = view_centre.x + view_half;
    const double y1 = view_centre.y + view_half;
    Canvas c(size, size, {x0, y0}, scale);
    // The cat reaches the tile's edge only at its shirt, which the edge drawn last covers.
    c.fill_rounded_rect(x0, y0, x1, y1, corner_radius, Canvas::white);
    draw_cat(c);
    const double half_edge = edge_width / 2.0;
    stroke_rounded_square(c, x0 + half_edge, y0 + half_edge, x1 - half_edge, y1 - half_edge,
                          corner_radius - half_edge, edge_width, Canvas::black);
    return c;
}

} // namespace resources::pictures
