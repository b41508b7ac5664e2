// Motifs of the forest set.

#include <cmath>

#include "content/art/pen.h"
#include "content/det_math.h"

namespace vaq::content {

namespace {

constexpr float PI = 3.14159265358979f;

void tree(Pen& p) {
  p.polygon({{-40, 220}, {40, 220}, {30, 20}, {-30, 20}}, p.accent2);
  p.circle(-90, -40, 95, p.accent);
  p.circle(90, -50, 100, p.accent);
  p.circle(0, -140, 110, p.accent);
  // The crown's circles overlap, and each one painted its edge across those before it. Filling all
  // three again, once they are all down, covers the edges inside the crown and makes it one mass.
  fill_circle(p.canvas, p.x(0), p.y(-140), 110, p.accent);
  fill_circle(p.canvas, p.x(-90), p.y(-40), 95, p.accent);
  fill_circle(p.canvas, p.x(90), p.y(-50), 100, p.accent);
  p.ellipse(0, 90, 18, 28, p.ink);
  p.stroke({{-240, 225}, {240, 225}}, 10, p.paper);
}

void mushroom(Pen& p) {
  p.box(0, 110, 55, 110, 30, p.paper);
  std::vector<Point> cap;
  for (int i = 0; i <= 24; ++i) {
    // The half circle above the stalk: from (-200, 20) over (0, -150) to (200, 20). The outline
    // closes straight across the bottom.
    const float a = PI + PI * i / 24;
    cap.push_back({200 * det_cos(a), 20 + 170 * det_sin(a)});
  }
  p.polygon(cap, p.accent);
  for (const Point& q : std::vector<Point>{{-100, -40}, {10, -100}, {110, -30}, {-30, -10}})
    p.dot(q.x, q.y, 22, with_alpha(p.light, 0.95f));
  // Drawn last, so the faint glow tints the mushroom as well as the space around it.
  fill_circle(p.canvas, p.x(0), p.y(-40), 250, with_alpha(p.light, 0.08f));
}

void owl(Pen& p) {
  p.ellipse(0, 30, 150, 190, p.accent2);
  p.polygon({{-130, -110}, {-100, -220}, {-40, -140}}, p.accent2);
  p.polygon({{130, -110}, {100, -220}, {40, -140}}, p.accent2);
  p.ellipse(0, 100, 90, 100, with_alpha(p.paper, 0.9f));
  // The eyes are stacked from large to small, radius 52, 26 and 12; another order would hide the
  // smaller discs.
  p.circle(-60, -60, 52, p.paper);
  p.circle(60, -60, 52, p.paper);
  p.dot(-60, -60, 26, p.light);
  p.dot(60, -60, 26, p.light);
  p.dot(-60, -60, 12, p.ink);
  p.dot(60, -60, 12, p.ink);
  p.polygon({{-18, -10}, {18, -10}, {0, 30}}, p.light);
  // Three chest feathers, each 40 wide and starting where the one before ends, from x = -60 to 60.
  for (int i = 0; i < 3; ++i) p.ink_stroke(quad_curve({-40.0f + i * 40 - 20, 80}, {-40.0f + i * 40, 100}, {-40.0f + i * 40 + 20, 80}), 5);
  // The branch comes after the body, whose lower end at y = 220 it overlaps.
  p.stroke({{-220, 225}, {220, 225}}, 18, p.accent);
}

void leaf(Pen& p) {
  std::vector<Point> outline;
  // Two sine arcs from tip to tip, out along the top and back along the bottom. Heights of 150 and
  // 110 make the leaf slightly lopsided.
  for (int i = 0; i <= 30; ++i) {
    const float t = i / 30.0f;
    outline.push_back({-180 + 360 * t, -150 * det_sin(t * PI)});
  }
  for (int i = 30; i >= 0; --i) {
    const float t = i / 30.0f;
    outline.push_back({-180 + 360 * t, 110 * det_sin(t * PI)});
  }
  // The leaf is built lying flat and then turned by -0.6 radians, which lifts its right tip from
  // (180, 0) to about (149, -102).
  for (Point& q : outline) {
    const float a = -0.6f, x = q.x, y = q.y;
    q = {x * det_cos(a) - y * det_sin(a), x * det_sin(a) + y * det_cos(a)};
  }
  p.polygon(outline, p.accent);
  const float a = -0.6f;
  // The same turn for the veins. Its angle has to equal the one used for the outline, or the veins
  // would slide off the leaf.
  auto rot = [a](float x, float y) { return Point{x * det_cos(a) - y * det_sin(a), x * det_sin(a) + y * det_cos(a)}; };
  // Starts 50 beyond the left tip, and that extra length is the stalk.
  p.ink_stroke({rot(-230, 0), rot(180, 0)}, 8);
  for (int i = -3; i <= 3; ++i) {
    const float x = i * 45.0f;
    // Side veins rise less the further they are from the middle: 70 at i = 0, but 40 at i = 3 or
    // -3. Those below shrink from 55 to 31 in the same way.
    p.ink_stroke({rot(x, 0), rot(x + 50, -70 + std::abs(i) * 10.0f)}, 4);
    p.ink_stroke({rot(x, 0), rot(x + 50, 55 - std::abs(i) * 8.0f)}, 4);
  }
}

void firefly(Pen& p) {
  for (int i = 0; i < 9; ++i) {
    // The three draws happen in the order x, y, radius for each spark. Reordering them, or adding
    // one, changes the picture that a seed gives.
    const float x = p.rng.uniform(-220, 220), y = p.rng.uniform(-220, 200), r = p.rng.uniform(8, 16);
    fill_circle(p.canvas, p.x(x), p.y(y), r * 3, with_alpha(p.light, 0.18f));
    fill_circle(p.canvas, p.x(x), p.y(y), r, p.light);
  }
  p.ellipse(0, 20, 50, 80, p.accent2);
  // The glow lies over the body but under the lamp, head and wings, which are drawn after it and
  // keep their full colour.
  fill_circle(p.canvas, p.x(0), p.y(80), 140, with_alpha(p.light, 0.25f));
  p.ellipse(0, 70, 40, 45, p.light);
  p.circle(0, -75, 35, p.accent2);
  p.ellipse(-70, -10, 60, 28, with_alpha(p.paper, 0.7f));
  p.ellipse(70, -10, 60, 28, with_alpha(p.paper, 0.7f));
  p.ink_stroke(quad_curve({-10, -105}, {-30, -160}, {-60, -170}), 5);
  p.ink_stroke(quad_curve({10, -105}, {30, -160}, {60, -170}), 5);
}

void house(Pen& p) {
  p.box(0, 80, 160, 130, 6, p.accent2);
  // The eaves reach y = -40 while the walls start at -50, so the roof covers the top edge of the
  // walls.
  p.polygon({{-200, -40}, {0, -210}, {200, -40}}, p.accent);
  p.box(110, -150, 22, 45, 4, p.accent2);
  p.box(-70, 60, 45, 45, 6, p.light);
  // The window bars span exactly the 45 half-size of the pane around (-70, 60); move them
  // together.
  p.ink_line(-70, 15, -70, 105, 5);
  p.ink_line(-115, 60, -25, 60, 5);
  p.box(70, 130, 40, 80, 6, p.paper);
  // Puffs drift up and to the right, growing from 14 to 24 while their alpha falls from 0.6 to
  // 0.3.
  for (int i = 0; i < 3; ++i) p.dot(120 + i * 25.0f, -210 - i * 30.0f, 14 + i * 5.0f, with_alpha(p.paper, 0.6f - i * 0.15f));
}

void fire(Pen& p) {
  p.stroke({{-150, 200}, {150, 150}}, 30, p.accent2);
  p.stroke({{-150, 150}, {150, 200}}, 30, p.accent2);
  std::vector<Point> outer, inner;
  for (int i = 0; i <= 40; ++i) {
    const float t = i / 40.0f, a = PI * 2 * t;
    // The sine of 5a gives the flame five bulges around its edge. The lowest point is (0, 80) at a
    // = 0. The tip is at a = PI, where r is 130 and y comes to -128. The last step returns to the
    // first point and closes the outline.
    const float r = 130 + 25 * det_sin(a * 5);
    outer.push_back({r * det_sin(a) * 0.9f, 60 - r * (1 - det_cos(a)) * 0.8f + 20});
  }
  for (int i = 0; i <= 30; ++i) {
    const float a = PI * 2 * i / 30;
    inner.push_back({60 * det_sin(a), 100 - 70 * (1 - det_cos(a)) * 0.9f});
  }
  p.polygon(outer, p.accent);
  p.flat_polygon(inner, p.light);
  for (int i = 0; i < 5; ++i) p.dot(p.rng.uniform(-150, 150), p.rng.uniform(-240, -140), 6, p.light);
}

void fox(Pen& p) {
  p.polygon({{-170, -60}, {-130, -230}, {-50, -110}}, p.accent);
  p.polygon({{170, -60}, {130, -230}, {50, -110}}, p.accent);
  // The head is drawn after the ears and covers their lower outer corners.
  p.polygon({{-190, -80}, {190, -80}, {120, 60}, {0, 190}, {-120, 60}}, p.accent);
  // The two cheek patches are mirror images that meet at (0, 180), a point the nose then covers.
  p.flat_polygon({{-150, -10}, {-20, 60}, {0, 180}, {-100, 70}}, p.paper);
  p.flat_polygon({{150, -10}, {20, 60}, {0, 180}, {100, 70}}, p.paper);
  p.dot(0, 175, 22, p.ink);
  p.ink_stroke(quad_curve({-100, -10}, {-70, -40}, {-40, -10}), 8);
  p.ink_stroke(quad_curve({100, -10}, {70, -40}, {40, -10}), 8);
  // The dark insides of the ears have to follow the ears, or the accent fill would hide them.
  p.flat_polygon({{-140, -100}, {-128, -190}, {-85, -115}}, p.ink);
  p.flat_polygon({{140, -100}, {128, -190}, {85, -115}}, p.ink);
}

void stone(Pen& p) {
  std::vector<Point> rock = {{-210, 170}, {-190, 20}, {-120, -90}, {10, -120}, {150, -70}, {210, 60}, {200, 170}};
  p.polygon(rock, p.accent2);
  std::vector<Point> moss;
  for (int i = 0; i <= 24; ++i) {
    const float t = i / 24.0f;
    // The upper edge is an arch 60 high with a ripple of 12 on it, a little under five waves
    // across the stone. The two corners at y = 10 then close the patch along a straight lower
    // edge.
    moss.push_back({-190 + 390 * t, -70 - 60 * det_sin(t * PI) + 12 * det_sin(t * 30)});
  }
  moss.push_back({200, 10});
  moss.push_back({-190, 10});
  p.flat_polygon(moss, p.accent);
  for (int i = 0; i < 6; ++i) p.dot(p.rng.uniform(-150, 150), p.rng.uniform(40, 150), 8, with_alpha(p.ink, 0.5f));
  p.stroke({{-250, 180}, {250, 180}}, 10, p.paper);
}

void flower(Pen& p) {
  p.stroke(quad_curve({0, 230}, {-30, 120}, {0, 0}), 12, p.accent2);
  p.polygon({{-10, 140}, {-120, 90}, {-60, 170}}, p.accent2);
  for (int i = 0; i < 6; ++i) {
    const float a = 2 * PI * i / 6;
    p.ellipse(0 + 85 * det_cos(a), -70 + 85 * det_sin(a), 55, 55, p.accent);
  }
  // A second pass after all the petals are down. Neighbouring centres are 85 apart and the radius
  // is 55, so petals overlap by 25, and the plain fills remove the edges drawn across one another.
  for (int i = 0; i < 6; ++i) {
    const float a = 2 * PI * i / 6;
    fill_circle(p.canvas, p.x(85 * det_cos(a)), p.y(-70 + 85 * det_sin(a)), 55, p.accent);
  }
  // Petals begin 30 from the middle, so a radius of 48 covers their inner ends.
  p.circle(0, -70, 48, p.light);
}

void stream(Pen& p) {
  std::vector<Point> bank = {{-240, -230}, {-100, -230}};
  p.polygon({{-240, 230}, {-240, -180}, {-60, -230}, {60, -230}, {-20, -60}, {120, 60}, {60, 230}}, p.accent);
  for (int i = 0; i < 5; ++i) {
    const float y = -180 + i * 90.0f;
    // The three x steps of 20, 25 and 30 move each ripple to the right and lengthen it, from 130
    // for the first to 170 for the last.
    p.ink_stroke(quad_curve({-150.0f + i * 20, y}, {-80.0f + i * 25, y - 30}, {-20.0f + i * 30, y}), 5);
  }
  p.circle(150, -150, 46, p.light);
  p.circle(-170, 150, 40, p.accent2);
  p.circle(190, 160, 30, p.accent2);
}

void acorn(Pen& p) {
  p.ellipse(0, 60, 120, 150, p.accent2);
  std::vector<Point> cup;
  // The cup is the upper half of an ellipse, extended 10 downward by the two corners below. It is
  // drawn after the nut to hide the nut's top, which reaches y = -90.
  for (int i = 0; i <= 20; ++i) {
    const float a = PI + PI * i / 20;
    cup.push_back({150 * det_cos(a), -20 + 100 * det_sin(a)});
  }
  cup.push_back({150, -10});
  cup.push_back({-150, -10});
  p.polygon(cup, p.accent);
  // Each slanted line ends at the x where the next one starts, so the row runs unbroken from -125
  // to 125.
  for (int i = -2; i <= 2; ++i) p.ink_line(i * 50.0f - 25, -70, i * 50.0f + 25, -30, 5);
  p.stroke(quad_curve({0, -120}, {10, -190}, {60, -210}), 16, p.accent);
  p.dot(-40, 40, 18, with_alpha(p.paper, 0.6f));
}

}  // namespace

// The drawing functions are local to this file, so this table is the way to reach them. A name
// that is already in `out` is overwritten.
void add_forest_motifs(std::map<std::string, Motif>& out) {
  out["tree"] = tree;
  out["mushroom"] = mushroom;
  out["owl"] = owl;
  out["leaf"] = leaf;
  out["firefly"] = firefly;
  out["house"] = house;
  out["fire"] = fire;
  out["fox"] = fox;
  out["stone"] = stone;
  out["flower"] = flower;
  out["stream"] = stream;
  out["acorn"] = acorn;
}

}  // namespace vaq::content
