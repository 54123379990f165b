/*
 * Draws antialiased shapes in one ink value per shape onto a grid of pixels. The drawing methods
 * convert their points and lengths with to_pixels, then give paint a bounding box and a function
 * that yields each pixel's coverage; paint alone blends the result into _ink and _coverage. Most
 * shapes derive coverage from a signed distance to their outline, polygons from counted sample
 * points. _ink holds ink already multiplied by coverage, which get_ink divides out again. Later
 * shapes lie over earlier ones.
 */
#include "resources/pictures/Canvas.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace resources::pictures {

namespace {

constexpr int supersampling = 4; // per axis, for polygons

double distance_to_segment(Vec p, Vec a, Vec b) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double len2 = dx * dx + dy * dy;
    // Clamping t makes the ends count as points, which gives strokes round caps. With a = (0, 0),
    // b = (10, 0) and p = (13, 4), t falls from 1.3 to 1 and the distance is 5. A segment of no
    // length is treated as the point a.
    double t = len2 > 0.0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

// Coverage of a pixel whose centre lies at signed distance d from an edge (negative inside).
double edge_coverage(double d) {
    // The ramp is one pixel wide: d = -0.5 gives full coverage, 0 gives a half and 0.5 gives none.
    return std::clamp(0.5 - d, 0.0, 1.0);
}

bool inside_polygon(const std::vector<Vec>& poly, double x, double y) {
    bool in = false;
    for (std::size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        const Vec a = poly[i], b = poly[j];
        // Even-odd rule: each edge crossed to the right of the point flips the answer. Comparing
        // with > on both ends counts a corner at exactly height y consistently, and skips
        // horizontal edges, which would divide by zero.
        if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) {
            in = !in;
        }
    }
    return in;
}

// Approximate signed distance to an ellipse, good near its outline.
double ellipse_distance(Vec p, Vec c, double rx, double ry, double rotation) {
    const double cs = std::cos(rotation), sn = std::sin(rotation);
    const double dx = p.x - c.x, dy = p.y - c.y;
    // u and v are the point's coordinates along the ellipse's own axes. A positive rotation turns
    // the first axis towards larger y, the opposite sense to polar.
    const double u = dx * cs + dy * sn;
    const double v = -dx * sn + dy * cs;
    const double k = std::hypot(u / rx, v / ry);
    // At the centre the gradient below would be 0 / 0, so the distance to the nearest part of the
    // outline is returned directly.
    if (k == 0.0) {
        return -std::min(rx, ry);
    }
    // k is 1 on the outline; dividing k - 1 by the length of its gradient turns it into pixels.
    // For a circle of radius 10 and a point 12 away, k = 1.2, the gradient is 0.1 and the distance
    // is 2.
    const double grad = std::hypot(u / (rx * rx), v / (ry * ry)) / k;
    return (k - 1.0) / grad;
}

} // namespace

// The size is given in drawing units: 20 × 10 at scale 2 makes 40 × 20 pixels. The other
// constructor takes pixels.
Canvas::Canvas(int width, int height, int scale)
    : Canvas(width * scale, height * scale, {0.0, 0.0}, static_cast<double>(scale)) {}

// The initialisers read _width, _height and _ink, so the class must declare these before the
// members sized from them. Both planes start at 0, which means uncovered.
Canvas::Canvas(int pixel_width, int pixel_height, Vec origin, double scale)
    : _origin(origin), _scale(scale), _width(pixel_width), _height(pixel_height),
      _ink(static_cast<std::size_t>(_width) * static_cast<std::size_t>(_height), 0.0),
      _coverage(_ink.size(), 0.0) {}

std::vector<Vec> Canvas::to_pixels(const std::vector<Vec>& points) const {
    std::vector<Vec> out;
    out.reserve(points.size());
    for (const Vec& p : points) {
        out.push_back(to_pixels(p));
    }
    return out;
}

