// Motifs of the dream set.

#include <cmath>

#include "content/art/pen.h"
#include "content/det_math.h"

namespace vaq::content {

namespace {

constexpr float PI = 3.14159265358979f;

// Motif coordinates start at the centre with y growing downward. Calls that take p.canvas directly
// need p.x and p.y to turn these into canvas positions.
void comet(Pen& p) {
  for (int i = 0; i < 4; ++i) {
    // The offsets are -39, -13, 13 and 39. The bands lie 26 apart at the head and, through the
    // factor 2.5, 65 apart at the far end, so the tail fans out. The head is drawn later and
    // covers where they start.
    const float off = (i - 1.5f) * 26;
    fill_polygon(p.canvas, {{p.x(90 + off * 0.5f), p.y(-70 + off)}, {p.x(-230), p.y(170 + off * 2.5f)},
                            {p.x(-230), p.y(200 + off * 2.5f)}, {p.x(90 - off * 0.5f), p.y(-40 + off)}},
                 with_alpha(i % 2 ? p.light : p.accent, 0.6f));
  }
  p.circle(100, -70, 60, p.light);
  p.polygon(star_points(100, -70, 4, 110, 18, 0.3f), with_alpha(p.paper, 0.9f));
  p.circle(100, -70, 34, p.paper);
}

void planet(Pen& p) {
  const Box box{p.x(-250), p.y(-200), p.x(250), p.y(200)};
  // Builds a distance function for the tilted ring, negative inside. The band reaches 14 to either
  // side of the ellipse, and `grow` widens it on both edges, which is how the ink version shows as
  // a rim around the coloured one.
  auto ring = [&p](float grow) {
    return [&p, grow](float x, float y) {
      const float dx = x - p.x(0), dy = y - p.y(0);
      // Turns the point into the ring's own axes, u along its length and v across it.
      const float a = -0.35f, u = det_cos(a) * dx + det_sin(a) * dy, v = -det_sin(a) * dx + det_cos(a) * dy;
      return std::fabs(sdf::ellipse(u, v, 0, 0, 230, 60)) - 14 - grow;
    };
  };
  p.canvas.fill(box, ring(p.outline), p.ink);
  p.canvas.fill(box, ring(0), p.accent2);
  p.circle(0, 0, 130, p.accent);
  // The front half of the ring passes over the planet.
  p.canvas.fill(box, [&](float x, float y) {
    // The planet has just covered the whole ring. Taking the maximum with -v keeps the part where
    // v is positive, the lower half, so only that half is painted again. The angle has to match
    // the one inside `ring`, or the cut would not follow the ring's long axis.
    const float dy = y - p.y(0), dx = x - p.x(0);
    const float v = -det_sin(-0.35f) * dx + det_cos(-0.35f) * dy;
    return std::max(ring(p.outline)(x, y), -v);
  }, p.ink);
  p.canvas.fill(box, [&](float x, float y) {
    const float dy = y - p.y(0), dx = x - p.x(0);
    const float v = -det_sin(-0.35f) * dx + det_cos(-0.35f) * dy;
    return std::max(ring(0)(x, y), -v);
  }, p.accent2);
  p.stroke({{-70, -60}, {60, -90}}, 10, with_alpha(p.light, 0.7f));
}

void constellation(Pen& p) {
  std::vector<Point> stars;
  // Rows are 65 apart and jitter by at most 20, so each star lies at least 25 below the one before
  // and the line never doubles back. The braces fix the order of the two draws, x before y;
  // swapping them changes the picture for a given seed.
  for (int i = 0; i < 7; ++i) stars.push_back({p.rng.uniform(-210, 210), -200 + i * 65.0f + p.rng.uniform(-20, 20)});
  for (std::size_t i = 1; i < stars.size(); ++i)
    line(p.canvas, p.x(stars[i - 1].x), p.y(stars[i - 1].y), p.x(stars[i].x), p.y(stars[i].y), 5, with_alpha(p.paper, 0.8f));
  // Stars come after the lines to cover the joints.
  for (const Point& q : stars) p.polygon(star_points(q.x, q.y, 5, 30, 13), p.light);
  stroke_circle(p.canvas, p.x(0), p.y(0), 235, 4, with_alpha(p.paper, 0.5f));
}

void eye(Pen& p) {
  std::vector<Point> lid;
  // The upper lid runs left to right and the lower one back again, so the points form one closed
  // outline. Both curves meet at (-230, 0) and (230, 0).
  for (int i = 0; i <= 30; ++i) {
    const float t = i / 30.0f;
    lid.push_back({-230 + 460 * t, -130 * det_sin(t * PI)});
  }
  for (int i = 30; i >= 0; --i) {
    const float t = i / 30.0f;
    lid.push_back({-230 + 460 * t, 130 * det_sin(t * PI)});
  }
  p.polygon(lid, p.paper);
  p.circle(0, 0, 95, p.accent);
  p.polygon(star_points(0, 0, 8, 60, 30), p.light);
  p.dot(0, 0, 30, p.ink);
  p.dot(30, -30, 14, p.paper);
  for (int i = 0; i < 5; ++i) {
    // The lashes start on the same curve as the upper lid, so a change to its 130 height belongs
    // here too. Multiplying x by 1.15 leans the outer ones outward, while the middle one at t =
    // 0.5 stands upright.
    const float t = 0.2f + i * 0.15f, x = -230 + 460 * t, y = -130 * det_sin(t * PI);
    p.ink_line(x, y, x * 1.15f, y - 50, 6);
  }
}

void crystal(Pen& p) {
  p.polygon({{0, -240}, {110, -80}, {70, 200}, {-70, 200}, {-110, -80}}, p.accent);
  // The bright facet reuses the body's left-hand corners and ends at x = 30 on the shoulder line.
  // The edges are inked afterwards so that the facet does not tint them.
  p.flat_polygon({{0, -240}, {30, -80}, {0, 200}, {-70, 200}, {-110, -80}}, with_alpha(p.light, 0.55f));
  p.ink_line(-110, -80, 110, -80, 5);
  p.ink_line(0, -240, 30, -80, 4);
  p.polygon({{170, -40}, {220, 40}, {190, 190}, {140, 190}, {120, 40}}, p.accent2);
  p.polygon({{-170, 0}, {-130, 60}, {-150, 190}, {-200, 190}, {-215, 60}}, p.accent2);
  p.polygon(star_points(-60, -150, 4, 34, 8), p.paper);
}

void butterfly(Pen& p) {
  for (float side : {-1.0f, 1.0f}) {
    p.ellipse(side * 110, -70, 110, 120, p.accent);
    p.ellipse(side * 90, 100, 80, 90, p.accent2);
    // The lower wing starts at y = 10 and the upper one ends at y = 50, so they overlap. Filling
    // the upper wing again brings it back in front.
    fill_ellipse(p.canvas, p.x(side * 110), p.y(-70), 110, 120, p.accent);
    p.dot(side * 120, -80, 34, p.light);
    p.dot(side * 90, 110, 22, p.paper);
  }
  // Drawn after both wings to cover their inner edges near x = 0.
  p.ellipse(0, 0, 22, 150, p.ink);
  p.ink_stroke(quad_curve({-8, -140}, {-30, -210}, {-80, -230}), 6);
  p.ink_stroke(quad_curve({8, -140}, {30, -210}, {80, -230}), 6);
}

void book(Pen& p) {
  p.polygon({{-230, -130}, {0, -100}, {0, 170}, {-230, 140}}, p.paper);
  p.polygon({{230, -130}, {0, -100}, {0, 170}, {230, 140}}, p.paper);
  // Each line's left end drops 2 more than the last, so the slope eases from 20 to 12 down the
  // page.
  for (int i = 0; i < 5; ++i) {
    const float y = -60 + i * 40.0f;
    p.ink_line(-190, y - 10 + i * 2.0f, -40, y + 10, 5);
  }
  // Two lines only, which leaves the lower part of the right page free for the star.
  for (int i = 0; i < 2; ++i) p.ink_line(40, -60 + i * 40.0f + 10, 190, -60 + i * 40.0f - 10, 5);
  p.stroke(quad_curve({120, -200}, {170, -260}, {220, -210}), 8, p.light);
  p.polygon(star_points(120, 40, 4, 36, 9), p.accent);
}

void door(Pen& p) {
  fill_circle(p.canvas, p.x(0), p.y(0), 260, with_alpha(p.light, 0.15f));
  std::vector<Point> frame;
  for (int i = 0; i <= 20; ++i) {
    // From PI to 2 PI the sine is negative, which is upward here: the arch runs from (-130, -90)
    // over (0, -220) to (130, -90). The two foot corners then follow right before left, so that
    // the outline does not cross itself.
    const float a = PI + PI * i / 20;
    frame.push_back({130 * det_cos(a), -90 + 130 * det_sin(a)});
  }
  frame.push_back({130, 220});
  frame.push_back({-130, 220});
  p.polygon(frame, p.accent2);
  std::vector<Point> opening = frame;
  // Shrinks the frame about the origin and moves it 30 down. The foot goes from 220 to 217 and the
  // top from -220 to -157, so the border is wide above and thin at the floor.
  for (Point& q : opening) q = {q.x * 0.78f, q.y * 0.85f + 30};
  p.flat_polygon(opening, p.light);
  // The free edge hangs 30 lower than the hinge side at both ends, which makes the door look ajar.
  p.polygon({{-100, 220}, {-100, -60}, {-30, -30}, {-30, 250}}, p.accent);
  p.dot(-45, 100, 10, p.paper);
  p.polygon(star_points(40, -40, 4, 30, 8), p.paper);
}

void musicbox(Pen& p) {
  p.box(0, 120, 200, 90, 14, p.accent2);
  p.box(0, 20, 210, 20, 8, p.accent);
  p.box(0, 130, 150, 50, 8, p.accent);
  p.ink_line(0, 10, 0, -100, 8);
  p.ellipse(0, -150, 40, 60, p.light);
  p.circle(0, -230, 26, p.light);
  p.polygon({{-40, -130}, {40, -130}, {80, -90}, {-80, -90}}, p.paper);
  p.stroke({{230, 100}, {260, 100}}, 16, p.paper);
  // The notes climb to the right in steps of 35. The last stem ends at y = -270, close to the
  // canvas edge, so a fourth would not fit.
  for (int i = 0; i < 3; ++i) {
    const float x = 160 + i * 35.0f, y = -150 - i * 35.0f;
    p.dot(x, y, 14, p.paper);
    p.ink_line(x + 12, y, x + 12, y - 50, 5);
  }
}

void spiral(Pen& p) {
  std::vector<Point> arm;
  for (int i = 0; i <= 200; ++i) {
    // Two and a half turns, with the radius growing from 8 to about 212. One turn adds about 82,
    // which leaves some 62 between the 20 wide strokes.
    const float t = i / 200.0f * 5 * PI;
    const float r = 8 + 13 * t;
    arm.push_back({r * det_cos(t), r * det_sin(t)});
  }
  p.stroke(arm, 20, p.accent);
  for (int i = 0; i < 6; ++i) {
    const float a = p.rng.uniform(0, 2 * PI), r = p.rng.uniform(150, 230);
    p.polygon(star_points(r * det_cos(a), r * det_sin(a), 4, 18, 5), p.light);
  }
}

void eclipse(Pen& p) {
  for (int i = 0; i < 24; ++i) {
    const float a = 2 * PI * i / 24;
    line(p.canvas, p.x(170 * det_cos(a)), p.y(170 * det_sin(a)), p.x(240 * det_cos(a)), p.y(240 * det_sin(a)),
         i % 2 ? 6 : 10, with_alpha(p.light, 0.8f));
  }
  // Covers the inner ends of the rays, which start at this radius.
  fill_circle(p.canvas, p.x(0), p.y(0), 170, p.light);
  // The shift of about 18 nearly uses up the 20 by which the radii differ, so the bright rim
  // almost vanishes at the upper right and is widest at the lower left, where the dot sits.
  p.circle(15, -10, 150, p.ink);
  stroke_circle(p.canvas, p.x(15), p.y(-10), 150, 4, with_alpha(p.accent, 0.9f));
  p.dot(-130, 80, 16, p.paper);
}

}  // namespace

// The key is the name a caller has to give to get the motif. Assigning through [] replaces an
// entry that already has the same name.
void add_dream_motifs(std::map<std::string, Motif>& out) {
  out["comet"] = comet;
  out["planet"] = planet;
  out["constellation"] = constellation;
  out["eye"] = eye;
  out["crystal"] = crystal;
  out["butterfly"] = butterfly;
  out["book"] = book;
  out["door"] = door;
  out["musicbox"] = musicbox;
  out["spiral"] = spiral;
  out["eclipse"] = eclipse;
}

}  // namespace vaq::content
