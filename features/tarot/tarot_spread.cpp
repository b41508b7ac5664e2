// The spread: six slots in three columns and two rows, each a closed back that turns over to the
// card widget of its spread entry, one after another, and remembers per reading what it turned.
#include <algorithm>
#include <cstdio>

#include "engine/anim/easing.h"
#include "engine/gui/texture_rect.h"
#include "features/tarot/tarot_view.h"
#include "shell/main.h"
#include "ui/kit/chat_fonts.h"

namespace vaq::features {

using namespace vaq::engine;

namespace {

// Height over width: a slot 205 wide gets a card about 364 high.
constexpr float CARD_RATIO = 16.0f / 9.0f;
// Seconds: slot 0 starts after 0.15 and slot 5 after 0.15 + 5 * 0.13 = 0.80.
constexpr double FIRST_TURN = 0.15, TURN_STEP = 0.13;
constexpr double NARROW_SECONDS = 0.2, WIDEN_SECONDS = 0.27;

// Index 0 gives "01  过去"; the index must be 0 to 5, the range of `POSITIONS`.
std::string slot_label(int index) {
  char text[64];
  std::snprintf(text, sizeof text, "%02d  %s", index + 1, POSITIONS[index]);
  return text;
}

// An entry without a `tarot` object still gets its orientation, after an empty name.
std::string orientation_caption(const Json& entry) {
  const Json* tarot = vaq::model::get_object(entry, "tarot");
  const std::string name = tarot ? vaq::model::get_text(*tarot, "name", "") : std::string();
  return name + " · " + (vaq::model::get_bool(entry, "reversed", false) ? "逆位" : "正位");
}

// The closed back: "✧", a large "?" and "记忆未启" on a framed sheet.
Control& card_back(vaq::ui::album_view& view, Control& holder, Vec2 size) {
  auto& back = holder.add<Panel>();
  back.set_name("TarotBack");
  back.add_theme_stylebox_override("panel", StyleBox::flat(vaq::ui::album_view::SAGE(), vaq::ui::home_view::INK(),
                                                           2.0f, size.x * 0.08f));
  back.set_mouse_filter(MouseFilter::Ignore);
  back.set_rect({{0, 0}, size});
  const auto centred = [&](const char* name, const std::string& text, Rect2 rect, float font) -> Label& {
    Label& label = view.text_at(back, text, rect, font);
    label.set_horizontal_alignment(TextAlign::Center);
    label.set_name(name);
    return label;
  };
  // The page's font has no dingbats: the star takes the packaged fallback that has it.
  Label& star = centred("TarotBackStar", "✧", {0, size.y * 0.06f, size.x, size.y * 0.14f}, size.x * 0.14f);
  if (const Font font = vaq::ui::chat_fonts::get_font("✧"); font.valid()) star.set_font(font);
  centred("TarotBackMark", "?", {0, size.y * 0.30f, size.x, size.y * 0.34f}, size.x * 0.42f);
  centred("TarotBackText", "记忆未启", {0, size.y * 0.76f, size.x, size.y * 0.12f}, size.x * 0.11f);
  return back;
}

}  // namespace

// Places come from the box and the slot width. With the portrait page's 820 x 1000 box, width 205
// and font 28, a slot is about 458 high, the rows are about 85 apart, and each card stands about
// 34 inside its 273 wide column. `sync()` must have set `reading` and `reduce` before.
void tarot_view::build_spread(const Rect2& box, float slot_width, float label_font) {
  // No reading or no array leaves six closed slots with disabled buttons.
  const Json spread = reading.is_object() && reading.contains("spread") && reading["spread"].is_array()
                          ? reading["spread"]
                          : Json::array();
  const std::string id = vaq::model::get_text(reading, "id", "");
  const std::vector<int> turned = id.empty() ? std::vector<int>() : remembered_turns(id);
  const Vec2 card{slot_width, slot_width * CARD_RATIO};
  const float line = label_font * 1.45f, gap = 6.0f;
  const float slot_height = line + gap + card.y + gap + line;
  // Each column is a third of the box with its slot in the middle, so that labels and captions
  // wider than a card stay over their own column and inside the spread.
  const float column = box.size.x / 3;
  const float row_gap = std::max(0.0f, box.size.y - 2 * slot_height);

  // Sized once for all six, so the references taken in the loop stay valid.
  slots.assign(SLOTS, slot{});
  for (int i = 0; i < SLOTS; ++i) {
    slot& s = slots[i];
    s.entry = i < static_cast<int>(spread.size()) && spread[i].is_object() ? spread[i] : Json();
    const float text_x = box.position.x + (i % 3) * column, text_w = column;
    const float x = text_x + (column - slot_width) / 2;
    const float y = box.position.y + (i / 3) * (slot_height + row_gap);

    Label& label = text_at(*canvas, slot_label(i), {text_x, y, text_w, line}, label_font);
    label.set_horizontal_alignment(TextAlign::Center);
    label.set_name("TarotPosition_" + std::to_string(i));
    s.label = &label;

    auto& holder = canvas->add<Control>();
    holder.set_name("TarotSlot_" + std::to_string(i));
    holder.set_mouse_filter(MouseFilter::Ignore);
    holder.set_rect({{x, y + line + gap}, card});
    // The turn scales the holder: with the pivot in the centre it narrows to the card's middle
    // instead of its left edge.
    holder.set_pivot_offset({card.x / 2, card.y / 2});
    s.holder = &holder;
    s.back = &card_back(*this, holder, card);
    if (!s.entry.is_null()) {
      // The plain card widget: the slot's own hit button takes the taps.
      auto& front = album_view::card(holder, s.entry, {{0, 0}, card});
      front.set_mouse_filter(MouseFilter::Ignore);
      front.hide();
      s.front = &front;
    }

    Label& caption = text_at(*canvas, "等待揭晓", {text_x, y + line + gap + card.y + gap, text_w, line},
                             label_font * 0.9f, MUTED());
    caption.set_horizontal_alignment(TextAlign::Center);
    caption.set_name("TarotCaption_" + std::to_string(i));
    s.caption = &caption;

    // A sibling of the holder, not its child, so the tap area keeps its full width while the card
    // narrows.
    auto& hit = canvas->add<Button>();
    hit.set_name("TarotCard_" + std::to_string(i));
    const StyleBox none = StyleBox::none();
    for (const char* state : {"normal", "hover", "pressed", "hover_pressed", "focus", "disabled"})
      hit.add_theme_stylebox_override(state, none);
    hit.set_rect({{x, y + line + gap}, card});
    hit.set_disabled(s.entry.is_null());
    if (!s.entry.is_null()) hit.set_cursor_shape(CursorShape::PointingHand);
    hit.on_pressed = [this, i] { tap(i); };
    s.hit = &hit;
  }
  for (int i = 0; i < SLOTS; ++i) {
    if (slots[i].entry.is_null()) continue;
    // Cards turned before open at once and without animation; the others start one step apart.
    if (reduce || std::find(turned.begin(), turned.end(), i) != turned.end()) face_up(slots[i], i);
    else turn(i, FIRST_TURN + i * TURN_STEP);
  }
}

// Called in mid turn by the animation, or directly when nothing is animated. The memory is written
// here, so a page rebuilt later shows the card open, while a card whose turn was cut short before
// this point is turned again.
void tarot_view::face_up(slot& s, int index) {
  if (Control* back = s.back.get()) back->hide();
  if (Control* front = s.front.get()) front->show();
  s.face_up = true;
  if (Label* caption = s.caption.get()) {
    caption->set_text(orientation_caption(s.entry));
    caption->set_font_color(INK());
  }
  remember_turn(index);
}

void tarot_view::turn(int index, double delay) {
  slot& s = slots[index];
  Control* holder = s.holder.get();
  if (s.entry.is_null() || s.turning || s.face_up || !holder) return;
  if (reduce) {
    face_up(s, index);
    return;
  }
  // Set before the delay runs, so a tap on a card still waiting its turn does not start a second
  // animation.
  s.turning = true;
  s.animation = Tween::create(*holder);
  if (delay > 0) s.animation->tween_interval(delay);
  s.animation->tween_scale(*holder, {0.02f, 1.0f}, NARROW_SECONDS).set_trans(Trans::Sine).set_ease(Ease::In);
  // Back and front change places at 2% width, where the swap is hardly seen. The callbacks take
  // the index and look the slot up, holding no reference into `slots`.
  s.animation->tween_callback([this, index] { face_up(slots[index], index); });
  s.animation->tween_scale(*holder, {1.0f, 1.0f}, WIDEN_SECONDS).set_trans(Trans::Sine).set_ease(Ease::Out);
  s.animation->tween_callback([this, index] { slots[index].turning = false; });
}

// The first tap turns a closed card; a tap on an open one chooses it. `chosen` is part of the
// detail key and not of the layout key, so the choice itself rebuilds the panel and leaves the
// spread alone.
void tarot_view::tap(int index) {
  slot& s = slots[index];
  if (s.entry.is_null()) return;
  if (!s.face_up) {
    turn(index, 0);
    return;
  }
  chosen = index;
  sync();
  if (!portrait() || !detail_scroll) return;
  // The panel stands under the spread: bring its top into view once laid out.
  Weak<ScrollContainer> scroll(page_scroll);
  Weak<ScrollContainer> panel(detail_scroll);
  call_deferred([this, scroll, panel] {
    ScrollContainer* page = scroll.get();
    ScrollContainer* detail = panel.get();
    // From canvas units to page units: a panel at 1500 on a canvas scaled by 0.5 is scrolled to
    // 750.
    if (page && detail && canvas) page->set_scroll_vertical(detail->position().y * canvas->scale().y);
  });
}

}  // namespace vaq::features
