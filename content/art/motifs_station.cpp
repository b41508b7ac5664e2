// Motifs of the station set and of the item cards.

#include <cmath>

#include "content/art/pen.h"
#include "content/det_math.h"

namespace vaq::content {

namespace {

// Draws each motif as layers of shapes around a centre at (0, 0), with y growing downwards, and
// enters it by name in the map that motifs() builds. Painting runs back to front, so the order of
// calls decides which part hides which. Pen methods take offsets from the centre, while
// fill_circle, fill_box and stroke_circle work on the canvas and need p.x() and p.y(). gear,
// spring and engine share gear_shape, and sparkle places its dots with ring_points.
constexpr float PI = 3.14159265358979f;

// Spreads n points evenly from the angle turn, without repeating the first at the end; n = 0 gives
// an empty list. 2 * PI * i is already a float when divided by n, so no integer division occurs.
std::vector<Point> ring_points(float r, int n, float turn = 0) {
  std::vector<Point> out;
  for (int i = 0; i < n; ++i) {
    const float a = turn + 2 * PI * i / n;
    out.push_back({r * det_cos(a), r * det_sin(a)});
  }
  return out;
}

void clock(Pen& p) {
  p.circle(0, 0, 190, p.paper);
  stroke_circle(p.canvas, p.x(0), p.y(0), 165, 6, p.accent);
  for (int i = 0; i < 12; ++i) {
    const float a = 2 * PI * i / 12;
    const float r0 = i % 3 == 0 ? 125 : 140;
    p.ink_line(r0 * det_cos(a), r0 * det_sin(a), 155 * det_cos(a), 155 * det_sin(a), i % 3 == 0 ? 12 : 6);
  }
  // Six seven: the hour hand just past six, the minute hand on seven minutes.
  const float hour = PI / 2 + 0.06f, minute = -PI / 2 + 2 * PI * 7 / 60;
  // Angle 0 points right and PI / 2 down, towards six. The extra 0.06 rad is about the 3.5 degrees
  // an hour hand gains in seven minutes; the minute hand turns 42 degrees from the top.
  p.ink_line(0, 0, 80 * det_cos(hour), 80 * det_sin(hour), 16);
  p.ink_line(0, 0, 130 * det_cos(minute), 130 * det_sin(minute), 10);
  p.circle(0, 0, 14, p.accent);
  p.box(0, -215, 30, 18, 8, p.accent2);
}

void train(Pen& p) {
  p.box(-20, 10, 180, 95, 30, p.accent);
  p.box(-120, -120, 28, 45, 8, p.accent2);
  p.box(150, -40, 45, 60, 16, p.accent2);
  for (int i = 0; i < 3; ++i) p.box(-120 + i * 80, -10, 26, 30, 8, p.light);
  p.box(-20, 95, 200, 14, 6, p.ink);
  for (int i = 0; i < 4; ++i) p.circle(-150 + i * 95, 130, 34, p.paper);
  p.ink_line(-240, 175, 240, 175, 10);
  p.dot(-120, -190, 24, with_alpha(p.paper, 0.8f));
  p.dot(-80, -225, 32, with_alpha(p.paper, 0.6f));
  p.dot(-20, -250, 40, with_alpha(p.paper, 0.4f));
}

void ticket(Pen& p) {
  p.box(0, 0, 200, 115, 18, p.paper, -0.12f);
  fill_box(p.canvas, p.x(0), p.y(0), 170, 88, 10, with_alpha(p.accent, 0.35f), -0.12f);
  for (int i = -3; i <= 3; ++i) {
    // The boxes turn through their angle argument, but dots and lines have none, so ticket
    // coordinates (lx, ly) are rotated by hand. All the -0.12 values must change together or the
    // print leaves the paper.
    const float c = det_cos(-0.12f), s = det_sin(-0.12f);
    const float lx = 95, ly = i * 25.0f;
    p.dot(lx * c - ly * s, lx * s + ly * c, 6, p.ink);
  }
  const float c = det_cos(-0.12f), s = det_sin(-0.12f);
  for (int row = 0; row < 3; ++row) {
    const float ly = -45 + row * 40.0f;
    p.ink_line(-150 * c - ly * s, -150 * s + ly * c, (row == 1 ? 10 : 50) * c - ly * s,
               (row == 1 ? 10 : 50) * s + ly * c, 10);
  }
  p.circle(140 * c - 0 * s, 140 * s, 28, p.accent2);
}

void lantern(Pen& p) {
  p.box(0, 40, 22, 210, 8, p.ink);
  p.box(0, -120, 95, 120, 30, p.accent2);
  p.circle(0, -175, 42, p.light);
  p.circle(0, -70, 42, p.accent);
  fill_circle(p.canvas, p.x(0), p.y(-70), 80, with_alpha(p.accent, 0.25f));
  p.box(0, -250, 60, 14, 6, p.ink);
  p.box(0, 240, 70, 16, 6, p.ink);
}

void bell(Pen& p) {
  std::vector<Point> body = {{-40, -150}, {40, -150}, {90, -40}, {110, 80}, {160, 120}, {-160, 120}, {-110, 80}, {-90, -40}};
  p.polygon(body, p.accent);
  p.box(0, -170, 30, 26, 12, p.ink);
  p.circle(0, 150, 30, p.accent2);
  p.ink_line(-60, 60, 60, 60, 8);
  p.stroke({{-190, -60}, {-215, 0}, {-190, 60}}, 6, p.paper);
  p.stroke({{190, -60}, {215, 0}, {190, 60}}, 6, p.paper);
}

void umbrella(Pen& p) {
  std::vector<Point> canopy;
  for (int i = 0; i <= 24; ++i) {
    // Sine is negative between PI and 2 PI, so the dome runs from (-200, -20) over (0, -190) to
    // (200, -20).
    const float a = PI + PI * i / 24;
    canopy.push_back({200 * det_cos(a), -20 + 170 * det_sin(a)});
  }
  // The hem returns from right to left, which keeps the outline from crossing itself: i = 4 adds
  // (160, 10) and (120, -20). The ribs below end at the hem's upper points because they use the
  // same -200 + i * 80.
  for (int i = 4; i >= 0; --i) {
    const float x0 = -200 + i * 80.0f;
    canopy.push_back({x0 + 40, 10});
    canopy.push_back({x0, -20});
  }
  p.polygon(canopy, p.accent);
  for (int i = 1; i < 5; ++i) p.ink_line(0, -190, -200 + i * 80.0f, -20, 5);
  p.ink_line(0, -190, 0, 170, 12);
  p.ink_stroke(quad_curve({0, 170}, {0, 220}, {-50, 215}), 12);
  p.dot(120, 120, 10, with_alpha(p.light, 0.9f));
  p.dot(160, 60, 8, with_alpha(p.light, 0.9f));
}

void cup(Pen& p) {
  p.ellipse(0, 150, 200, 35, p.paper);
  p.polygon({{-150, -40}, {150, -40}, {120, 120}, {-120, 120}}, p.accent);
  // Pen::circle would fill the hole of the handle, so a wide ink ring under a narrower coloured
  // one makes the border.
  stroke_circle(p.canvas, p.x(175), p.y(30), 45, 22, p.ink);
  stroke_circle(p.canvas, p.x(175), p.y(30), 45, 10, p.accent);
  p.ellipse(0, -40, 150, 26, p.accent2);
  for (int i = -1; i <= 1; ++i)
    p.ink_stroke(cubic_curve({i * 60.0f, -90}, {i * 60.0f + 35, -140}, {i * 60.0f - 35, -170}, {i * 60.0f, -220}), 8);
}

void bird(Pen& p) {
  p.ellipse(0, 20, 150, 105, p.accent);
  p.circle(110, -70, 70, p.accent);
  p.polygon({{170, -85}, {240, -60}, {170, -45}}, p.light);
  p.dot(125, -85, 13, p.ink);
  p.polygon({{-40, 0}, {60, 30}, {-20, 90}, {-120, 50}}, p.accent2);
  p.polygon({{-140, 20}, {-250, -30}, {-230, 60}}, p.accent2);
  p.ink_line(-20, 120, -30, 190, 8);
  p.ink_line(40, 120, 40, 190, 8);
  p.ink_line(-200, 195, 200, 195, 10);
}

void bridge(Pen& p) {
  std::vector<Point> arch;
  for (int i = 0; i <= 20; ++i) {
    const float a = PI + PI * i / 20;
    arch.push_back({220 * det_cos(a), 60 + 150 * det_sin(a)});
  }
  p.stroke(arch, 22, p.accent);
  p.box(0, 80, 250, 18, 4, p.accent2);
  for (int i = -4; i <= 4; ++i) {
    const float x = i * 50.0f;
    // Solves the arch's ellipse, centred at y = 60 with radii 220 and 150, for the top of each
    // hanger: x = 0 gives -90, x = 200 about -2.5. max keeps the root's argument from going
    // negative should x pass 220.
    const float top = 60 - 150 * std::sqrt(std::max(0.0f, 1 - (x / 220) * (x / 220)));
    p.ink_line(x, top, x, 70, 8);
  }
  p.box(-200, 170, 22, 90, 4, p.paper);
  p.box(200, 170, 22, 90, 4, p.paper);
  p.stroke({{-250, 210}, {-120, 200}, {0, 215}, {120, 200}, {250, 210}}, 10, p.light);
}

void hourglass(Pen& p) {
  p.box(0, -200, 150, 20, 8, p.accent2);
  p.box(0, 200, 150, 20, 8, p.accent2);
  p.polygon({{-115, -180}, {115, -180}, {20, 0}, {115, 180}, {-115, 180}, {-20, 0}}, with_alpha(p.paper, 0.9f));
  p.flat_polygon({{-60, -80}, {60, -80}, {8, 0}, {-8, 0}}, p.accent);
  p.flat_polygon({{0, 80}, {100, 170}, {-100, 170}}, p.accent);
  p.ink_line(0, 0, 0, 150, 4);
  p.ink_line(-130, -180, -130, 180, 10);
  p.ink_line(130, -180, 130, 180, 10);
}

void compass(Pen& p) {
  p.circle(0, 0, 185, p.accent2);
  p.circle(0, 0, 150, p.paper);
  for (int i = 0; i < 16; ++i) {
    const float a = 2 * PI * i / 16;
    p.ink_line(128 * det_cos(a), 128 * det_sin(a), 145 * det_cos(a), 145 * det_sin(a), i % 4 == 0 ? 10 : 4);
  }
  const float t = -0.5f;
  // (sin t, -cos t) points up at t = 0 and leans left here, to about (-58, -105); (cos t, sin t)
  // is perpendicular and gives the 22 on either side. The second half negates the tip and shares
  // the base.
  p.polygon({{120 * det_sin(t), -120 * det_cos(t)}, {22 * det_cos(t), 22 * det_sin(t)},
             {-22 * det_cos(t), -22 * det_sin(t)}}, p.accent);
  p.polygon({{-120 * det_sin(t), 120 * det_cos(t)}, {22 * det_cos(t), 22 * det_sin(t)},
             {-22 * det_cos(t), -22 * det_sin(t)}}, p.light);
  p.circle(0, 0, 14, p.ink);
  p.circle(0, -205, 24, p.accent2);
}

void key(Pen& p) {
  p.circle(-120, -70, 95, p.accent);
  p.circle(-120, -70, 38, p.ink);
  fill_circle(p.canvas, p.x(-120), p.y(-70), 30, p.accent2);
  std::vector<Point> shaft = {{-50, -20}, {200, 150}};
  p.stroke(shaft, 36, p.accent);
  p.box(150, 165, 16, 40, 4, p.accent, -0.6f);
  p.box(100, 130, 16, 36, 4, p.accent, -0.6f);
  p.dot(-150, -100, 14, with_alpha(p.light, 0.8f));
}

void sun(Pen& p) {
  for (int i = 0; i < 16; ++i) {
    const float a = 2 * PI * i / 16;
    const float r1 = i % 2 == 0 ? 235 : 200;
    // The ray bases lie at radius 130, so the disc of 135 painted afterwards hides them.
    p.polygon({{130 * det_cos(a - 0.12f), 130 * det_sin(a - 0.12f)}, {r1 * det_cos(a), r1 * det_sin(a)},
               {130 * det_cos(a + 0.12f), 130 * det_sin(a + 0.12f)}}, i % 2 == 0 ? p.accent : p.accent2);
  }
  p.circle(0, 0, 135, p.light);
  fill_circle(p.canvas, p.x(0), p.y(0), 100, with_alpha(p.accent, 0.35f));
  p.stroke({{-250, 150}, {250, 150}}, 14, p.paper);
  p.stroke({{-180, 200}, {180, 200}}, 10, p.paper);
}

// Builds the outline by rising angle, four points per tooth: root, tip, tip, root. The half-width
// w at the tip is 0.55 of half a pitch and 1.4 w at the root is 0.77 of it; from 1 upwards
// neighbouring teeth would overlap. With 10 teeth, half a pitch is 0.314, w 0.173 and the root
// 0.242. Teeth rise 34 whatever r is, so the gear reaches r + 34 plus the ink border.
void gear_shape(Pen& p, float cx, float cy, float r, int teeth, Rgba color, float turn) {
  std::vector<Point> outline;
  for (int i = 0; i < teeth; ++i) {
    const float a = turn + 2 * PI * i / teeth, w = PI / teeth * 0.55f;
    outline.push_back({cx + r * det_cos(a - w * 1.4f), cy + r * det_sin(a - w * 1.4f)});
    outline.push_back({cx + (r + 34) * det_cos(a - w), cy + (r + 34) * det_sin(a - w)});
    outline.push_back({cx + (r + 34) * det_cos(a + w), cy + (r + 34) * det_sin(a + w)});
    outline.push_back({cx + r * det_cos(a + w * 1.4f), cy + r * det_sin(a + w * 1.4f)});
  }
  p.polygon(outline, color);
  p.circle(cx, cy, r * 0.35f, p.ink);
}

void gear(Pen& p) { gear_shape(p, 0, 0, 140, 10, p.accent, 0.1f); }

void spring(Pen& p) {
  gear_shape(p, -90, 60, 85, 8, p.accent2, 0.3f);
  std::vector<Point> coil;
  for (int i = 0; i <= 120; ++i) {
    const float t = i / 120.0f * 4 * PI;
    // The radius grows by 22 per turn, from 20 to 64 over two turns. Colour 14 wide leaves 8
    // between turns, which the ink borders fill; Pen::stroke lays the ink of the whole path first,
    // so it doesn't cut into the colour.
    const float r = 20 + 22 * t / (2 * PI);
    coil.push_back({90 + r * det_cos(t), -70 + r * det_sin(t)});
  }
  p.stroke(coil, 14, p.accent);
  p.box(160, 150, 18, 60, 8, p.light, 0.5f);
}

void engine(Pen& p) {
  gear_shape(p, -80, -60, 100, 10, p.accent, 0.0f);
  gear_shape(p, 110, 90, 70, 8, p.accent2, 0.2f);
  p.box(0, 190, 230, 22, 8, p.light);
  for (int i = 0; i < 3; ++i) p.dot(170 - i * 30.0f, -170 - i * 25.0f, 18 + i * 6.0f, with_alpha(p.paper, 0.7f - i * 0.2f));
}

void sparkle(Pen& p) {
  p.polygon(star_points(0, 0, 4, 190, 40), p.light);
  p.polygon(star_points(-140, -140, 4, 60, 14), p.accent);
  p.polygon(star_points(150, 120, 4, 70, 16), p.accent2);
  p.polygon(star_points(140, -150, 4, 40, 10), p.paper);
  for (const Point& q : ring_points(230, 9, 0.3f)) p.dot(q.x, q.y, 7, with_alpha(p.paper, 0.8f));
}

}  // namespace

// Assigning through [] replaces an entry of the same name. presentation.cpp asks for several of
// these motifs by string, such as "train" and "ticket", so the compiler won't notice a renamed
// key.
void add_station_motifs(std::map<std::string, Motif>& out) {
  out["clock"] = clock;
  out["train"] = train;
  out["ticket"] = ticket;
  out["lantern"] = lantern;
  out["bell"] = bell;
  out["umbrella"] = umbrella;
  out["cup"] = cup;
  out["bird"] = bird;
  out["bridge"] = bridge;
  out["hourglass"] = hourglass;
  out["compass"] = compass;
  out["key"] = key;
  out["sun"] = sun;
  out["gear"] = gear;
  out["spring"] = spring;
  out["engine"] = engine;
  out["sparkle"] = sparkle;
}

}  // namespace vaq::content
