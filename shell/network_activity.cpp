/*
 * Each frame it gives last frame's covered footer back, refits the footers of visible pages,
 * decides whether a caption is due and places it. step drives this: find_reference picks the
 * footer to sit on, place copies its position, scale and font size, and the text is chosen last.
 * Host callbacks may be left unset, so each is tested before use. The caption's controls are
 * created once; calling build again only swaps the host.
 */
#include "shell/network_activity.h"

#include <cmath>

#include "engine/core/scene_tree.h"

namespace vaq::shell {

using vaq::engine::Control;
using vaq::engine::Label;
using vaq::engine::Rect2;
using vaq::engine::TextAlign;
using vaq::engine::Vec2;

namespace {

const vaq::engine::Color FOOTER_COLOR = vaq::engine::Color::from_hex("858b7b");

// The on-screen scale of a control (axis-aligned pages only; rotation is never used here).
Vec2 screen_scale(const Control& control) {
  const auto t = control.global_transform();
  return {std::hypot(t.a, t.b), std::hypot(t.c, t.d)};
}

}  // namespace

const std::vector<std::string>& network_activity::VIEW_ORDER() {
  static const std::vector<std::string> order = {
      "home_view",   "shop_view",   "bag_view",     "workshop_view", "album_view", "station_view",
      "friends_view", "profile_view", "name_view",  "market_view",   "ranking_view", "mail_view",
      "login_view",  "settings_view", "tarot_view", "dream_view"};
  return order;
}

network_activity::network_activity() { set_name("network_activity"); }

void network_activity::build(network_activity_host host) {
  m_host = std::move(host);
  if (m_layer) return;
  m_layer = &add<vaq::engine::CanvasLayer>(LAYER);
  auto& frame = m_layer->add<Control>();
  frame.set_name("NetworkActivityFrame");
  frame.set_anchors_preset(vaq::engine::AnchorPreset::FullRect);
  frame.set_mouse_filter(vaq::engine::MouseFilter::Ignore);
  m_caption = &frame.add<Label>();
  m_caption->set_name("NetworkActivityCaption");
  m_caption->set_mouse_filter(vaq::engine::MouseFilter::Ignore);
  m_caption->set_horizontal_alignment(TextAlign::Right);
  m_caption->set_font_size(FONT_SIZE);
  m_caption->set_font_color(FOOTER_COLOR);
  if (m_host.font.valid()) m_caption->set_font(m_host.font);
  m_caption->set_clip_text(true);
  m_caption->hide();
  set_process(true);
}

std::string network_activity::dots() const {
  if (m_host.reduced && m_host.reduced()) return "…";
  // The count changes three times a second: 0.4 s gives floor(1.2) = 1, so two dots; 1.0 s gives 3
  // % 3 = 0, so one.
  const int count = 1 + static_cast<int>(std::floor(m_elapsed * 3.0)) % 3;
  return std::string(static_cast<std::size_t>(count), '.');
}

network_activity::reference network_activity::find_reference() const {
  reference ref;
  // The fallback when no visible page has a visible footer: the shell's status line, with a right
  // edge 30 units inside the window.
  ref.control = m_host.feedback ? m_host.feedback() : nullptr;
  ref.right = (tree() ? tree()->window_size().x : 0.0f) - 30.0f;
  if (!m_host.view || !m_host.footer) return ref;
  for (const std::string& field : VIEW_ORDER()) {
    Control* view = m_host.view(field);
    if (!view || !view->is_visible_in_tree()) continue;
    Label* footer = m_host.footer(*view);
    if (!footer || !footer->is_visible_in_tree()) continue;
    const Rect2 safe = m_host.safe_area ? m_host.safe_area(*view) : Rect2({0, 0}, view->size());
    // The inset follows the safe height: 900 gives 24, 450 gives 12.
    const float inset = 24.0f * safe.size.y / 900.0f;
    ref.control = footer;
    ref.view = view;
    ref.right = view->global_transform().apply(Vec2{safe.position.x + safe.size.x - inset, safe.position.y}).x;
    const bool profile_waiting =
        field == "profile_view" && !(m_host.profile_loaded && m_host.profile_loaded());
    // On these pages the caption replaces the footer instead of sitting at the right of its line;
    // the profile page does so only until its record is loaded.
    ref.takes_place = field == "bag_view" || field == "login_view" || profile_waiting;
    return ref;
  }
  return ref;
}

void network_activity::place(const reference& ref) {
  Label& caption = *m_caption;
  if (!ref.control) return;
  const Vec2 scale = screen_scale(*ref.control);
  const Vec2 top_left = ref.control->global_position();
  caption.set_scale(scale);
  if (ref.takes_place) {
    caption.set_position(top_left);
    caption.set_size(ref.control->size());
    if (caption.horizontal_alignment() != TextAlign::Left) caption.set_horizontal_alignment(TextAlign::Left);
    // Hidden so the two texts do not overlap. m_covered is weak because the page may be freed
    // before the next step shows the footer again; the cast holds since takes_place is set only
    // together with a Label footer.
    ref.control->hide();
    m_covered = static_cast<Label*>(ref.control);
  } else {
    // The width is scaled too, so the right edge lands on ref.right: at scale 0.5 the caption
    // starts 340 to the left of it.
    caption.set_position({ref.right - WIDTH * scale.x, top_left.y});
    caption.set_size({WIDTH, ref.control->size().y});
    if (caption.horizontal_alignment() != TextAlign::Right) caption.set_horizontal_alignment(TextAlign::Right);
  }
  if (const auto* label = dynamic_cast<const Label*>(ref.control)) {
    if (caption.vertical_alignment() != label->vertical_alignment())
      caption.set_vertical_alignment(label->vertical_alignment());
  }
  const float size = ref.control->theme_font_size();
  if (caption.theme_font_size() != size) caption.set_font_size(size);
  if (caption.theme_color("font_color") != FOOTER_COLOR) caption.set_font_color(FOOTER_COLOR);
}

void network_activity::step(double delta) {
  // Runs before anything else, because find_reference skips footers that are not visible and would
  // miss the one hidden last frame.
  if (Label* covered = m_covered.get()) covered->show();
  m_covered.reset();
  if (!m_caption) return;
  if (m_host.view && m_host.footer && m_host.fit_footer) {
    for (const std::string& field : VIEW_ORDER()) {
      Control* view = m_host.view(field);
      if (!view || !view->is_visible_in_tree()) continue;
      if (Label* footer = m_host.footer(*view)) m_host.fit_footer(*footer, *view);
    }
  }
  const bool waiting = (m_host.cloud_busy && m_host.cloud_busy()) || (m_host.backend_busy && m_host.backend_busy());
  const std::string page = m_host.page ? m_host.page() : std::string();
  const bool duel = page == "梦境对战" && m_host.server_mode && m_host.server_mode();
  // Restarts at zero when the wait ends, so short waits with an idle frame between them never add
  // up to the threshold. A duel in server mode shows its status with no delay.
  m_elapsed = waiting ? m_elapsed + delta : 0.0;
  if (!(m_elapsed > SHOW_AFTER || duel)) {
    if (m_caption->visible()) m_caption->hide();
    return;
  }
  place(find_reference());
  std::string text;
  if (waiting) text = std::string(m_elapsed > SLOW_AFTER ? SLOW : SYNCING) + dots();
  else text = m_host.duel_status ? m_host.duel_status() : std::string();
  // Takes precedence over the sync text: while a sign-in is being restored, the caption mirrors
  // the status line.
  if (page == "联网测试" && m_host.login_restoring && m_host.login_restoring()) {
    Label* status = m_host.feedback ? m_host.feedback() : nullptr;
    text = status ? status->text() : std::string();
  } else if (page == "个人空间" && m_host.view && m_host.view("profile_view") &&
             !(m_host.profile_loaded && m_host.profile_loaded())) {
    text = std::string(READING_SPACE) + dots();
  }
  if (m_caption->text() != text) m_caption->set_text(text);
  if (!m_caption->visible()) m_caption->show();
}

}  // namespace vaq::shell
