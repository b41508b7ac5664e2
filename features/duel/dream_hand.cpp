/*
 * Keeps one card control per id of a hand and moves it to a place computed from its index in the
 * order. A sync replaces order and picks, drops the entries whose id has left, builds the new ones
 * and then arranges. Arranging also follows a change of hover or keyboard focus, which the frame
 * callback and the tap buttons record as ids in shared fields. It compares the computed target
 * with the one stored in the entry and leaves a card alone when they match, so repeated calls do
 * not restart a running animation.
 */
#include "features/duel/dream_hand.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/scene_tree.h"
#include "engine/gui/button.h"
#include "engine/gui/texture_rect.h"
#include "engine/gui/gui_root.h"
#include "engine/gui/style_box.h"

namespace vaq::features {

using namespace vaq::engine;

namespace {

float radians(float degrees) { return degrees * std::numbers::pi_v<float> / 180.0f; }

// A value that is not an array contains nothing, and elements that are not strings are passed
// over.
bool contains(const Json& list, const std::string& id) {
  if (!list.is_array()) return false;
  return std::any_of(list.begin(), list.end(), [&](const Json& v) { return v.is_string() && v.get<std::string>() == id; });
}

}  // namespace

// Hover is polled from the frame callback, since the hand and its cards ignore the mouse. A hidden
// hand or a paused scan keeps its last hovered id.
dream_hand::dream_hand(vaq::ui::kit_host* host) : m_host(host) {
  set_name("DreamHand");
  set_mouse_filter(MouseFilter::Ignore);
  set_process_callback([this](double) {
    if (m_scan && is_visible_in_tree()) scan_hover();
  });
}

void dream_hand::on_exit_tree() {
  for (auto& [id, e] : items)
    if (e.motion) e.motion->kill();
}

bool dream_hand::picked(const std::string& id) const { return contains(picks, id); }

// The enabled flag is read when a tap happens, so cards already built switch between choosing and
// inspecting without a rebuild.
void dream_hand::sync(const Json& ids, const Json& catalog, const Json& selected, bool enabled) {
  interactive = enabled;
  picks = selected.is_array() ? selected : Json::array();
  order = ids.is_array() ? ids : Json::array();
  for (auto it = items.begin(); it != items.end();) {
    if (contains(order, it->first)) {
      ++it;
      continue;
    }
    // The tween is stopped before its card is queued for deletion, so that it does not go on
    // driving it. Hover and focus ids are cleared too, or they would name a card that is gone.
    if (it->second.motion) it->second.motion->kill();
    if (it->second.card) it->second.card->queue_free();
    if (hovered == it->first) hovered.clear();
    if (keyboard_focus == it->first) keyboard_focus.clear();
    it = items.erase(it);
  }
  for (const Json& value : order) {
    if (!value.is_string()) continue;
    const std::string id = value.get<std::string>();
    const Json* record = catalog.is_object() ? vaq::model::find(catalog, id) : nullptr;
    // An id that already has an entry keeps its card as built, even if its record has changed. An
    // id without a record gets no card, and its place in the fan stays empty.
    if (record && record->is_object() && !items.contains(id)) build_card(id, *record);
  }
  arrange();
}

void dream_hand::build_card(const std::string& id, const Json& record) {
  std::unique_ptr<vaq::ui::memory_card> made =
      m_host ? m_host->CardScene().instantiate() : std::make_unique<vaq::ui::memory_card>();
  // The reference is taken before the move, which leaves made empty while the card itself lives on
  // as a child of the hand.
  vaq::ui::memory_card& card = *made;
  add_child(std::move(made));
  card.set_name("HandCard_" + id);
  card.set_card_name(vaq::model::get_text(record, "name", id));
  card.set_face_value(static_cast<std::int64_t>(std::floor(vaq::model::get_number(record, "value", 0))));
  card.set_foil_enabled(vaq::model::get_bool(record, "foil", false));
  card.set_foil_pattern(vaq::model::get_text(record, "foil_pattern", "rainbow"));
  card.set_artwork_source(vaq::model::get_text(record, "artwork", ""));
  card.set_custom_minimum_size({CARD_WIDTH, CARD_HEIGHT});
  card.set_size({CARD_WIDTH, CARD_HEIGHT});
  card.set_pivot_offset({CARD_WIDTH / 2, CARD_HEIGHT / 2});
  card.set_mouse_filter(MouseFilter::Ignore);
  card.set_opacity(0.0f);
  // The selection frame of a hand card.
  if (auto* frame = dynamic_cast<Control*>(card.find_child("Selection", true)))
    frame->add_theme_stylebox_override("panel", StyleBox::flat(Color::transparent(), Color::from_hex("85956f"), 5.0f, 12.0f));

  // This button covers the whole card and takes the input that the card ignores. Its styles are
  // emptied for the listed states so that the face shows through.
  auto& tap = card.add<Button>();
  tap.set_name("HandCardTap");
  const StyleBox none = StyleBox::none();
  for (const char* state : {"normal", "hover", "pressed", "hover_pressed", "focus", "disabled"})
    tap.add_theme_stylebox_override(state, none);
  tap.set_rect({{0, 0}, {CARD_WIDTH, CARD_HEIGHT}});
  // The callbacks hold a weak handle and a copy of the id, not a reference to the map entry,
  // because sync may erase that entry.
  Weak<dream_hand> self(this);
  tap.on_pressed = [self, id] {
    if (dream_hand* h = self.get()) {
      if (h->interactive) h->chosen.emit(id);
      else h->inspected.emit(id);
    }
  };
  tap.focus_entered.connect([self, id] {
    if (dream_hand* h = self.get()) {
      h->keyboard_focus = id;
      h->arrange();
    }
  });
  // Focus is cleared only if it still belongs to this card. If another card has already recorded
  // its id, a late exit signal must not wipe it.
  tap.focus_exited.connect([self, id] {
    if (dream_hand* h = self.get(); h && h->keyboard_focus == id) {
      h->keyboard_focus.clear();
      h->arrange();
    }
  });

  auto& badge = card.add<Panel>();
  badge.set_name("HandCheck");
  badge.set_mouse_filter(MouseFilter::Ignore);
  badge.add_theme_stylebox_override("panel", StyleBox::flat(Color::from_hex("dce1d0"), Color::white(), 3.0f, 21.0f));
  badge.set_rect({{CARD_WIDTH - 34, -18}, {42, 42}});
  auto& check = badge.add<Label>("✓");
  check.set_mouse_filter(MouseFilter::Ignore);
  // A size whose glyph box stays inside the round badge.
  check.set_font_size(26);
  check.set_font_color(Color::from_hex("526449"));
  check.set_horizontal_alignment(TextAlign::Center);
  check.set_vertical_alignment(VAlign::Center);
  check.set_rect({{0, 0}, {42, 42}});
  badge.set_visible(false);

  entry e;
  e.card = &card;
  e.badge = &badge;
  items[id] = e;
}

void dream_hand::arrange() {
  const int n = static_cast<int>(order.size());
  // Centres the row: five cards span 145 + 4 * 158 = 777, so a hand 1000 wide starts at 111.5. The
  // max keeps an empty hand from counting a negative step.
  const float left = (size().x - CARD_WIDTH - STEP * static_cast<float>(std::max(0, n - 1))) / 2.0f;
  for (int i = 0; i < n; ++i) {
    if (!order[i].is_string()) continue;
    const std::string id = order[i].get<std::string>();
    auto it = items.find(id);
    if (it == items.end()) continue;
    entry& e = it->second;
    // Distance from the middle of the fan, in cards. Five cards give -2 to 2, so the outer ones
    // lie 3 * 4 = 12 lower than the middle one and tilt by 6 degrees.
    const float offset = static_cast<float>(i) - static_cast<float>(n - 1) / 2.0f;
    e.base = {left + STEP * static_cast<float>(i), 35.0f + 3.0f * offset * offset};
    const bool is_picked = picked(id);
    const bool focused = !id.empty() && (id == hovered || id == keyboard_focus);
    Vec2 target = e.base;
    if (is_picked) target.y -= PICK_LIFT;
    else if (focused) target.y -= FOCUS_LIFT;
    float angle = is_picked || focused ? 0.0f : radians(TILT_DEGREES * offset);
    float scale = focused ? FOCUS_SCALE : 1.0f;
    if (reduced_motion) {
      target = e.base;
      angle = 0.0f;
      scale = 1.0f;
    }
    // Focused cards lie over picked ones and picked ones over the rest, which holds as long as
    // plain indices stay below 10.
    e.card->set_z_index(focused ? 20 : is_picked ? 10 : i);
    e.card->set_selected(is_picked);
    e.badge->set_visible(is_picked);
    // Layer, selection and badge are set before this test because they can change while the target
    // does not, as when a card is picked under reduced motion.
    if (e.has_target && e.target_position == target && e.target_angle == angle && e.target_scale == scale) continue;
    e.has_target = true;
    e.target_position = target;
    e.target_angle = angle;
    e.target_scale = scale;
    if (e.motion) e.motion->kill();
    // Remembered before the flag is cleared, since delay and duration depend on it: the third new
    // card waits 0.08 seconds and rises for 0.28, while a card that stays moves at once for 0.18.
    const bool was_fresh = e.fresh;
    if (e.fresh) {
      e.card->set_position(reduced_motion ? e.base : e.base + Vec2(0, RISE));
      e.card->set_opacity(0.0f);
      e.fresh = false;
    }
    const double delay = was_fresh && !reduced_motion ? 0.04 * i : 0.0;
    const double seconds = reduced_motion ? 0.01 : was_fresh ? 0.28 : 0.18;
    e.motion = Tween::create(*e.card);
    Tween& t = *e.motion;
    t.set_parallel(true);
    t.tween_position(*e.card, target, seconds).set_trans(Trans::Cubic).set_ease(Ease::Out).set_delay(delay);
    t.tween_rotation(*e.card, angle, seconds).set_delay(delay);
    t.tween_scale(*e.card, {scale, scale}, seconds).set_delay(delay);
    t.tween_opacity(*e.card, 1.0f, 0.12).set_delay(delay);
    ++animations_started;
  }
}

// Does not arrange, so raised cards stay up until the next arrangement.
void dream_hand::forget_pointer() {
  hovered.clear();
  keyboard_focus.clear();
}

// The resting rectangle counts as well as the card's current shape. Otherwise a pointer at the
// lower edge would lose the card as it lifts, and it would drop and rise again in a loop.
bool dream_hand::hit(const std::string& id, Vec2 point) const {
  auto it = items.find(id);
  if (it == items.end() || !it->second.card) return false;
  const Vec2 local = to_local(point);
  if (Rect2(it->second.base, {CARD_WIDTH, CARD_HEIGHT}).has_point(local)) return true;
  const Control& card = *it->second.card;
  return card.has_point(card.to_local(point));
}

void dream_hand::scan_hover() {
  SceneTree* t = tree();
  if (!t || !t->gui()) return;
  const Vec2 pointer = t->gui()->input().pointer_position();
  // Any pointer motion ends keyboard focus; the change shows at the next arrangement.
  if (pointer != m_last_pointer) {
    // The stored position starts at -1, so the first sample is not taken for a movement and leaves
    // keyboard focus alone.
    if (m_last_pointer.x >= 0) keyboard_focus.clear();
    m_last_pointer = pointer;
  }
  std::vector<std::string> candidates;
  // The hovered card is tried first, so it keeps the hover where shapes overlap. The others follow
  // from last to first, as later plain cards have the higher layer.
  if (!hovered.empty()) candidates.push_back(hovered);
  for (auto it = order.rbegin(); it != order.rend(); ++it)
    if (it->is_string() && it->get<std::string>() != hovered) candidates.push_back(it->get<std::string>());
  std::string found;
  for (const std::string& id : candidates)
    if (hit(id, pointer)) {
      found = id;
      break;
    }
  if (found == hovered) return;
  hovered = found;
  arrange();
}

}  // namespace vaq::features
