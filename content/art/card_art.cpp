/*
 * Paints a card picture in layers on one canvas: a gradient with a pattern, two discs and a ring,
 * the motif looked up by name, then divider, plaque and frame over whatever came before. The
 * palette supplies the colours, while hashes of the card's id seed the pattern and the motif's pen
 * and pick the accents. The card's value sets the number of filled stars on the plaque.
 */
#include "content/art/card_art.h"

#include <cmath>

#include "content/art/pen.h"

namespace vaq::content {

namespace {

constexpr float PI = 3.14159265358979f;
constexpr float MOTIF_X = CARD_WIDTH / 2.0f;
constexpr float MOTIF_Y = 560;

Rgba color_of(const Json& palette, const char* key) { return parse_color(text_or(palette, key, "#000000")); }

Rgba accent_of(const Json& palette, std::size_t index) {
  const Json& list = palette["accents"];
  // Wraps around, so index 6 in a list of five picks entry 1; the list must hold at least one
  // colour.
  return parse_color(list[index % list.size()].get<std::string>());
}

// Splits the circle into 24 sectors of 15 degrees and paints every second one, leaving twelve
// wedges with equal gaps. The wedges reach 1400 pixels out and rely on the canvas to clip them.
void rays(Canvas& c, Rgba color, ArtRng& rng) {
  const float turn = rng.uniform(0, PI / 12);
  for (int i = 0; i < 24; i += 2) {
    const float a0 = turn + 2 * PI * i / 24, a1 = turn + 2 * PI * (i + 1) / 24;
    fill_polygon(c, {{MOTIF_X, MOTIF_Y}, {MOTIF_X + 1400 * det_cos(a0), MOTIF_Y + 1400 * det_sin(a0)},
                     {MOTIF_X + 1400 * det_cos(a1), MOTIF_Y + 1400 * det_sin(a1)}}, color);
  }
}

void waves(Canvas& c, Rgba color, ArtRng& rng) {
  for (int row = 0; row < 14; ++row) {
    const float base = 60 + row * 90.0f, phase = rng.uniform(0, 2 * PI);
    std::vector<Point> wave;
    // Starts and ends beyond the card's edges so that the stroke's round ends fall outside the
    // picture.
    for (int x = -20; x <= CARD_WIDTH + 20; x += 12)
      wave.push_back({static_cast<float>(x), base + 14 * det_sin(x / 55.0f + phase)});
    stroke_polyline(c, wave, 8, color);
  }
}

void leaves(Canvas& c, Rgba color, ArtRng& rng) {
  for (int i = 0; i < 26; ++i) {
    const float x = rng.uniform(0, CARD_WIDTH), y = rng.uniform(0, CARD_HEIGHT), r = rng.uniform(20, 55);
    const float angle = rng.uniform(0, PI);
    // The sampled point is turned into the leaf's own axes, where the ellipse lies flat. A square
    // of half size r holds the leaf at any angle, since r is its longer half axis.
    c.fill({x - r, y - r, x + r, y + r}, [=](float px, float py) {
      const float dx = px - x, dy = py - y;
      const float u = det_cos(angle) * dx + det_sin(angle) * dy, v = -det_sin(angle) * dx + det_cos(angle) * dy;
      return sdf::ellipse(u, v, 0, 0, r, r * 0.4f);
    }, color);
  }
  for (int i = 0; i < 18; ++i)
    fill_circle(c, rng.uniform(0, CARD_WIDTH), rng.uniform(0, CARD_HEIGHT), rng.uniform(3, 7),
                parse_color("#f4e07acc"));
}

void snow(Canvas& c, Rgba color, ArtRng& rng) {
  for (int i = 0; i < 90; ++i)
    fill_circle(c, rng.uniform(0, CARD_WIDTH), rng.uniform(0, CARD_HEIGHT), rng.uniform(3, 10), color);
}

void stars(Canvas& c, Rgba color, ArtRng& rng) {
  for (int i = 0; i < 70; ++i)
    fill_circle(c, rng.uniform(0, CARD_WIDTH), rng.uniform(0, CARD_HEIGHT), rng.uniform(1.5f, 4.5f), color);
  for (int i = 0; i < 8; ++i) {
    const float x = rng.uniform(40, CARD_WIDTH - 40), y = rng.uniform(40, CARD_HEIGHT - 40);
    fill_polygon(c, star_points(x, y, 4, rng.uniform(12, 24), 4), color);
  }
}

void cogs(Canvas& c, Rgba color, ArtRng& rng) {
  for (int i = 0; i < 7; ++i) {
    const float x = rng.uniform(0, CARD_WIDTH), y = rng.uniform(0, CARD_HEIGHT), r = rng.uniform(40, 110);
    stroke_circle(c, x, y, r, 10, color);
    for (int t = 0; t < 8; ++t) {
      const float a = 2 * PI * t / 8;
      // Teeth sit 45 degrees apart, starting on the ring's centre line and running 22 pixels
      // outwards before their round cap.
      line(c, x + r * det_cos(a), y + r * det_sin(a), x + (r + 22) * det_cos(a), y + (r + 22) * det_sin(a), 14, color);
    }
  }
}

void background(Canvas& c, const Json& palette, ArtRng& rng) {
  vertical_gradient(c, color_of(palette, "sky_top"), color_of(palette, "sky_bottom"));
  const std::string pattern = text_or(palette, "pattern", "rays");
  const Rgba tint = with_alpha(color_of(palette, "paper"), 0.10f);
  // The chain ends in a plain else, so a pattern name that is not listed draws cogs.
  if (pattern == "rays") rays(c, tint, rng);
  else if (pattern == "waves") waves(c, tint, rng);
  else if (pattern == "leaves") leaves(c, with_alpha(accent_of(palette, 3), 0.22f), rng);
  else if (pattern == "snow") snow(c, with_alpha(color_of(palette, "paper"), 0.35f), rng);
  else if (pattern == "stars") stars(c, with_alpha(color_of(palette, "paper"), 0.55f), rng);
  else cogs(c, tint, rng);
}

int rarity(const Json& card) {
  const double value = number_or(card, "value", 0);
  // Tested from the top down with lower bounds included: 45 gives 4, 44.9 gives 3, and anything
  // under 20 gives 1.
  return value >= 80 ? 5 : value >= 45 ? 4 : value >= 30 ? 3 : value >= 20 ? 2 : 1;
}

void plaque(Canvas& c, const Json& card, const Json& palette, Rgba accent) {
  const Rgba ink = color_of(palette, "ink"), paper = color_of(palette, "paper");
  // The ink box is 8 pixels larger on each side, which leaves a border around the paper box.
  fill_box(c, MOTIF_X, 1105, 266, 88, 34, with_alpha(ink, 0.85f));
  fill_box(c, MOTIF_X, 1105, 258, 80, 28, with_alpha(paper, 0.92f));
  const int pips = rarity(card);
  for (int i = 0; i < 5; ++i) {
    const float x = MOTIF_X - 120 + i * 60.0f;
    // A larger ink star underneath becomes the rim of a filled pip; unfilled ones get just a faint
    // star.
    if (i < pips) fill_polygon(c, star_points(x, 1105, 5, 29, 13), ink);
    fill_polygon(c, star_points(x, 1105, 5, 24, 10), i < pips ? accent : with_alpha(ink, 0.18f));
  }
}

// A divider between the picture and the plaque, in the card's own accent.
void divider(Canvas& c, const Json& palette, Rgba accent) {
  const Rgba paper = color_of(palette, "paper"), ink = color_of(palette, "ink");
  line(c, 110, 935, 300, 935, 4, with_alpha(paper, 0.75f));
  line(c, CARD_WIDTH - 300, 935, CARD_WIDTH - 110, 935, 4, with_alpha(paper, 0.75f));
  for (float x : {318.0f, CARD_WIDTH - 318.0f}) fill_circle(c, x, 935, 6, with_alpha(paper, 0.85f));
  fill_polygon(c, star_points(MOTIF_X, 935, 4, 36, 12), ink);
  fill_polygon(c, star_points(MOTIF_X, 935, 4, 28, 8), accent);
}

void frame(Canvas& c, const Json& palette) {
  const Rgba paper = color_of(palette, "paper"), ink = color_of(palette, "ink");
  stroke_box(c, CARD_WIDTH / 2.0f, CARD_HEIGHT / 2.0f, CARD_WIDTH / 2.0f - 26, CARD_HEIGHT / 2.0f - 26, 40, 10,
             with_alpha(paper, 0.9f));
  stroke_box(c, CARD_WIDTH / 2.0f, CARD_HEIGHT / 2.0f, CARD_WIDTH / 2.0f - 44, CARD_HEIGHT / 2.0f - 44, 28, 3,
             with_alpha(ink, 0.45f));
  for (float x : {70.0f, CARD_WIDTH - 70.0f}) {
    for (float y : {70.0f, CARD_HEIGHT - 70.0f}) fill_polygon(c, star_points(x, y, 4, 18, 6), paper);
  }
}

}  // namespace

Canvas render_card(const Json& card, const Json& palette, const std::string& motif) {
  Canvas canvas(CARD_WIDTH, CARD_HEIGHT);
  const std::string id = text_or(card, "id", "");
  // Background, tone and motif each hash their own text, so a pattern that draws more numbers does
  // not shift the accents or the motif's random stream.
  ArtRng rng(hash_text(id));
  background(canvas, palette, rng);
  const std::size_t tone = static_cast<std::size_t>(hash_text(id + "#tone") % 5);
  const Rgba accent = accent_of(palette, tone), accent2 = accent_of(palette, tone + 1);
  const Rgba paper = color_of(palette, "paper");
  fill_circle(canvas, MOTIF_X, MOTIF_Y, 300, with_alpha(paper, 0.16f));
  fill_circle(canvas, MOTIF_X, MOTIF_Y, 255, with_alpha(accent, 0.22f));
  stroke_circle(canvas, MOTIF_X, MOTIF_Y, 270, 4, with_alpha(paper, 0.6f));
  Pen pen{canvas, color_of(palette, "ink"), paper, accent, accent2, accent_of(palette, tone + 2),
          MOTIF_X, MOTIF_Y, 7, ArtRng(hash_text(id + "#motif"))};
  // An unknown motif leaves the discs bare, and the remaining layers are still painted.
  auto it = motifs().find(motif);
  if (it != motifs().end()) it->second(pen);
  // These come after the motif so that they stay on top where it reaches into their area.
  divider(canvas, palette, accent);
  plaque(canvas, card, palette, accent);
  frame(canvas, palette);
  return canvas;
}

}  // namespace vaq::content
