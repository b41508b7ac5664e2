/*
 * Builds a modal sheet in code and keeps it fitted to its owner. A build first makes sure the
 * sheet has a parent, then makes the parts, stamps the sheet as the newest one and lays it out;
 * later size changes run only the layout. Parts are placed in design units inside one scaled
 * content layer, while the shade stays outside it and covers the full area. The sheets share a
 * list of weak references and a rising counter, from which each one works out whether the cancel
 * key is meant for it.
 */
#include "ui/kit/reward_notice.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/scene_tree.h"
#include "engine/gui/gui_root.h"
#include "ui/kit/kit_host.h"
#include "ui/kit/memory_card.h"
#include "ui/kit/mobile_safe_area.h"
#include "ui/kit/touch_scroll.h"

namespace vaq::ui {

using vaq::engine::Color;
using vaq::engine::Control;
using vaq::engine::Rect2;
using vaq::engine::Vec2;

namespace {

const Color INK = Color::from_hex("30332f");
const Color MUTED = Color::from_hex("858b7b");

// Every sheet alive, for the cancel key's "topmost shown sheet" (one thread, no lock).
std::vector<vaq::engine::Weak<reward_notice>>& sheets() {
  static std::vector<vaq::engine::Weak<reward_notice>> all;
  return all;
}

// The first stamp is 1, which leaves 0 free to mean a sheet that was not stamped yet.
std::uint64_t next_front() {
  static std::uint64_t counter = 0;
  return ++counter;
}

// Reaches only the nodes present at the time of the call, so it runs after the card is filled.
// Nodes that are not controls are skipped themselves, but their children are still visited.
void ignore_pointer(vaq::engine::Node& node) {
  if (Control* c = vaq::engine::as_control(&node)) {
    c->set_mouse_filter(vaq::engine::MouseFilter::Ignore);
    c->set_focus_mode(vaq::engine::FocusMode::None);
  }
  for (const auto& child : node.children()) ignore_pointer(*child);
}

// The owner as a kit host, or the kit host it keeps as a child (the shell keeps its own there).
kit_host* owner_host(vaq::engine::Node* owner) {
  if (!owner) return nullptr;
  if (auto* host = dynamic_cast<kit_host*>(owner)) return host;
  for (const auto& child : owner->children())
    if (auto* host = dynamic_cast<kit_host*>(child.get())) return host;
  return nullptr;
}

// Non-numbers, NaN and infinities give 0; a fraction is cut toward zero, so 7.9 becomes 7.
std::int64_t whole(const vaq::engine::Json& value) {
  if (!value.is_number()) return 0;
  const double v = value.get<double>();
  return std::isfinite(v) ? static_cast<std::int64_t>(v) : 0;
}

}  // namespace

reward_notice::reward_notice() {
  set_name(NAME);
  sheets().push_back(weak<reward_notice>());
}

reward_notice::~reward_notice() {
  // Expired entries go along with this sheet's own, so dead references do not pile up in the
  // shared list.
  std::erase_if(sheets(), [this](const auto& w) { return !w || w.get() == this; });
}

void reward_notice::on_enter_tree() {
  Control::on_enter_tree();
  // The flag stops a sheet that leaves the tree and comes back from registering a second
  // interceptor. Without a gui it stays unset, so the next entry tries again.
  if (m_keys_registered || !gui()) return;
  m_keys_registered = true;
  gui()->input().add_interceptor(*this, [this](const vaq::engine::InputEvent& event) {
    const auto* key = std::get_if<vaq::engine::KeyEvent>(&event);
    if (!key || key->key != vaq::engine::Key::Escape || !key->pressed) return false;
    // Each sheet has its own interceptor, so a covered sheet must return false and leave the key
    // to the one in front.
    if (!is_topmost()) return false;
    cancel_key();
    return true;
  });
}

void reward_notice::stamp_front() { m_front = next_front(); }

bool reward_notice::is_topmost() const {
  // A sheet queued for deletion stops counting at once, here and in the loop, so a second Escape
  // before its removal goes to the sheet beneath.
  if (!is_visible_in_tree() || is_queued_for_deletion() || m_front == 0) return false;
  for (const auto& other : sheets()) {
    const reward_notice* sheet = other.get();
    if (!sheet || sheet == this || !sheet->is_visible_in_tree() || sheet->is_queued_for_deletion()) continue;
    if (sheet->m_front > m_front) return false;
  }
  return true;
}

void reward_notice::cancel_key() { queue_free(); }

reward_notice& reward_notice::show(vaq::engine::Node& owner_ui, const std::string& title, const std::string& message,
                                   const vaq::engine::Json& data) {
  auto& notice = owner_ui.add<reward_notice>();
  notice.build(owner_ui, title, message, data);
  return notice;
}

void reward_notice::build(vaq::engine::Node& owner_ui, const std::string& title, const std::string& message,
                          const vaq::engine::Json& data) {
  // The parent must be set before make_parts, which finds the kit host through parent(). The owner
  // holds the notice from here on, so the caller must not delete it.
  if (!parent()) owner_ui.add_child(std::unique_ptr<vaq::engine::Node>(this));
  set_anchors_preset(vaq::engine::AnchorPreset::FullRect);
  set_z_index(DRAW_ORDER);
  set_mouse_filter(vaq::engine::MouseFilter::Stop);
  if (!m_content) make_parts(title, message, data);
  // Building the same sheet again moves it to the front for the cancel key, while its parts and
  // its resize connection are kept.
  stamp_front();
  m_ok->on_pressed = [this] { queue_free(); };
  if (!m_layout_connected) {
    m_layout_connected = true;
    resized.connect([this] { layout_sheet(); });
  }
  layout_sheet();
  touch_scroll::queue_configure(*m_scroll);
  if (is_inside_tree()) m_ok->grab_focus();
}

void reward_notice::make_parts(const std::string& title, const std::string& message, const vaq::engine::Json& data) {
  auto& shade = add<vaq::engine::ColorRect>(Color{0, 0, 0, 0.22f});
  shade.set_name("Shade");
  shade.set_anchors_preset(vaq::engine::AnchorPreset::FullRect);
  // The sheet's own Stop filter is what blocks the owner below; the shade only draws.
  shade.set_mouse_filter(vaq::engine::MouseFilter::Ignore);

  m_content = &add<Control>();
  m_content->set_name("Content");
  m_content->set_mouse_filter(vaq::engine::MouseFilter::Ignore);

  m_panel = &m_content->add<vaq::engine::Panel>();
  m_panel->set_name("Panel");
  vaq::engine::StyleBox panel_box = vaq::engine::StyleBox::flat(Color::white(), MUTED, 2.0f, 18.0f);
  m_panel->add_theme_stylebox_override("panel", panel_box);
  m_panel->set_mouse_filter(vaq::engine::MouseFilter::Ignore);

  m_title = &m_content->add<vaq::engine::Label>(title);
  m_title->set_name("RewardTitle");
  m_title->set_font_size(38);
  m_title->set_font_color(INK);
  m_title->set_wrap(vaq::engine::TextWrap::Smart);

  m_scroll = &m_content->add<vaq::engine::ScrollContainer>();
  m_scroll->set_name("RewardScroll");
  m_scroll->set_horizontal_enabled(false);
  m_message = &m_scroll->add<vaq::engine::Label>(message);
  m_message->set_name("RewardDescription");
  m_message->set_font_size(30);
  m_message->set_font_color(MUTED);
  m_message->set_line_spacing(14);
  m_message->set_wrap(vaq::engine::TextWrap::Smart);
  m_message->set_size_flags_horizontal(vaq::engine::size_flags::EXPAND_FILL);

  // Anything but a filled object leaves m_card null, which layout_sheet reads as the text-only
  // form.
  if (data.is_object() && !data.empty()) {
    kit_host* host = owner_host(parent());
    auto card = host ? host->CardScene().instantiate() : std::make_unique<memory_card>();
    // The raw pointer is taken before the move, because the content layer owns the card
    // afterwards.
    m_card = card.get();
    m_content->add_child(std::move(card));
    m_card->set_name("RewardCard");
    const auto text = [&](const char* key, const char* fallback) {
      const auto it = data.find(key);
      return it != data.end() && it->is_string() ? it->get<std::string>() : std::string(fallback);
    };
    m_card->set_card_name(text("name", ""));
    m_card->set_face_value(data.contains("value") ? whole(data["value"]) : 0);
    const auto foil = data.find("foil");
    // Only a JSON true turns the foil on; the number 1 or the string "true" leaves it off.
    m_card->set_foil_enabled(foil != data.end() && foil->is_boolean() && foil->get<bool>());
    m_card->set_foil_pattern(text("foil_pattern", "rainbow"));
    m_card->set_artwork_source(text("artwork", ""));
    ignore_pointer(*m_card);
  }

  m_ok = &m_content->add<vaq::engine::Button>(CLOSE_TEXT);
  m_ok->set_name("CloseRewardNotice");
  m_ok->set_font_size(32);
  m_ok->set_focus_mode(vaq::engine::FocusMode::All);
}

// Works in the sheet's own coordinates. Without a kit host or a usable display area the result is
// simply the whole sheet.
Rect2 reward_notice::safe_rect() const {
  Rect2 safe({0, 0}, size());
  const kit_host* host = owner_host(parent());
  if (host && mobile_safe_area::reads_display(*this)) {
    const vaq::engine::DisplayMetrics metrics = host->display();
    if (metrics.safe_area.has_area())
      safe = safe.intersection(mobile_safe_area::from_screen(*this, metrics.safe_area, metrics.screen_transform));
  }
  return safe;
}

void reward_notice::layout_sheet() {
  if (!m_content) return;
  const Rect2 safe = safe_rect();
  // An empty area (a window minimised to nothing) keeps the previous placement.
  if (!(safe.size.x > 0.0f && safe.size.y > 0.0f)) return;
  const bool narrow = safe.size.x / safe.size.y < 1.15f;
  // The shorter design side becomes 900 units: a 1920x1080 area is wide, gets factor 1.2 and
  // bounds of 1600x900, while 1080x1920 is narrow and gets 900x1600.
  const float factor = narrow ? safe.size.x / 900.0f : safe.size.y / 900.0f;
  const Vec2 bounds = safe.size / factor;
  m_content->set_position(safe.position);
  m_content->set_scale({factor, factor});
  m_content->set_size(bounds);

  const float width = std::min(1120.0f, bounds.x - 80.0f);
  // In 1600x900 bounds the panel is 1120x810 with a card and 1120x600 without; the 80 units taken
  // off keep a margin of at least 40 on each side.
  const float height = m_card ? std::min(narrow ? 1300.0f : 810.0f, bounds.y - 80.0f) : std::min(600.0f, bounds.y - 80.0f);
  const Vec2 origin = (bounds - Vec2{width, height}) / 2.0f;
  m_panel_rect = {origin, {width, height}};
  m_panel->set_rect(m_panel_rect);

  float tx = origin.x + 48.0f, ty = origin.y + 45.0f, tw = width - 96.0f;
  if (m_card) {
    const float cw = narrow ? 250.0f : 350.0f;
    const Vec2 card_size{cw, cw * 16.0f / 9.0f};
    if (narrow) {
      m_card->set_rect({{origin.x + (width - cw) / 2.0f, origin.y + 48.0f}, card_size});
      ty = origin.y + 48.0f + card_size.y + 35.0f;
    } else {
      m_card->set_rect({origin + Vec2{48.0f, 90.0f}, card_size});
      tx = origin.x + 455.0f;
      // The text column starts at 455 and is 503 narrower than the panel, which leaves the same 48
      // units free on the right as the card has on the left.
      tw = width - 503.0f;
      ty = origin.y + 80.0f;
    }
  }
  m_title->set_rect({{tx, ty}, {tw, 110.0f}});
  // The message ends 160 units above the panel's bottom and the button starts at 130, a gap of 30.
  // On a very low panel the 60 unit minimum wins over that gap.
  m_scroll->set_rect({{tx, ty + 140.0f}, {tw, std::max(60.0f, origin.y + height - 160.0f - (ty + 140.0f))}});
  m_ok->set_rect({{origin.x + (width - 240.0f) / 2.0f, origin.y + height - 130.0f}, {240.0f, 104.0f}});
  // Runs last, so a subclass placing its own buttons reads the new panel_rect().
  after_layout();
}

}  // namespace vaq::ui
