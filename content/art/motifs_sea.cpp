// Motifs of the seaside set.

#include <cmath>

#include "content/art/pen.h"
#include "content/det_math.h"

namespace vaq::content {

namespace {

constexpr float PI = 3.14159265358979f;

void letter(Pen& p) {
  p.box(0, 0, 210, 140, 14, p.paper, 0.08f);
  // The folds are inked separately from the sheet, so `at` repeats the sheet's tilt of 0.08.
  // Change both together, or the folds miss the corners at 210 and 140.
  const float c = det_cos(0.08f), s = det_sin(0.08f);
  auto at = [&](float x, float y) { return Point{x * c - y * s, x * s + y * c}; };
  p.ink_stroke({at(-210, -140), at(0, 20), at(210, -140)}, 8);
  p.ink_stroke({at(-210, 140), at(-60, -10)}, 6);
  p.ink_stroke({at(210, 140), at(60, -10)}, 6);
  const Point seal = at(0, 20);
  p.circle(seal.x, seal.y, 42, p.accent);
  // fill_polygon works in canvas positions, so the star is built around p.x and p.y here, whereas
  // p.polygon takes points relative to the centre.
  fill_polygon(p.canvas, star_points(p.x(seal.x), p.y(seal.y), 6, 24, 12), p.accent2);
}

void shell(Pen& p) {
  std::vector<Point> fan;
  for (int i = 0; i <= 20; ++i) {
    const float a = PI + PI * i / 20;
    fan.push_back({190 * det_cos(a), 60 + 190 * det_sin(a)});
  }
  fan.push_back({40, 120});
  fan.push_back({-40, 120});
  p.polygon(fan, p.accent2);
  // Leaves out i = 0 and 8, which would lie along the fan's lower corners. The ribs spread from
  // one point at (0, 110) and stop 5 short of the 190 rim.
  for (int i = 1; i < 8; ++i) {
    const float a = PI + PI * i / 8;
    p.ink_line(0, 110, 185 * det_cos(a), 60 + 185 * det_sin(a), 7);
  }
  p.box(0, 140, 60, 28, 12, p.accent2);
  p.dot(120, 170, 12, with_alpha(p.paper, 0.8f));
  p.dot(-140, 150, 8, with_alpha(p.paper, 0.8f));
}

void lighthouse(Pen& p) {
  p.polygon({{-90, 210}, {90, 210}, {55, -120}, {-55, -120}}, p.paper);
  for (int i = 0; i < 3; ++i) {
    const float y0 = 150 - i * 110.0f;
    // The tower's half-width falls from 90 at y = 210 to 55 at y = -120, that is 35 over 330. The
    // first band therefore goes from 83.6 at y = 150 to 78.3 at y = 100, and its sides lie on the
    // tower's edges. Changing the tower's corners means changing these numbers.
    const float w0 = 90 - (210 - y0) * 35 / 330, w1 = 90 - (210 - (y0 - 50)) * 35 / 330;
    p.flat_polygon({{-w0, y0}, {w0, y0}, {w1, y0 - 50}, {-w1, y0 - 50}}, p.accent);
  }
  p.flat_polygon({{-260, -240}, {-60, -180}, {-60, -150}}, with_alpha(p.light, 0.55f));
  p.flat_polygon({{260, -240}, {60, -180}, {60, -150}}, with_alpha(p.light, 0.55f));
  // The lamp room fills the gap from the tower's top at -120 to the roof at -210, and its sides
  // meet the narrow ends of the beams at x = 60 and -60.
  p.box(0, -165, 60, 45, 10, p.light);
  p.polygon({{-75, -210}, {75, -210}, {0, -270}}, p.accent2);
  p.stroke({{-240, 220}, {-120, 205}, {0, 222}, {120, 205}, {240, 220}}, 14, p.accent2);
}

void boat(Pen& p) {
  p.polygon({{-200, 40}, {200, 40}, {130, 140}, {-130, 140}}, p.paper);
  p.polygon({{-10, -230}, {-10, 20}, {-170, 20}}, p.light);
  p.polygon({{10, -190}, {10, 20}, {140, 20}}, p.accent);
  // The mast fills the gap of 20 left between the two sails.
  p.ink_line(0, -240, 0, 40, 10);
  std::vector<Point> wave;
  // One point every 10 units. Dividing by 30 makes a wave about 188 long, so a little over two and
  // a half of them fit.
  for (int x = -250; x <= 250; x += 10) wave.push_back({static_cast<float>(x), 175 + 14 * det_sin(x / 30.0f)});
  p.stroke(wave, 12, p.accent2);
}

void wave(Pen& p) {
  // Rows are painted from back to front, each 90 lower and shifted by one radian so that the
  // crests do not line up. Only the back row gets the extra swell of 70 in the middle. The deepest
  // trough, in the front row, is at y = 180, still above the closing edge at 200.
  for (int row = 0; row < 3; ++row) {
    std::vector<Point> crest = {{-240, 200}};
    for (int i = 0; i <= 40; ++i) {
      const float t = i / 40.0f, x = -240 + 480 * t;
      crest.push_back({x, -60 + row * 90 + 60 * det_sin(t * 2 * PI + row) - (row == 0 ? 70 * det_sin(t * PI) : 0)});
    }
    crest.push_back({240, 200});
    p.polygon(crest, row == 0 ? p.accent : row == 1 ? p.accent2 : p.paper);
  }
  p.circle(150, -190, 40, p.light);
}

void fish(Pen& p) {
  p.polygon({{-130, 0}, {-240, -90}, {-220, 0}, {-240, 90}}, p.accent2);
  // Drawn after the tail to cover where the two join.
  p.ellipse(20, 0, 180, 95, p.light);
  std::vector<Point> scale_arcs;
  for (int i = 0; i < 4; ++i)
    p.ink_stroke(quad_curve({-60.0f + i * 45, -70}, {-20.0f + i * 45, 0}, {-60.0f + i * 45, 70}), 5);
  p.circle(120, -20, 20, p.paper);
  p.dot(124, -20, 10, p.ink);
  p.polygon({{0, -90}, {80, -150}, {90, -80}}, p.accent);
  // Bubbles rise to the right, their radius growing from 10 to 18.
  for (int i = 0; i < 3; ++i) stroke_circle(p.canvas, p.x(200 + i * 20.0f), p.y(-120 - i * 45.0f), 10 + i * 4.0f, 4, p.paper);
}

void bottle(Pen& p) {
  p.box(0, 40, 110, 170, 50, with_alpha(p.light, 0.85f), 0.35f);
  p.box(-75, -160, 34, 60, 10, with_alpha(p.light, 0.85f), 0.35f);
  p.box(-95, -215, 28, 22, 6, p.accent2, 0.35f);
  p.box(10, 50, 55, 90, 6, p.paper, 0.35f);
  for (int i = 0; i < 3; ++i) {
    const float y = 10 + i * 35.0f;
    // Lower lines of writing start further right: at y = 10, 45 and 80 the shift is 3.5, 15.75 and
    // 28.
    line(p.canvas, p.x(-20 + y * 0.35f), p.y(y - 10), p.x(40 + y * 0.35f), p.y(y + 12), 5, p.ink);
  }
  p.dot(40, -60, 14, with_alpha(p.paper, 0.7f));
}

void feather(Pen& p) {
  std::vector<Point> vane;
  // One edge of the vane bows 80 to the right on the way up, the other only 30 to the left on the
  // way back. Both sines are zero at the ends, so the edges meet at the tips (-150, 200) and (150,
  // -200).
  for (int i = 0; i <= 20; ++i) {
    const float t = i / 20.0f;
    vane.push_back({-150 + 300 * t + 80 * det_sin(t * PI), 200 - 400 * t - 0 * t});
  }
  for (int i = 20; i >= 0; --i) {
    const float t = i / 20.0f;
    vane.push_back({-150 + 300 * t - 30 * det_sin(t * PI), 200 - 400 * t + 20 * det_sin(t * PI)});
  }
  p.polygon(vane, p.paper);
  p.ink_stroke(quad_curve({-190, 250}, {0, 20}, {150, -200}), 8);
  // Barbs start on the straight line between the tips, at one to seven eighths of its length, and
  // the tips themselves get none.
  for (int i = 1; i < 8; ++i) {
    const float t = i / 8.0f;
    const float x = -150 + 300 * t, y = 200 - 400 * t;
    p.ink_line(x, y, x + 50, y + 30, 4);
  }
}

void starfish(Pen& p) {
  p.polygon(star_points(0, 10, 5, 210, 85, 0.2f), p.accent);
  // The same star with an inner radius of 0: the outer points fall on the arms, and the points
  // between them collapse onto the centre. The test drops those, as the centre gets one larger dot
  // below. The turn of 0.2 has to match the body's.
  for (const Point& q : star_points(0, 10, 5, 130, 0, 0.2f)) {
    if (q.x == 0 && q.y == 10) continue;
    p.dot(q.x * 1.0f, q.y, 10, p.light);
  }
  p.dot(0, 10, 18, p.light);
  p.stroke({{-250, 230}, {250, 230}}, 10, p.paper);
}

void moon(Pen& p) {
  const Box box{p.x(-200), p.y(-200), p.x(200), p.y(200)};
  // The maximum with a negated circle cuts that circle out of the first, leaving a crescent open
  // to the upper right. Subtracting `grow` after the cut widens the inner edge as well, so the ink
  // shows along both sides. The fill box has to hold the radius of 180 plus the outline.
  auto crescent = [&p](float grow) {
    return [&p, grow](float x, float y) {
      return std::max(sdf::circle(x, y, p.x(0), p.y(0), 180), -sdf::circle(x, y, p.x(85), p.y(-55), 160)) - grow;
    };
  };
  p.canvas.fill(box, crescent(p.outline), p.ink);
  p.canvas.fill(box, crescent(0), p.light);
  p.polygon(star_points(140, 120, 4, 40, 10), p.paper);
  p.polygon(star_points(-160, -170, 4, 26, 7), p.paper);
}

void anchor(Pen& p) {
  // A 30 wide ink ring under a 16 wide coloured one leaves 7 of ink on either side. This width is
  // fixed here and does not follow p.outline.
  stroke_circle(p.canvas, p.x(0), p.y(-190), 40, 30, p.ink);
  stroke_circle(p.canvas, p.x(0), p.y(-190), 40, 16, p.accent);
  p.stroke({{0, -150}, {0, 180}}, 30, p.accent);
  p.stroke({{-110, -90}, {110, -90}}, 26, p.accent);
  std::vector<Point> arc;
  for (int i = 0; i <= 20; ++i) {
    // Covers 18 to 162 degrees, the lower side, from about (171, 76) through (0, 180), where the
    // shank ends, to (-171, 76). The flukes are then drawn over its ends.
    const float a = PI * 0.1f + PI * 0.8f * i / 20;
    arc.push_back({180 * det_cos(a), 30 + 150 * det_sin(a)});
  }
  p.stroke(arc, 28, p.accent);
  p.polygon({{-190, 40}, {-210, 120}, {-140, 90}}, p.accent);
  p.polygon({{190, 40}, {210, 120}, {140, 90}}, p.accent);
}

void coral(Pen& p) {
  // Each later branch starts on the trunk or at the end of its parent, and widths fall from 40
  // through 30 to 22, so the joints look grown.
  auto branch = [&](Point a, Point b, float w) { p.stroke({a, b}, w, p.accent); };
  branch({0, 220}, {0, 0}, 40);
  branch({0, 40}, {-120, -100}, 30);
  branch({0, 20}, {130, -80}, 30);
  branch({-120, -100}, {-150, -210}, 22);
  branch({-120, -100}, {-40, -200}, 22);
  branch({130, -80}, {190, -170}, 22);
  branch({130, -80}, {70, -190}, 22);
  branch({0, 0}, {20, -150}, 24);
  // These points repeat the ends of the five outermost branches; a branch that moves needs its tip
  // moved here as well.
  for (const Point& q : std::vector<Point>{{-150, -210}, {-40, -200}, {190, -170}, {70, -190}, {20, -150}})
    p.circle(q.x, q.y, 16, p.light);
  p.stroke({{-240, 225}, {240, 225}}, 14, p.paper);
}

void whale(Pen& p) {
  std::vector<Point> body;
  for (int i = 0; i <= 30; ++i) {
    const float a = PI * i / 30;
    // The minus sign makes the back run from left to right, from (-160, 20) over a top of y = -100
    // to (180, 20). The three points after it come back along the belly to close the body.
    body.push_back({-170 * det_cos(a) * 1.0f + 10, 20 - 120 * det_sin(a)});
  }
  body.push_back({180, 60});
  body.push_back({-60, 110});
  body.push_back({-180, 60});
  p.polygon(body, p.accent);
  p.polygon({{-150, 20}, {-260, -70}, {-240, 10}, {-270, 80}}, p.accent);
  p.flat_polygon({{-120, 70}, {170, 58}, {-60, 100}}, p.light);
  p.dot(110, 0, 14, p.ink);
  // Both jets start from the same point just above the back and curl apart.
  p.stroke(quad_curve({60, -100}, {40, -190}, {-10, -210}), 10, p.light);
  p.stroke(quad_curve({60, -100}, {90, -190}, {140, -210}), 10, p.light);
  for (int i = 0; i < 3; ++i) stroke_circle(p.canvas, p.x(-50 + i * 80.0f), p.y(190), 20, 5, p.paper);
}

}  // namespace

// Names are matched exactly when a motif is looked up, so renaming a key leaves callers that use
// the old one without a drawing.
void add_sea_motifs(std::map<std::string, Motif>& out) {
  out["letter"] = letter;
  out["shell"] = shell;
  out["lighthouse"] = lighthouse;
  out["boat"] = boat;
  out["wave"] = wave;
  out["fish"] = fish;
  out["bottle"] = bottle;
  out["feather"] = feather;
  out["starfish"] = starfish;
  out["moon"] = moon;
  out["anchor"] = anchor;
  out["coral"] = coral;
  out["whale"] = whale;
}

}  // namespace vaq::content