// Calls coverage(x, y) for each pixel of the box, given in pixels, and blends ink over what is
// there. The box gets a margin of a pixel for soft edges and is cut to the canvas, so shapes may
// reach outside it.
template <typename Coverage>
void Canvas::paint(double x0, double y0, double x1, double y1, double ink, Coverage coverage) {
    const int ix0 = std::max(0, static_cast<int>(std::floor(x0)) - 1);
    const int iy0 = std::max(0, static_cast<int>(std::floor(y0)) - 1);
    const int ix1 = std::min(_width, static_cast<int>(std::ceil(x1)) + 1);
    const int iy1 = std::min(_height, static_cast<int>(std::ceil(y1)) + 1);
    for (int y = iy0; y < iy1; ++y) {
        for (int x = ix0; x < ix1; ++x) {
            const double c = coverage(x, y);
            if (c <= 0.0) {
                continue;
            }
            const std::size_t i = static_cast<std::size_t>(y) * _width + x;
            // Both planes blend with the same weights, which keeps _ink multiplied by coverage.
            // Painting coverage 0.5 twice leaves 0.75, so parts of one shape that overlap should
            // go through a single paint.
            _ink[i] = ink * c + _ink[i] * (1.0 - c);
            _coverage[i] = c + _coverage[i] * (1.0 - c);
        }
    }
}

void Canvas::fill_circle(Vec centre, double radius, double ink) {
    const Vec c = to_pixels(centre);
    const double r = to_pixels(radius);
    paint(c.x - r, c.y - r, c.x + r, c.y + r, ink, [&](int x, int y) {
        // The half added to x and y measures from the pixel's centre, as the other shapes do too.
        return edge_coverage(std::hypot(x + 0.5 - c.x, y + 0.5 - c.y) - r);
    });
}

void Canvas::stroke_circle(Vec centre, double radius, double line_width, double ink) {
    const Vec c = to_pixels(centre);
    const double r = to_pixels(radius);
    const double h = to_pixels(line_width) / 2.0;
    paint(c.x - r - h, c.y - r - h, c.x + r + h, c.y + r + h, ink, [&](int x, int y) {
        // The absolute distance to the circle, less half the line width, is negative inside the
        // ring. With r = 10 and h = 1, a pixel centre 11 away lies on the outer edge and gets 0.5.
        return edge_coverage(std::fabs(std::hypot(x + 0.5 - c.x, y + 0.5 - c.y) - r) - h);
    });
}

void Canvas::stroke_arc(Vec centre, double radius, double a0, double a1, double line_width,
                        double ink) {
    const Vec c = to_pixels(centre);
    const double r = to_pixels(radius);
    // About one chord for every two pixels of arc, and at least 4: a quarter turn at radius 40
    // gives 31. The angles are in radians and may run either way.
    const int steps = std::max(4, static_cast<int>(std::fabs(a1 - a0) * r / 2.0));
    std::vector<Vec> points;
    for (int i = 0; i <= steps; ++i) {
        points.push_back(polar(c, r, a0 + (a1 - a0) * i / steps));
    }
    stroke_pixel_segments(points, to_pixels(line_width), ink);
}

void Canvas::fill_ellipse(Vec centre, double radius_x, double radius_y, double rotation,
                          double ink) {
    const Vec c = to_pixels(centre);
    const double rx = to_pixels(radius_x);
    const double ry = to_pixels(radius_y);
    // The larger radius on both axes makes a box that holds the ellipse at every rotation.
    const double r = std::max(rx, ry);
    paint(c.x - r, c.y - r, c.x + r, c.y + r, ink, [&](int x, int y) {
        return edge_coverage(ellipse_distance({x + 0.5, y + 0.5}, c, rx, ry, rotation));
    });
}

void Canvas::stroke_ellipse(Vec centre, double radius_x, double radius_y, double rotation,
                            double line_width, double ink) {
    const Vec c = to_pixels(centre);
    const double rx = to_pixels(radius_x);
    const double ry = to_pixels(radius_y);
    const double w = to_pixels(line_width);
    const double r = std::max(rx, ry) + w;
    const double h = w / 2.0;
    paint(c.x - r, c.y - r, c.x + r, c.y + r, ink, [&](int x, int y) {
        // The same ring as in stroke_circle, but on the approximate distance, which is good near
        // the outline where the line lies.
        return edge_coverage(std::fabs(ellipse_distance({x + 0.5, y + 0.5}, c, rx, ry, rotation)) -
                             h);
    });
}

