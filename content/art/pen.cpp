/*
 * Turns motif coordinates into canvas coordinates and paints the shapes. Outlined shapes are
 * painted twice, first enlarged in ink and then at their own size in colour, so the border lies
 * outside the given size. motifs() gathers the sets into one registry.
 */
#include "content/art/pen.h"

namespace vaq::content {

// Works on its own copy of the points; callers move theirs in and must not read them afterwards.
std::vector<Point> Pen::absolute(std::vector<Point> points) const {
  for (Point& p : points) {
    p.x += cx;
    p.y += cy;
  }
  return points;
}

void Pen::circle(float dx, float dy, float r, Rgba color) {
  fill_circle(canvas, x(dx), y(dy), r + outline, ink);
  fill_circle(canvas, x(dx), y(dy), r, color);
}

void Pen::ellipse(float dx, float dy, float rx, float ry, Rgba color) {
  fill_ellipse(canvas, x(dx), y(dy), rx + outline, ry + outline, ink);
  fill_ellipse(canvas, x(dx), y(dy), rx, ry, color);
}

void Pen::box(float dx, float dy, float hx, float hy, float radius, Rgba color, float angle) {
  // The corner radius grows with the box, which keeps the border equally wide around the corners.
  fill_box(canvas, x(dx), y(dy), hx + outline, hy + outline, radius + outline, ink, angle);
  fill_box(canvas, x(dx), y(dy), hx, hy, radius, color, angle);
}

void Pen::polygon(std::vector<Point> points, Rgba color) {
  const std::vector<Point> abs = absolute(std::move(points));
  const float w = outline;
  // Subtracting w from the distance moves the edge outwards by w; the bounds take the same w to
  // make room for it.
  canvas.fill(bounds_of(abs, w), [&](float px, float py) { return polygon_distance(abs, px, py) - w; }, ink);
  fill_polygon(canvas, abs, color);
}

void Pen::stroke(std::vector<Point> points, float width, Rgba color) {
  const std::vector<Point> abs = absolute(std::move(points));
  // Twice the outline, one for each side: width 16 gives ink 30 wide.
  stroke_polyline(canvas, abs, width + outline * 2, ink);
  stroke_polyline(canvas, abs, width, color);
}

void Pen::ink_line(float ax, float ay, float bx, float by, float width) {
  line(canvas, x(ax), y(ay), x(bx), y(by), width, ink);
}

void Pen::ink_stroke(std::vector<Point> points, float width) {
  stroke_polyline(canvas, absolute(std::move(points)), width, ink);
}

void Pen::dot(float dx, float dy, float r, Rgba color) {
  fill_circle(canvas, x(dx), y(dy), r, color);
}

void Pen::flat_polygon(std::vector<Point> points, Rgba color) {
  fill_polygon(canvas, absolute(std::move(points)), color);
}

const std::map<std::string, Motif>& motifs() {
  // Built once, on the first call, and kept until the program ends, so the returned reference
  // stays valid.
  static const std::map<std::string, Motif> all = [] {
    std::map<std::string, Motif> out;
    add_station_motifs(out);
    add_sea_motifs(out);
    add_forest_motifs(out);
    add_winter_motifs(out);
    add_dream_motifs(out);
    return out;
  }();
  return all;
}

}  // namespace vaq::content
