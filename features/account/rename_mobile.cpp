/*
 * Shows a modal panel for changing the player name and saves it through the shell. build() lays
 * the panel over the window, submit() checks the text and starts save() as a shell task, and
 * save() either closes the overlay or shows the error and unlocks it. m_saving blocks a second
 * submit and a dismissal while a save runs.
 */
#include "features/account/rename_mobile.h"

#include <algorithm>

#include "engine/core/scene_tree.h"
#include "engine/gui/texture_rect.h"
#include "services/text_trim.h"
#include "shell/main.h"
#include "ui/kit/shell_host.h"

namespace vaq::features {

using namespace vaq::engine;
using namespace vaq::shell;

namespace {
const Color ERROR_RED = Color::from_hex("b3261e");
}  // namespace

rename_mobile::rename_mobile() {
  set_name("RenameMobile");
  set_z_index(1000);
}

void rename_mobile::build(main& host) {
  m_host = &host;
  if (host.tree()) set_rect({{0, 0}, host.tree()->window_size()});
  setup(vaq::ui::shell_host::of(host));
  set_mouse_filter(MouseFilter::Stop);
  // The page behind can be seen but not used.
  if (auto* backdrop = dynamic_cast<ColorRect*>(find_child("Backdrop", false))) {
    backdrop->set_color({0, 0, 0, 0.18f});
    backdrop->set_mouse_filter(MouseFilter::Stop);
  }
  if (page_scroll) page_scroll->hide();

  m_layer = &add<Control>();
  m_layer->set_name("RenamePanel");
  m_layer->set_mouse_filter(MouseFilter::Ignore);
  panel(*m_layer, {{0, 0}, PANEL});
  text_at(*m_layer, "修改玩家名", {{60, 40}, {740, 60}}, 40);
  text_at(*m_layer, "输入新的昵称 · 最多 16 个字", {{60, 110}, {740, 44}}, 28, MUTED());
  m_input = &m_layer->add<LineEdit>();
  m_input->set_name("RenameInput");
  m_input->set_max_length(16);
  m_input->set_font_size(30);
  place(*m_layer, *m_input, {{60, 170}, {740, 72}});
  // Filled in before text_changed is connected: the handler uses m_error, which is still null at
  // this point.
  m_input->set_text(host.game->state.value("player_name", std::string()));
  m_input->text_changed.connect([this](const std::string&) { m_error->set_text(""); });
  m_input->text_submitted.connect([this](const std::string&) { submit(); });
  m_error = &text_at(*m_layer, "", {{60, 256}, {740, 40}}, 26, ERROR_RED);
  m_error->set_name("RenameError");
  m_cancel = &button(*m_layer, "取消", {{110, 340}, {300, 80}}, vaq::ui::kit_action([this] { dismiss(); }));
  m_save = &button(*m_layer, "保存", {{450, 340}, {300, 80}}, vaq::ui::kit_action([this] { submit(); }), true);
  _fit();
  m_input->grab_focus();
  m_input->select_all();
}

// Until the panel exists the base class does the fitting.
void rename_mobile::_fit() {
  if (!m_layer) {
    social_mobile_paper::_fit();
    return;
  }
  const Rect2 safe = _home_safe_rect();
  if (!safe.has_area()) return;
  // The tighter side decides: 1280 × 720 gives min(0.8, 1.39) = 0.8, a panel of 688 × 376 placed
  // at (296, 172).
  const float scale = std::min(safe.size.y / 900.0f, safe.size.x / 920.0f);
  m_layer->set_size(PANEL);
  m_layer->set_scale({scale, scale});
  m_layer->set_position(safe.center() - PANEL * scale * 0.5f);
}

void rename_mobile::submit() {
  if (m_saving || !m_host || m_host->cloud_busy) return;
  if (vaq::services::trim_edges(m_input->text()).empty()) {
    m_error->set_text("请输入昵称。");
    return;
  }
  set_saving(true);
  // Owned by the shell: the page render that follows success must not drop the save.
  m_host->start(save(m_input->text()));
}

// The overlay may be gone by the time _perform returns, so the name is held by value, the host by
// a local reference, and the overlay is reached only through the weak handle. Success is reported
// even without the overlay; an error then has nowhere to show and is dropped.
Task<void> rename_mobile::save(std::string name) {
  main& host = *m_host;
  auto self = weak<rename_mobile>();
  const std::string error = co_await host._perform("rename", fields("name", name));
  rename_mobile* overlay = self.get();
  if (error.empty()) {
    if (overlay) overlay->queue_free();
    host._result("", "玩家名已保存。");
    co_return;
  }
  if (!overlay) co_return;
  overlay->m_error->set_text(error);
  // Unlocks the field and buttons, so the name can be corrected and sent again.
  overlay->set_saving(false);
}

void rename_mobile::set_saving(bool on) {
  m_saving = on;
  m_cancel->set_disabled(on);
  m_save->set_disabled(on);
  m_input->set_editable(!on);
  m_save->set_text(on ? "保存中…" : "保存");
}

void rename_mobile::dismiss() {
  if (!m_saving) queue_free();
}

}  // namespace vaq::features