void Canvas::line(Vec a, Vec b, double line_width, double ink) {
    stroke_pixel_segments({to_pixels(a), to_pixels(b)}, to_pixels(line_width), ink);
}

void Canvas::polyline(const std::vector<Vec>& points, double line_width, double ink) {
    stroke_pixel_segments(to_pixels(points), to_pixels(line_width), ink);
}

// The stroke is painted as one shape (the distance to the nearest segment), so that joints
// are not painted twice.
void Canvas::stroke_pixel_segments(const std::vector<Vec>& points, double line_width, double ink) {
    if (points.empty()) {
        return;
    }
    const double h = line_width / 2.0;
    double x0 = points[0].x, x1 = x0, y0 = points[0].y, y1 = y0;
    for (const Vec& p : points) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    paint(x0 - h, y0 - h, x1 + h, y1 + h, ink, [&](int x, int y) {
        const Vec p{x + 0.5, y + 0.5};
        // Starting from the first point lets a list of one point paint a round dot as wide as the
        // line.
        double d = std::hypot(p.x - points[0].x, p.y - points[0].y);
        for (std::size_t i = 1; i < points.size(); ++i) {
            d = std::min(d, distance_to_segment(p, points[i - 1], points[i]));
        }
        return edge_coverage(d - h);
    });
}

// Strokes separate segments as one shape, so that places where they cross or meet are not painted
// twice. Unlike polyline, it draws no link from one pair to the next.
void Canvas::stroke_segment_set(const std::vector<std::pair<Vec, Vec>>& segments, double line_width,
                                double ink) {
    if (segments.empty()) {
        return;
    }
    std::vector<std::pair<Vec, Vec>> pixel_segments;
    pixel_segments.reserve(segments.size());
    for (const auto& [a, b] : segments) {
        pixel_segments.emplace_back(to_pixels(a), to_pixels(b));
    }
    const double h = to_pixels(line_width) / 2.0;
    double x0 = pixel_segments[0].first.x, x1 = x0, y0 = pixel_segments[0].first.y, y1 = y0;
    for (const auto& [a, b] : pixel_segments) {
        x0 = std::min({x0, a.x, b.x});
        x1 = std::max({x1, a.x, b.x});
        y0 = std::min({y0, a.y, b.y});
        y1 = std::max({y1, a.y, b.y});
    }
    paint(x0 - h, y0 - h, x1 + h, y1 + h, ink, [&](int x, int y) {
        const Vec p{x + 0.5, y + 0.5};
        double d = h + 1.0; // beyond the reach of the stroke
        for (const auto& [a, b] : pixel_segments) {
            d = std::min(d, distance_to_segment(p, a, b));
        }
        return edge_coverage(d - h);
    });
}

void Canvas::curve(const std::vector<Vec>& control_points, double line_width, double ink) {
    // A Catmull-Rom spline: the curve passes through every given point, and its first and last
    // points are doubled to serve as the missing neighbours. Fewer than three points give a
    // straight line, a dot or nothing.
    const std::vector<Vec> points = to_pixels(control_points);
    const double w = to_pixels(line_width);
    if (points.size() < 3) {
        stroke_pixel_segments(points, w, ink);
        return;
    }
    // Finer steps on a finer canvas, so that the curve stays as smooth at every scale.
    const int steps_per_span = std::max(10, static_cast<int>(std::ceil(10.0 * _scale)));
    std::vector<Vec> path;
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        const Vec p0 = points[i == 0 ? 0 : i - 1], p1 = points[i], p2 = points[i + 1];
        const Vec p3 = points[std::min(points.size() - 1, i + 2)];
        // t stops short of 1 because the next span begins at that point; the last point is added
        // after the loop. Three points at scale 1 give 2 × 10 + 1 = 21 path points.
        for (int s = 0; s < steps_per_span; ++s) {
            const double t = static_cast<double>(s) / steps_per_span;
            const double t2 = t * t, t3 = t2 * t;
            const auto cr = [&](double a, double b, double c, double d) {
                return 0.5 * (2 * b + (-a + c) * t + (2 * a - 5 * b + 4 * c - d) * t2 +
                              (-a + 3 * b - 3 * c + d) * t3);
            };
            path.push_back({cr(p0.x, p1.x, p2.x, p3.x), cr(p0.y, p1.y, p2.y, p3.y)});
        }
    }
    path.push_back(points.back());
    stroke_pixel_segments(path, w, ink);
}

