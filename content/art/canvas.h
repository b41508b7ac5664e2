#pragma once
// A small RGBA raster with anti-aliased shapes given by signed distance functions: every shape
// is a function from a point to its distance from the outline (negative inside), so edges get
// exact one-pixel coverage without supersampling. Used by the artwork generators.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "content/det_math.h"

namespace vaq::content {

struct Rgba {
  float r = 0, g = 0, b = 0, a = 1;
};

// "#rrggbb" or "#rrggbbaa"; black on anything else.
Rgba parse_color(const std::string& text);
Rgba mix(Rgba a, Rgba b, float t);
Rgba with_alpha(Rgba c, float a);

struct Box {
  float x0, y0, x1, y1;
};

class Canvas {
 public:
  Canvas(int width, int height, Rgba fill = {1, 1, 1, 1});

  int width() const { return m_width; }
  int height() const { return m_height; }
  Rgba at(int x, int y) const { return m_pixels[static_cast<std::size_t>(y) * m_width + x]; }
  void blend(int x, int y, Rgba c, float coverage);
  void set(int x, int y, Rgba c) { m_pixels[static_cast<std::size_t>(y) * m_width + x] = c; }

  // Fills the shape `sdf(x, y)` inside `box` with `paint(x, y)`, blended over what is there.
  template <class Sdf, class Paint>
  void shape(Box box, Sdf sdf, Paint paint) {
    const int x0 = std::max(0, static_cast<int>(std::floor(box.x0 - 1)));
    const int y0 = std::max(0, static_cast<int>(std::floor(box.y0 - 1)));
    const int x1 = std::min(m_width - 1, static_cast<int>(std::ceil(box.x1 + 1)));
    const int y1 = std::min(m_height - 1, static_cast<int>(std::ceil(box.y1 + 1)));
    for (int y = y0; y <= y1; ++y) {
      for (int x = x0; x <= x1; ++x) {
        const float px = x + 0.5f, py = y + 0.5f;
        const float d = sdf(px, py);
        const float coverage = std::clamp(0.5f - d, 0.0f, 1.0f);
        if (coverage > 0) blend(x, y, paint(px, py), coverage);
      }
    }
  }
  template <class Sdf>
  void fill(Box box, Sdf sdf, Rgba color) {
    shape(box, sdf, [color](float, float) { return color; });
  }

  // The pixels as 8-bit RGBA rows.
  std::vector<std::uint8_t> rgba8() const;

 private:
  int m_width;
  int m_height;
  std::vector<Rgba> m_pixels;
};

// Distance functions of the basic shapes.
namespace sdf {

inline float circle(float px, float py, float cx, float cy, float r) {
  return det_hypot(px - cx, py - cy) - r;
}
inline float ring(float px, float py, float cx, float cy, float r, float half_width) {
  return std::fabs(det_hypot(px - cx, py - cy) - r) - half_width;
}
inline float ellipse(float px, float py, float cx, float cy, float rx, float ry) {
  const float nx = (px - cx) / rx, ny = (py - cy) / ry;
  const float k = det_hypot(nx, ny);
  return (k - 1) * std::min(rx, ry);
}
// A box centred at (cx, cy) with half sizes (hx, hy), corner radius r, turned by `angle`.
float rounded_box(float px, float py, float cx, float cy, float hx, float hy, float r, float angle = 0);
// A capsule along the segment a-b with half width w.
float segment(float px, float py, float ax, float ay, float bx, float by, float w);

}  // namespace sdf

struct Point {
  float x, y;
};

// A closed polygon (even-odd) or an open polyline stroked with half width `w`.
float polygon_distance(const std::vector<Point>& points, float px, float py);
float polyline_distance(const std::vector<Point>& points, float px, float py, float w);
Box bounds_of(const std::vector<Point>& points, float margin = 0);

// Convenience painters on a canvas.
void fill_circle(Canvas& c, float cx, float cy, float r, Rgba color);
void stroke_circle(Canvas& c, float cx, float cy, float r, float width, Rgba color);
void fill_ellipse(Canvas& c, float cx, float cy, float rx, float ry, Rgba color);
void fill_box(Canvas& c, float cx, float cy, float hx, float hy, float radius, Rgba color, float angle = 0);
void stroke_box(Canvas& c, float cx, float cy, float hx, float hy, float radius, float width, Rgba color);
void line(Canvas& c, float ax, float ay, float bx, float by, float width, Rgba color);
void fill_polygon(Canvas& c, const std::vector<Point>& points, Rgba color);
void stroke_polyline(Canvas& c, const std::vector<Point>& points, float width, Rgba color);
// Points on a quadratic or cubic curve, for strokes and outlines.
std::vector<Point> quad_curve(Point a, Point control, Point b, int steps = 24);
std::vector<Point> cubic_curve(Point a, Point c1, Point c2, Point b, int steps = 32);
// A regular star or polygon: `points` tips alternating radii outer and inner.
std::vector<Point> star_points(float cx, float cy, int points, float outer, float inner, float turn = 0);
void vertical_gradient(Canvas& c, Rgba top, Rgba bottom);

}  // namespace vaq::content
