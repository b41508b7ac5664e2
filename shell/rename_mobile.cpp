/*
 * Builds the rename overlay and carries one name from the field to the backend. submit checks the
 * input and locks the controls, then hands save to the shell as a task; success frees the overlay,
 * and failure shows the error and unlocks it for another try. build must come first, since submit
 * and set_saving use the controls it creates.
 */
#include "shell/rename_mobile.h"

#include "engine/gui/box_container.h"
#include "engine/gui/panel_container.h"
#include "services/text_trim.h"
#include "shell/main.h"

namespace vaq::shell {

using namespace vaq::engine;

rename_mobile::rename_mobile() {
  set_z_index(1000);
  set_anchors_preset(AnchorPreset::FullRect);
  set_mouse_filter(MouseFilter::Stop);
}

void rename_mobile::build(main& host) {
  m_host = &host;
  // The shade: the page behind can be seen but not used.
  on_draw = [](Control& self, Painter& painter) {
    painter.fill_rect(Rect2({0, 0}, self.size()), Color{0, 0, 0, 0.18f});
  };
  auto& panel = add<PanelContainer>();
  panel.set_anchors_preset(AnchorPreset::Center);
  panel.set_custom_minimum_size({860, 470});
  auto& column = panel.add<VBoxContainer>();
  column.set_separation(18);
  column.add<Label>("修改玩家名").set_name("Title");
  column.add<Label>("输入新的昵称 · 最多 16 个字");
  m_input = &column.add<LineEdit>();
  m_input->set_name("RenameInput");
  m_input->set_max_length(16);
  m_input->set_custom_minimum_size({0, 56});
  m_input->set_text(host.game->state.value("player_name", std::string()));
  // Connected after the initial set_text, because m_error is still null at that point.
  m_input->text_changed.connect([this](const std::string&) { m_error->set_text(""); });
  m_input->text_submitted.connect([this](const std::string&) { submit(); });
  m_error = &column.add<Label>();
  m_error->set_name("RenameError");
  m_error->set_font_color(Color::from_hex("b3261e"));
  auto& row = column.add<HBoxContainer>();
  m_cancel = &row.add<Button>("取消");
  m_save = &row.add<Button>("保存");
  m_cancel->on_pressed = [this] { dismiss(); };
  m_save->on_pressed = [this] { submit(); };
  m_input->grab_focus();
  m_input->select_all();
}

void rename_mobile::submit() {
  // The text field can submit as well as the button, so the saving flag, not the disabled button,
  // is what stops a second request.
  if (m_saving || !m_host || m_host->cloud_busy) return;
  if (vaq::services::trim_edges(m_input->text()).empty()) {
    m_error->set_text("请输入昵称。");
    return;
  }
  set_saving(true);
  // Owned by the shell: the page render that follows success must not drop the save.
  m_host->start(save(m_input->text()));
}

Task<void> rename_mobile::save(std::string name) {
  main& host = *m_host;
  // The overlay can be freed during the request, so host is taken out first and the members are
  // reached only through the weak reference afterwards.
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
  // Closing is refused during a save, so an error still has a place to appear.
  if (!m_saving) queue_free();
}

}  // namespace vaq::shell
