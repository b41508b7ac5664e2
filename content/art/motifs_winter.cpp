// Motifs of the winter set.

#include <cmath>

#include "content/art/pen.h"
#include "content/det_math.h"

namespace vaq::content {

namespace {

// Paints the winter motifs through a Pen, back to front around the centre (0, 0), and enters them
// by name in the shared map. Shapes are often overlapped on purpose, so that a later one hides a
// joint or the edge of an earlier one. window and aurora also take numbers from p.rng, which
// advances the state held in the pen; the other motifs are fixed apart from the pen's colours,
// centre and outline.
constexpr float PI = 3.14159265358979f;

void snowflake(Pen& p) {
  for (int i = 0; i < 6; ++i) {
    const float a = 2 * PI * i / 6 - PI / 2;
    const float c = det_cos(a), s = det_sin(a);
    p.stroke({{0, 0}, {210 * c, 210 * s}}, 16, p.paper);
    for (float r : {90.0f, 150.0f}) {
      // Both radii are exactly representable floats, so comparing with 90 is reliable. The barbs
      // nearer the centre are the longer ones, and each leaves its arm at 0.8 rad, about 46
      // degrees.
      const float len = r == 90 ? 55 : 40;
      for (float side : {-1.0f, 1.0f}) {
        const float b = a + side * 0.8f;
        p.stroke({{r * c, r * s}, {r * c + len * det_cos(b), r * s + len * det_sin(b)}}, 10, p.paper);
      }
    }
  }
  // Painted last to cover the point where the six outlined arms cross.
  p.polygon(star_points(0, 0, 6, 45, 25), p.accent);
}

void candle(Pen& p) {
  // The glow comes first, so the candle and flame stay untinted on top of it.
  fill_circle(p.canvas, p.x(0), p.y(-150), 150, with_alpha(p.light, 0.18f));
  p.box(0, 60, 70, 150, 10, p.paper);
  p.polygon({{-70, -70}, {-40, -40}, {-20, -70}, {20, -30}, {50, -70}, {70, -60}, {70, -90}, {-70, -90}}, p.accent);
  p.ink_line(0, -90, 0, -130, 6);
  p.polygon({{0, -240}, {35, -160}, {0, -125}, {-35, -160}}, p.light);
  p.ellipse(0, 215, 170, 30, p.accent2);
}

void scarf(Pen& p) {
  std::vector<Point> band;
  for (int i = 0; i <= 30; ++i) {
    const float t = i / 30.0f;
    band.push_back({-220 + 440 * t, -60 + 40 * det_sin(t * 2 * PI)});
  }
  p.stroke(band, 90, p.accent);
  for (int i = 1; i < 6; ++i) {
    // The same wave as the band, sampled at the stripe, so the stripe follows it. It reaches 40 up
    // and down, inside the band's half-width of 45.
    const float t = i / 6.0f, x = -220 + 440 * t, y = -60 + 40 * det_sin(t * 2 * PI);
    p.ink_line(x - 10, y - 40, x + 10, y + 40, 5);
  }
  p.box(150, 90, 45, 110, 10, p.accent, -0.15f);
  for (int i = 0; i < 5; ++i) p.ink_line(115 + i * 17.0f + 30 * 0.15f, 200, 112 + i * 17.0f, 245, 7);
  p.stroke({{120, 40}, {180, 30}}, 14, p.light);
  p.stroke({{125, 120}, {185, 110}}, 14, p.light);
}

void snowman(Pen& p) {
  p.circle(0, 110, 130, p.paper);
  p.circle(0, -90, 95, p.paper);
  p.box(0, -200, 70, 40, 6, p.ink);
  p.box(0, -165, 100, 10, 4, p.ink);
  p.dot(-32, -105, 11, p.ink);
  p.dot(32, -105, 11, p.ink);
  p.polygon({{0, -85}, {70, -70}, {0, -60}}, p.accent2);
  p.stroke({{-80, -10}, {0, 20}, {80, -10}}, 24, p.accent);
  for (int i = 0; i < 3; ++i) p.dot(0, 70 + i * 45.0f, 12, p.ink);
  p.ink_stroke({{-120, 60}, {-220, -20}}, 10);
  p.ink_stroke({{120, 60}, {220, -10}}, 10);
}

void window(Pen& p) {
  p.box(0, 0, 180, 200, 12, p.accent2);
  fill_box(p.canvas, p.x(0), p.y(0), 150, 170, 6, p.light);
  fill_circle(p.canvas, p.x(0), p.y(0), 250, with_alpha(p.light, 0.15f));
  p.ink_line(0, -170, 0, 170, 14);
  p.ink_line(-150, 0, 150, 0, 14);
  p.box(0, 210, 210, 16, 6, p.paper);
  for (int i = 0; i < 8; ++i) p.dot(p.rng.uniform(-140, 140), p.rng.uniform(-160, -10), 6, with_alpha(p.paper, 0.9f));
  p.polygon({{-210, -200}, {210, -200}, {180, -230}, {-180, -230}}, p.paper);
}

void pine(Pen& p) {
  p.box(0, 200, 26, 40, 4, p.accent2);
  for (int i = 0; i < 3; ++i) {
    // Tiers start 110 apart but are 170 high, so each covers the lowest 60 of the one above. The
    // last one ends at -10 + 170 = 160, exactly where the trunk begins.
    const float top = -230 + i * 110.0f, w = 110 + i * 55.0f;
    p.polygon({{0, top}, {w, top + 170}, {-w, top + 170}}, p.accent);
    p.flat_polygon({{0, top}, {w * 0.5f, top + 60}, {w * 0.2f, top + 75}, {0, top + 55}, {-w * 0.25f, top + 75},
                    {-w * 0.5f, top + 60}}, p.paper);
  }
}

void mitten(Pen& p) {
  p.box(20, -20, 120, 170, 100, p.accent);
  p.ellipse(-120, 0, 50, 80, p.accent);
  // The outlined thumb leaves its ink across the palm. Filling the palm again, flat and at the
  // same size, removes that part and keeps the border outside.
  fill_box(p.canvas, p.x(20), p.y(-20), 120, 170, 100, p.accent);
  p.box(20, 170, 135, 45, 16, p.paper);
  for (int i = 0; i < 3; ++i) p.polygon(star_points(20, -100 + i * 80.0f, 6, 26, 12), p.paper);
}

void sled(Pen& p) {
  p.box(0, -20, 210, 30, 10, p.accent);
  p.box(0, -90, 190, 24, 10, p.accent);
  for (float x : {-130.0f, 0.0f, 130.0f}) p.ink_line(x, -60, x, 60, 14);
  std::vector<Point> runner = {{-230, 80}};
  for (int i = 0; i <= 10; ++i) runner.push_back({-200 + 400 * i / 10.0f, 80});
  // The middle control point is level with the straight part at y = 80, so the runner bends
  // upwards without a kink.
  for (const Point& q : quad_curve({200, 80}, {270, 80}, {250, 20})) runner.push_back(q);
  p.stroke(runner, 16, p.accent2);
  p.stroke({{-250, 170}, {250, 130}}, 10, p.paper);
}

void chime(Pen& p) {
  p.ellipse(0, -180, 150, 40, p.accent2);
  for (int i = 0; i < 5; ++i) {
    // The sine varies the string lengths: 140 for i = 0, about 179 for i = 1 and 105 for i = 4.
    // Each tube's top edge is at len - 155, 5 above the string's end, so no gap shows.
    const float x = -120 + i * 60.0f, len = 140 + 40 * det_sin(i * 1.3f);
    p.ink_line(x, -150, x, -150 + len, 4);
    p.box(x, -150 + len + 50, 16, 55, 8, i % 2 == 0 ? p.light : p.paper);
  }
  p.ink_line(0, -150, 0, 150, 4);
  p.polygon({{-40, 150}, {40, 150}, {0, 230}}, p.accent);
  p.ink_line(0, -250, 0, -220, 6);
}

void lake(Pen& p) {
  p.polygon({{-240, 40}, {-140, -120}, {-60, -40}, {40, -180}, {150, -60}, {240, 40}}, p.accent2);
  p.flat_polygon({{40, -180}, {80, -135}, {40, -110}, {10, -140}}, p.paper);
  p.ellipse(0, 120, 230, 90, with_alpha(p.light, 0.95f));
  p.ink_stroke({{-120, 100}, {-40, 130}, {20, 90}, {100, 140}}, 5);
  // Both branches start at inner vertices of the main crack; move them together.
  p.ink_stroke({{-40, 130}, {-60, 180}}, 4);
  p.ink_stroke({{20, 90}, {60, 60}}, 4);
}

void aurora(Pen& p) {
  for (int band = 0; band < 4; ++band) {
    std::vector<Point> curtain;
    for (int i = 0; i <= 30; ++i) {
      const float t = i / 30.0f, x = -240 + 480 * t;
      curtain.push_back({x, -160 + band * 55 + 50 * det_sin(t * 3 * PI + band)});
    }
    // Walks back from right to left to close the band. The lower edge is the same wave 140 further
    // down, and bands are 55 apart, so neighbours overlap and their translucent colours mix.
    for (int i = 30; i >= 0; --i) {
      const float t = i / 30.0f, x = -240 + 480 * t;
      curtain.push_back({x, -60 + band * 55 + 50 * det_sin(t * 3 * PI + band) + 40});
    }
    // fill_polygon expects canvas coordinates, so a copy of the curtain is shifted by the pen's
    // centre; no ink border is drawn.
    fill_polygon(p.canvas, [&] { auto c = curtain; for (Point& q : c) { q.x += p.cx; q.y += p.cy; } return c; }(),
                 with_alpha(band % 2 == 0 ? p.accent : p.light, 0.55f));
  }
  p.polygon({{-240, 230}, {-150, 120}, {-60, 190}, {40, 100}, {150, 180}, {240, 130}, {240, 230}}, p.ink);
  for (int i = 0; i < 10; ++i) p.dot(p.rng.uniform(-230, 230), p.rng.uniform(-240, -180), 4, p.paper);
}

}  // namespace

// An existing entry with the same name is replaced, including one added by a set registered
// earlier.
void add_winter_motifs(std::map<std::string, Motif>& out) {
  out["snowflake"] = snowflake;
  out["candle"] = candle;
  out["scarf"] = scarf;
  out["snowman"] = snowman;
  out["window"] = window;
  out["pine"] = pine;
  out["mitten"] = mitten;
  out["sled"] = sled;
  out["chime"] = chime;
  out["lake"] = lake;
  out["aurora"] = aurora;
}

}  // namespace vaq::content
