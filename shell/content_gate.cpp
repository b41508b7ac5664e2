/*
 * Shows the state of the start-up content step and lets the player run it again. `build` creates
 * the controls once and subscribes to the update service and, if there is one, the card art cache;
 * both signals lead to `refresh`, which redraws from their current values. Leaving the tree ends
 * the subscriptions, because their callbacks hold a plain pointer to this layer.
 */
#include "shell/content_gate.h"

#include "engine/gui/box_container.h"
#include "engine/gui/panel_container.h"
#include "services/card_art_cache.h"
#include "services/client_updates.h"
#include "shell/main.h"

namespace vaq::shell {

using namespace vaq::engine;

// The host must already be in a tree, since its tree is dereferenced to find the art cache.
void content_gate::build(main& host, vaq::services::client_updates& updates) {
  m_host = &host;
  m_updates = &updates;
  auto& panel = add<PanelContainer>();
  panel.set_name("GatePanel");
  panel.set_anchors_preset(AnchorPreset::FullRect);
  panel.set_mouse_filter(MouseFilter::Stop);
  StyleBox white;
  white.bg_color = Color::white();
  panel.add_theme_stylebox_override("panel", white);
  auto& column = panel.add<VBoxContainer>();
  column.set_alignment(BoxAlignment::Center);
  column.set_separation(24);
  column.set_custom_minimum_size({540, 0});
  column.set_size_flags_horizontal(size_flags::SHRINK_CENTER);
  auto& title = column.add<Label>("正在准备游戏");
  title.set_horizontal_alignment(TextAlign::Center);
  title.set_font_size(32);
  title.set_font_color(Color::from_hex("343832"));
  m_status = &column.add<Label>();
  m_status->set_name("GateStatus");
  m_status->set_horizontal_alignment(TextAlign::Center);
  m_status->set_wrap(TextWrap::Word);
  m_status->set_font_size(23);
  m_status->set_font_color(Color::from_hex("858d7d"));
  m_retry = &column.add<Button>("重新检查");
  m_retry->set_custom_minimum_size({0, 58});
  m_retry->on_pressed = [this] {
    if (m_host) m_host->start(m_host->_startup_updates());
  };
  m_changed = updates.changed.connect([this] { refresh(); });
  if (auto* art = vaq::services::card_art_cache::service(*host.tree(), &host.http())) {
    // Held weakly, so the cache may be destroyed before the gate.
    m_art = art->weak();
    m_progress = art->progress_changed.connect([this] { refresh(); });
  }
  // Draws the present state at once, without waiting for a signal.
  refresh();
}

// Does nothing before `build` has set the pointers. With the art cache gone, the progress line is
// simply empty.
void content_gate::refresh() {
  if (!m_updates || !m_status) return;
  auto* art = dynamic_cast<vaq::services::card_art_cache*>(m_art.get());
  m_status->set_text(m_updates->content_message + "\n" + (art ? art->progress_text() : std::string()));
  m_retry->set_visible(!m_updates->syncing_content);
}

void content_gate::on_exit_tree() {
  if (m_updates && m_changed) m_updates->changed.disconnect(m_changed);
  if (auto* art = dynamic_cast<vaq::services::card_art_cache*>(m_art.get()); art && m_progress)
    art->progress_changed.disconnect(m_progress);
  // Zero marks both as disconnected, so leaving the tree again does not disconnect them twice.
  m_changed = m_progress = 0;
}

}  // namespace vaq::shell