void Canvas::fill_polygon(const std::vector<Vec>& corners, double ink) {
    if (corners.size() < 3) {
        return;
    }
    const std::vector<Vec> points = to_pixels(corners);
    double x0 = points[0].x, x1 = x0, y0 = points[0].y, y1 = y0;
    for (const Vec& p : points) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    paint(x0, y0, x1, y1, ink, [&](int x, int y) {
        int hits = 0;
        // Coverage is the share of 16 sample points inside, so it moves in steps of 1/16. A
        // rectangle whose left edge lies at pixel x = 2.3 covers 3 of 4 sample columns in pixel
        // column 2, which gives 0.75.
        for (int sy = 0; sy < supersampling; ++sy) {
            for (int sx = 0; sx < supersampling; ++sx) {
                hits += inside_polygon(points, x + (sx + 0.5) / supersampling,
                                       y + (sy + 0.5) / supersampling)
                            ? 1
                            : 0;
            }
        }
        return static_cast<double>(hits) / (supersampling * supersampling);
    });
}

void Canvas::fill_rect(double x0, double y0, double x1, double y1, double ink) {
    fill_polygon({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}, ink);
}

void Canvas::fill_rounded_rect(double x0, double y0, double x1, double y1, double r, double ink) {
    // The two rectangles form a cross that leaves an r × r square open at each corner; a quarter
    // of each circle fills it.
    fill_rect(x0 + r, y0, x1 - r, y1, ink);
    fill_rect(x0, y0 + r, x1, y1 - r, ink);
    for (const Vec corner :
         {Vec{x0 + r, y0 + r}, Vec{x1 - r, y0 + r}, Vec{x0 + r, y1 - r}, Vec{x1 - r, y1 - r}}) {
        fill_circle(corner, r, ink);
    }
}

void Canvas::set_pixel(int x, int y, double ink) {
    // x and y are pixels here, not drawing units. Positions outside are ignored, and inside the
    // old value is replaced rather than blended.
    if (x < 0 || y < 0 || x >= _width || y >= _height) {
        return;
    }
    const std::size_t i = static_cast<std::size_t>(y) * _width + x;
    _ink[i] = ink;
    _coverage[i] = 1.0;
}

double Canvas::get_ink(int x, int y) const {
    const std::size_t i = static_cast<std::size_t>(y) * _width + x;
    // Undoes the multiplication by coverage: white at coverage 0.5 is stored as 0.5 and read back
    // as 1. An uncovered pixel reads as white, which also avoids dividing by zero. x and y must
    // lie on the canvas.
    return _coverage[i] > 0.0 ? _ink[i] / _coverage[i] : 1.0;
}

double Canvas::get_coverage(int x, int y) const {
    return _coverage[static_cast<std::size_t>(y) * _width + x];
}

double scale_angle(double value) {
    constexpr double sweep = 1.5 * std::numbers::pi;  // 270°
    constexpr double start = 1.25 * std::numbers::pi; // lower left
    // Runs clockwise over the top: 0 gives 225°, 0.5 gives 90° (straight up) and 1 gives -45°
    // (lower right).
    return start - sweep * value;
}

Vec polar(Vec c, double r, double angle) {
    // Sine is subtracted because y grows downwards, so angles run counterclockwise on screen: 90°
    // gives the point r above c.
    return {c.x + r * std::cos(angle), c.y - r * std::sin(angle)};
}

} // namespace resources::pictures
