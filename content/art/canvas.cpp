/*
 * Rasterises shapes by measuring distance: each painter pairs a bounding box with a function that
 * is negative inside the outline, and Canvas::shape samples it at the pixel centres in that box
 * and hands the covered ones to blend. Strokes take the same path, using the distance to a line or
 * outline less half the stroke width. Colours stay floats with unmultiplied alpha until rgba8
 * turns them into bytes. Later shapes blend over earlier ones, so the order of calls is the
 * stacking order.
 */
#include "content/art/canvas.h"

namespace vaq::content {

namespace {

int hex_digit(char ch) {
  if (ch >= '0' && ch <= '9') return ch - '0';
  if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
  if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
  return -1;
}

constexpr float PI = 3.14159265358979f;

}  // namespace

Rgba parse_color(const std::string& text) {
  if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return {0, 0, 0, 1};
  // Alpha starts at 1 and stays there for the seven-character form; the nine-character form
  // overwrites it, so "#f4e07acc" ends with 204 / 255 = 0.8.
  float channels[4] = {0, 0, 0, 1};
  for (std::size_t i = 0; i * 2 + 1 < text.size(); ++i) {
    const int hi = hex_digit(text[1 + i * 2]), lo = hex_digit(text[2 + i * 2]);
    if (hi < 0 || lo < 0) return {0, 0, 0, 1};
    channels[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
  }
  return {channels[0], channels[1], channels[2], channels[3]};
}

Rgba mix(Rgba a, Rgba b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

Rgba with_alpha(Rgba c, float a) {
  c.a = a;
  return c;
}

Canvas::Canvas(int width, int height, Rgba fill)
    : m_width(width), m_height(height), m_pixels(static_cast<std::size_t>(width) * height, fill) {}

// Source-over with unmultiplied alpha, hence the division by the resulting alpha. An opaque colour
// at coverage 0.5 over an opaque pixel gives out_a = 0.5 + 0.5 = 1 and the average of the two. x
// and y are not checked here; shape clips its loop to the canvas before calling.
void Canvas::blend(int x, int y, Rgba c, float coverage) {
  Rgba& dst = m_pixels[static_cast<std::size_t>(y) * m_width + x];
  const float a = c.a * coverage;
  const float out_a = a + dst.a * (1 - a);
  // Both layers are fully transparent, so dividing by out_a would give NaN.
  if (out_a <= 0) {
    dst = {0, 0, 0, 0};
    return;
  }
  dst.r = (c.r * a + dst.r * dst.a * (1 - a)) / out_a;
  dst.g = (c.g * a + dst.g * dst.a * (1 - a)) / out_a;
  dst.b = (c.b * a + dst.b * dst.a * (1 - a)) / out_a;
  dst.a = out_a;
}

std::vector<std::uint8_t> Canvas::rgba8() const {
  std::vector<std::uint8_t> out(m_pixels.size() * 4);
  auto byte = [](float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
  for (std::size_t i = 0; i < m_pixels.size(); ++i) {
    out[i * 4 + 0] = byte(m_pixels[i].r);
    out[i * 4 + 1] = byte(m_pixels[i].g);
    out[i * 4 + 2] = byte(m_pixels[i].b);
    out[i * 4 + 3] = byte(m_pixels[i].a);
  }
  return out;
}

namespace sdf {

float rounded_box(float px, float py, float cx, float cy, float hx, float hy, float r, float angle) {
  float x = px - cx, y = py - cy;
  if (angle != 0) {
    const float c = det_cos(angle), s = det_sin(angle);
    // Turns the point by the opposite angle instead of turning the box, so the rest can stay
    // axis-aligned.
    const float rx = c * x + s * y, ry = -s * x + c * y;
    x = rx;
    y = ry;
  }
  // Measured from an inner box that is r smaller on each side. With half sizes of 10, r = 2 and a
  // point 13 right of the centre, qx = 5 and qy = -8, so the distance is 5 + 0 - 2 = 3.
  const float qx = std::fabs(x) - hx + r, qy = std::fabs(y) - hy + r;
  const float outside = det_hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
  return outside + std::min(std::max(qx, qy), 0.0f) - r;
}

float segment(float px, float py, float ax, float ay, float bx, float by, float w) {
  const float pax = px - ax, pay = py - ay, bax = bx - ax, bay = by - ay;
  const float len2 = bax * bax + bay * bay;
  // Clamping stops the projection at the ends, which rounds the caps; a segment of zero length
  // becomes a disc around a.
  const float h = len2 > 0 ? std::clamp((pax * bax + pay * bay) / len2, 0.0f, 1.0f) : 0.0f;
  return det_hypot(pax - bax * h, pay - bay * h) - w;
}

}  // namespace sdf

float polygon_distance(const std::vector<Point>& v, float px, float py) {
  // Far enough from the outline that coverage is 0 and nothing is painted.
  if (v.size() < 3) return 1e9f;
  float d = 1e30f;
  bool inside = false;
  for (std::size_t i = 0, j = v.size() - 1; i < v.size(); j = i++) {
    const float ex = v[j].x - v[i].x, ey = v[j].y - v[i].y;
    const float wx = px - v[i].x, wy = py - v[i].y;
    const float len2 = ex * ex + ey * ey;
    const float h = len2 > 0 ? std::clamp((wx * ex + wy * ey) / len2, 0.0f, 1.0f) : 0.0f;
    const float bx = wx - ex * h, by = wy - ey * h;
    d = std::min(d, bx * bx + by * by);
    // Even-odd test: a ray to the right flips `inside` at each edge it crosses. Comparing with >
    // on both ends counts a shared vertex once and skips horizontal edges, so the division never
    // meets zero.
    if ((v[i].y > py) != (v[j].y > py) && px < (v[j].x - v[i].x) * (py - v[i].y) / (v[j].y - v[i].y) + v[i].x)
      inside = !inside;
  }
  const float dist = std::sqrt(d);
  return inside ? -dist : dist;
}

float polyline_distance(const std::vector<Point>& v, float px, float py, float w) {
  float d = 1e30f;
  for (std::size_t i = 1; i < v.size(); ++i)
    d = std::min(d, sdf::segment(px, py, v[i - 1].x, v[i - 1].y, v[i].x, v[i].y, w));
  return d;
}

Box bounds_of(const std::vector<Point>& v, float margin) {
  Box b{1e30f, 1e30f, -1e30f, -1e30f};
  for (const Point& p : v) {
    b.x0 = std::min(b.x0, p.x);
    b.y0 = std::min(b.y0, p.y);
    b.x1 = std::max(b.x1, p.x);
    b.y1 = std::max(b.y1, p.y);
  }
  return {b.x0 - margin, b.y0 - margin, b.x1 + margin, b.y1 + margin};
}

void fill_circle(Canvas& c, float cx, float cy, float r, Rgba color) {
  c.fill({cx - r, cy - r, cx + r, cy + r}, [=](float x, float y) { return sdf::circle(x, y, cx, cy, r); }, color);
}

void stroke_circle(Canvas& c, float cx, float cy, float r, float width, Rgba color) {
  const float e = r + width;
  c.fill({cx - e, cy - e, cx + e, cy + e}, [=](float x, float y) { return sdf::ring(x, y, cx, cy, r, width / 2); }, color);
}

void fill_ellipse(Canvas& c, float cx, float cy, float rx, float ry, Rgba color) {
  c.fill({cx - rx, cy - ry, cx + rx, cy + ry}, [=](float x, float y) { return sdf::ellipse(x, y, cx, cy, rx, ry); }, color);
}

void fill_box(Canvas& c, float cx, float cy, float hx, float hy, float radius, Rgba color, float angle) {
  // Half the diagonal, so the bounds hold the box at any angle.
  const float e = det_hypot(hx, hy);
  c.fill({cx - e, cy - e, cx + e, cy + e},
         [=](float x, float y) { return sdf::rounded_box(x, y, cx, cy, hx, hy, radius, angle); }, color);
}

void stroke_box(Canvas& c, float cx, float cy, float hx, float hy, float radius, float width, Rgba color) {
  const float e = det_hypot(hx, hy) + width;
  c.fill({cx - e, cy - e, cx + e, cy + e},
         [=](float x, float y) { return std::fabs(sdf::rounded_box(x, y, cx, cy, hx, hy, radius)) - width / 2; },
         color);
}

void line(Canvas& c, float ax, float ay, float bx, float by, float width, Rgba color) {
  const float w = width / 2;
  c.fill({std::min(ax, bx) - w, std::min(ay, by) - w, std::max(ax, bx) + w, std::max(ay, by) + w},
         [=](float x, float y) { return sdf::segment(x, y, ax, ay, bx, by, w); }, color);
}

void fill_polygon(Canvas& c, const std::vector<Point>& points, Rgba color) {
  c.fill(bounds_of(points), [&](float x, float y) { return polygon_distance(points, x, y); }, color);
}

void stroke_polyline(Canvas& c, const std::vector<Point>& points, float width, Rgba color) {
  c.fill(bounds_of(points, width), [&](float x, float y) { return polyline_distance(points, x, y, width / 2); },
         color);
}

std::vector<Point> quad_curve(Point a, Point k, Point b, int steps) {
  std::vector<Point> out;
  // Both ends are included, so 24 steps give 25 points; steps must be above zero.
  for (int i = 0; i <= steps; ++i) {
    const float t = static_cast<float>(i) / steps, u = 1 - t;
    out.push_back({u * u * a.x + 2 * u * t * k.x + t * t * b.x, u * u * a.y + 2 * u * t * k.y + t * t * b.y});
  }
  return out;
}

std::vector<Point> cubic_curve(Point a, Point c1, Point c2, Point b, int steps) {
  std::vector<Point> out;
  for (int i = 0; i <= steps; ++i) {
    const float t = static_cast<float>(i) / steps, u = 1 - t;
    const float w0 = u * u * u, w1 = 3 * u * u * t, w2 = 3 * u * t * t, w3 = t * t * t;
    out.push_back({w0 * a.x + w1 * c1.x + w2 * c2.x + w3 * b.x, w0 * a.y + w1 * c1.y + w2 * c2.y + w3 * b.y});
  }
  return out;
}

std::vector<Point> star_points(float cx, float cy, int points, float outer, float inner, float turn) {
  std::vector<Point> out;
  for (int i = 0; i < points * 2; ++i) {
    // Subtracting PI / 2 puts the first tip straight up, as y grows downwards. Five tips make ten
    // vertices 36 degrees apart, the even ones on the outer radius.
    const float angle = turn - PI / 2 + PI * i / points;
    const float r = i % 2 == 0 ? outer : inner;
    out.push_back({cx + r * det_cos(angle), cy + r * det_sin(angle)});
  }
  return out;
}

void vertical_gradient(Canvas& c, Rgba top, Rgba bottom) {
  for (int y = 0; y < c.height(); ++y) {
    // The last row gets t = 1, and max keeps a one-row canvas from dividing by zero.
    const Rgba row = mix(top, bottom, static_cast<float>(y) / std::max(1, c.height() - 1));
    for (int x = 0; x < c.width(); ++x) c.set(x, y, row);
  }
}

}  // namespace vaq::content
