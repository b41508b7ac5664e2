/*
 * Builds the album's books and the outline shown for a missing card. register_with_album hands the
 * album view one factory for each, so it has to run before the album is to show these books. A
 * book is a stack of children laid out at a fixed design size and scaled as a whole, and the order
 * in which they are added decides what covers what: foil decoration, bottom sheet, card, top
 * sheet. The decoration is painted from polygon tables held in a source space of their own and
 * mapped into the book's box during drawing.
 */
#include "features/collection/album_book.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "engine/render/effect.h"
#include "engine/render/painter.h"
#include "ui/kit/album_view.h"

namespace vaq::features {

using namespace vaq::engine;

namespace {

// The points span x 110 to 898 and y 16 to 982, and the shading in draw() relies on these limits.
// The left edge, from (188, 22) down to (110, 950), is shared point for point with SPINE, so a
// change to one table alone would open a gap or an overlap.
constexpr std::array<Vec2, 22> FRONT{{{188, 22}, {400, 22}, {600, 17}, {860, 16}, {882, 24}, {896, 42}, {898, 70},
                                      {880, 372}, {872, 514}, {858, 760}, {849, 913}, {844, 966}, {820, 976},
                                      {778, 982}, {500, 967}, {110, 950}, {118, 846}, {127, 700}, {140, 560},
                                      {154, 416}, {161, 269}, {175, 126}}};
constexpr std::array<Vec2, 21> SPINE{{{114, 36}, {138, 27}, {165, 25}, {188, 22}, {175, 126}, {161, 269}, {154, 416},
                                      {140, 560}, {127, 700}, {118, 846}, {110, 950}, {80, 953}, {60, 959}, {38, 967},
                                      {36, 915}, {38, 857}, {53, 726}, {66, 588}, {80, 452}, {91, 314}, {101, 177}}};
constexpr std::array<Vec2, 4> ACCENT{{{694, 841}, {722, 822}, {727, 847}, {707, 850}}};

// The decoration's source space (980 × 1060) mapped into the book's box.
Vec2 mapped(Vec2 p) { return {42 + p.x * 475.0f / 980.0f, p.y * 514.0f / 1060.0f}; }

Color gold(float alpha = 1.0f) {
  Color c = Color::from_hex("b69b60");
  c.a = alpha;
  return c;
}

// Eight points at 45° steps alternate between the full radius and a quarter of it, giving four
// tips. A radius of 10 puts the inner points at 2.5.
void star(Painter& painter, Vec2 centre, float radius, Color colour) {
  std::array<Vec2, 8> points;
  for (int i = 0; i < 8; ++i) {
    const float angle = static_cast<float>(i) * 45.0f * std::numbers::pi_v<float> / 180.0f;
    const float distance = i % 2 == 0 ? radius : radius / 4.0f;
    points[i] = centre + Vec2(std::sin(angle), std::cos(angle)) * distance;
  }
  const Color colours[] = {colour};
  painter.draw_polygon(points, colours);
}

// Bottom and top share one region and one place, so the two sheets line up exactly with the card
// between them.
TextureRect& sheet(ui::album_view& view, Control& box, const char* file) {
  return view._picture(box, file, album_book::SHEET_REGION, album_book::SHEET_PLACE);
}

}  // namespace

// ------------------------------------------------------------------------------------- books

Control& album_book::create(ui::album_view& view, Node& parent, const model::Json& data, bool foil,
                            const Rect2& bounds, std::function<void()> activate) {
  auto& box = parent.add<Control>();
  box.set_name(foil ? "FoilBook" : "AlbumBook");
  box.set_mouse_filter(MouseFilter::Ignore);
  box.set_position(bounds.position);
  box.set_size(DESIGN);
  // The box keeps its design size and is scaled instead, so children are placed in design units
  // whatever the bounds. The axes scale separately, and bounds of other proportions stretch the
  // book.
  box.set_scale({bounds.size.x / DESIGN.x, bounds.size.y / DESIGN.y});
  if (foil) box.add<album_foil_decoration>();
  auto& bottom = sheet(view, box, "集卡册底部.png");
  bottom.set_name("BookBottom");
  if (foil) bottom.set_effect(Effect::make(effects::INK_ONLY));
  // Without card data the book still gets both sheets but nothing to press, so activate is not
  // connected.
  if (data.is_object() && !data.empty()) {
    ui::memory_card& card = view.card(box, data, CARD_SLOT);
    card.set_name("BookCard");
    // Turns the card about its middle; about a corner, the tilt would also shift it out of its
    // slot.
    card.set_pivot_offset(CARD_SLOT.size * 0.5f);
    card.set_rotation(CARD_TILT_DEGREES * std::numbers::pi_v<float> / 180.0f);
    // A cover card never tilts after the pointer.
    card.set_foil_updates(false);
    TextureRect& surface = card.surface();
    surface.set_filter(TextureFilter::Linear);
    const EffectRef& material = card.foil_material();
    if (foil && material) material->set_param("cover_edge_softness", 1.2f);
    if (!foil) surface.set_effect(Effect::make(effects::ALBUM_COVER));
    if (material) {
      material->set_param("card_size", surface.size());
      ui::memory_card* c = &card;
      // The material is fetched again on every resize instead of being captured, so a replaced or
      // absent one is handled. The raw card pointer is held by a signal of the card's own surface.
      surface.resized.connect([c] {
        if (const EffectRef& m = c->foil_material()) m->set_param("card_size", c->surface().size());
      });
    }
    // The callback may be empty, and calling an empty std::function throws, hence the test inside.
    card.pressed.connect([activate] {
      if (activate) activate();
    });
  }
  auto& top = sheet(view, box, "集卡册顶部.png");
  top.set_name("BookTop");
  if (foil) top.set_effect(Effect::make(effects::ALBUM_FOIL_TRIMMINGS));
  return box;
}

void album_book::register_with_album() {
  ui::album_view::use_books(
      [](ui::album_view& view, Node& parent, const model::Json& data, bool foil, const Rect2& bounds,
         std::function<void()> activate) -> Control& {
        return create(view, parent, data, foil, bounds, std::move(activate));
      },
      [](Node& parent, const Rect2& rect) -> Control& {
        auto& slot = parent.add<album_missing_slot>();
        slot.set_rect(rect);
        return slot;
      });
}

// -------------------------------------------------------------------------------- decoration

album_foil_decoration::album_foil_decoration() {
  set_name("FoilDecoration");
  set_mouse_filter(MouseFilter::Ignore);
}

void album_foil_decoration::draw(Painter& painter) {
  std::array<Vec2, FRONT.size()> front;
  std::array<Color, FRONT.size()> shades;
  const Color top_left = Color::from_hex("eee4f5"), top_right = Color::from_hex("dcefeb");
  const Color bottom_left = Color::from_hex("e2e6f7"), bottom_right = Color::from_hex("f3e8cc");
  for (std::size_t i = 0; i < FRONT.size(); ++i) {
    const Vec2 p = FRONT[i];
    const float across = std::clamp((p.x - 110.0f) / 788.0f, 0.0f, 1.0f);
    const float down = std::clamp((p.y - 16.0f) / 966.0f, 0.0f, 1.0f);
    // Blends the four corner colours in two steps, along the top and bottom edges by across, then
    // between those results by down. The point (500, 967) has across about 0.49 and down about
    // 0.98, so it is almost entirely a mix of the two bottom colours.
    shades[i] = top_left.lerp(top_right, across).lerp(bottom_left.lerp(bottom_right, across), down);
    front[i] = mapped(p);
  }
  painter.draw_polygon(front, shades);

  std::array<Vec2, SPINE.size()> spine;
  for (std::size_t i = 0; i < SPINE.size(); ++i) spine[i] = mapped(SPINE[i]);
  const Color spine_colour[] = {Color::from_hex("c9c3dc")};
  painter.draw_polygon(spine, spine_colour);

  std::array<Vec2, ACCENT.size()> accent;
  for (std::size_t i = 0; i < ACCENT.size(); ++i) accent[i] = mapped(ACCENT[i]);
  const Color accent_colour[] = {Color(0.7f, 0.65f, 0.82f)};
  painter.draw_polygon(accent, accent_colour);

  // From here on the coordinates are already in the book's box and do not go through mapped().
  const std::array<Vec2, 4> frame{{{144, 35}, {460, 30}, {440, 464}, {109, 453}}};
  StrokeStyle stroke;
  stroke.color = gold(0.65f);
  stroke.width = 1.6f;
  painter.draw_polyline(frame, stroke, true);
  for (const Vec2 at : {Vec2(169, 53), Vec2(433, 50), Vec2(421, 438)}) {
    star(painter, at, 10, gold());
    star(painter, at + Vec2(-17, 13), 3, gold(0.7f));
  }
  // Fifteen dots, 12 apart, from x 217 to 385.
  for (int i = 0; i < 15; ++i) painter.draw_circle({217.0f + 12.0f * i, 440}, 1.3f, gold(0.65f));
}

// ------------------------------------------------------------------------------ missing slot

album_missing_slot::album_missing_slot() {
  set_name("MissingSlot");
  set_mouse_filter(MouseFilter::Ignore);
}

// Start and length of each dash, 12 drawn and 12 left open. The last is cut at the end of the
// side: 30 gives (0, 12) and (24, 6). A side of zero or less gives none.
std::vector<std::pair<float, float>> album_missing_slot::dashes(float side) {
  std::vector<std::pair<float, float>> out;
  for (float at = 0; at < side; at += 24.0f) out.emplace_back(at, std::min(12.0f, side - at));
  return out;
}

void album_missing_slot::draw(Painter& painter) {
  const Vec2 s = size();
  // The inset of 4 keeps the 2-wide line within the control.
  const std::array<Vec2, 4> corners{{{4, 4}, {s.x - 4, 4}, {s.x - 4, s.y - 4}, {4, s.y - 4}}};
  StrokeStyle stroke;
  stroke.color = Color::from_hex("a4a69d");
  stroke.width = 2.0f;
  for (int i = 0; i < 4; ++i) {
    const Vec2 from = corners[i], to = corners[(i + 1) % 4];
    const Vec2 along = to - from;
    const float length = std::sqrt(along.x * along.x + along.y * along.y);
    // A side without length has no direction, and dividing by it would give invalid coordinates.
    if (length <= 0) continue;
    const Vec2 unit = along / length;
    // The pattern starts afresh at each corner, so a dash always begins there.
    for (const auto& [offset, dash] : dashes(length)) painter.draw_line(from + unit * offset, from + unit * (offset + dash), stroke);
  }
}

}  // namespace vaq::features
