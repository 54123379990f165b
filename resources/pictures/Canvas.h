#pragma once

#include <cstdint>
#include <utility>
#include <vector>

namespace resources::pictures {

// A point of the drawing plane, in pixels; pixel (x, y) covers [x, x + 1) × [y, y + 1).
struct Vec {
    double x = 0.0;
    double y = 0.0;
};

// A grey-level drawing surface with coverage: each pixel holds a premultiplied ink value
// (0 black … 1 white, times coverage) and a coverage 0…1. Shapes are painted over what is
// there with anti-aliased edges; the result is then reduced to the two-colour APIC forms.
//
// Shapes are given in drawing units; a canvas of scale s has s × s pixels per unit, so the
// same drawing made at scale 2 is painted for twice the size (edges computed at that size,
// not enlarged). At scale 1 a unit is a pixel.
class Canvas {
public:
    // width × height units of scale × scale pixels each.
    Canvas(int width, int height, int scale = 1);
    // A view of part of the drawing plane: pixel (0, 0) starts at origin (units), scale pixels
    // per unit (any positive factor: an icon shows a part of the face smaller or larger).
    Canvas(int pixel_width, int pixel_height, Vec origin, double scale);

    // In pixels.
    int get_width() const { return _width; }
    int get_height() const { return _height; }
    double get_scale() const { return _scale; }
    // Half a pixel in units: the offset from a unit's corner to the centre of its first pixel.
    double get_half_pixel() const { return 0.5 / _scale; }

    // Ink levels for the shapes.
    static constexpr double black = 0.0;
    static constexpr double white = 1.0;

    void fill_circle(Vec c, double r, double ink);
    void stroke_circle(Vec c, double r, double line_width, double ink);
    // An arc of the circle from angle a0 to a1 (radians, counter-clockwise on screen from
    // 3 o'clock), with round caps.
    void stroke_arc(Vec c, double r, double a0, double a1, double line_width, double ink);
    void fill_ellipse(Vec c, double rx, double ry, double rotation, double ink);
    void stroke_ellipse(Vec c, double rx, double ry, double rotation, double line_width,
                        double ink);
    void line(Vec a, Vec b, double line_width, double ink);
    void polyline(const std::vector<Vec>& points, double line_width, double ink);
    // Separate segments stroked as one shape (their union), so overlaps leave no seams.
    void stroke_segment_set(const std::vector<std::pair<Vec, Vec>>& segments, double line_width,
                            double ink);
    // A smooth curve through the points (Catmull-Rom), stroked.
    void curve(const std::vector<Vec>& points, double line_width, double ink);
    void fill_polygon(const std::vector<Vec>& points, double ink);
    void fill_rect(double x0, double y0, double x1, double y1, double ink);
    // A rectangle whose corners are quarter circles of radius r.
    void fill_rounded_rect(double x0, double y0, double x1, double y1, double r, double ink);
    // A crisp pixel, fully covered; x and y in pixels, whatever the scale.
    void set_pixel(int x, int y, double ink);

    // Ink (0…1, not premultiplied; white where uncovered) and coverage of a pixel (x and y in
    // pixels).
    double get_ink(int x, int y) const;
    double get_coverage(int x, int y) const;

private:
    // Paints coverage(x, y) ∈ [0, 1] of the given ink over the pixels of the box.
    template <typename Coverage>
    void paint(double x0, double y0, double x1, double y1, double ink, Coverage coverage);
    // Units to pixels.
    Vec to_pixels(Vec v) const { return {(v.x - _origin.x) * _scale, (v.y - _origin.y) * _scale}; }
    std::vector<Vec> to_pixels(const std::vector<Vec>& points) const;
    double to_pixels(double length) const { return length * _scale; }
    // The pixel-space strokes behind line, polyline, stroke_arc and curve.
    void stroke_pixel_segments(const std::vector<Vec>& points, double line_width, double ink);

    Vec _origin;
    double _scale;
    int _width;
    int _height;
    std::vector<double> _ink; // premultiplied
    std::vector<double> _coverage;
};

// Angle of a knob scale position: value 0 at the lower left, over the top, value 1 at the
// lower right (radians, counter-clockwise from 3 o'clock).
double scale_angle(double value);

// The point at distance r from c in direction angle (radians, counter-clockwise on screen).
Vec polar(Vec c, double r, double angle);

} // namespace resources::pictures
