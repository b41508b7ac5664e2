/*
 * Builds the shell's modal sheets on a shared frame: a full-window shade that stops the pointer,
 * with a centred column inside. The confirmation dialog starts hidden and is reused through
 * popup() and hide(), while the reward notice shows at once and frees itself when closed.
 */
#include "shell/shell_dialog.h"

#include "engine/gui/panel_container.h"

namespace vaq::shell {
namespace {

using namespace vaq::engine;

// A full-window shade that takes the pointer, with a centred column in a panel.
VBoxContainer& sheet(CanvasLayer& layer) {
  auto& shade = layer.add<Control>();
  shade.set_name("Shade");
  shade.set_anchors_preset(AnchorPreset::FullRect);
  shade.set_mouse_filter(MouseFilter::Stop);
  auto& panel = shade.add<PanelContainer>();
  panel.set_anchors_preset(AnchorPreset::Center);
  panel.set_custom_minimum_size({520, 0});
  auto& column = panel.add<VBoxContainer>();
  column.set_separation(16);
  return column;
}

}  // namespace

shell_dialog::shell_dialog(std::string name, std::string title, std::string ok_text, std::string cancel_text)
    : CanvasLayer(200) {
  set_name(std::move(name));
  auto& column = sheet(*this);
  column.add<Label>(std::move(title)).set_name("Title");
  // Stands empty above the message, for the owner to fill with a form through body().
  m_body = &column.add<VBoxContainer>();
  m_message = &column.add<Label>();
  m_message->set_wrap(TextWrap::Word);
  auto& row = column.add<HBoxContainer>();
  m_cancel = &row.add<Button>(std::move(cancel_text));
  m_ok = &row.add<Button>(std::move(ok_text));
  m_ok->set_custom_minimum_size({0, 48});
  m_cancel->set_custom_minimum_size({0, 48});
  // Does not hide the dialog: on_ok must do that itself once it accepts the input.
  m_ok->on_pressed = [this] {
    if (on_ok) on_ok();
  };
  m_cancel->on_pressed = [this] {
    // Hidden before the callback, so on_cancel may open the dialog again without it being closed
    // afterwards.
    hide();
    if (on_cancel) on_cancel();
  };
  hide();
}

reward_notice::reward_notice(const std::string& title, const std::string& message, const std::string& card_name)
    : CanvasLayer(200), m_title(title), m_text(message) {
  set_name("RewardNotice");
  auto& column = sheet(*this);
  column.add<Label>(title).set_name("Title");
  auto& text = column.add<Label>(message);
  text.set_wrap(TextWrap::Word);
  if (!card_name.empty()) column.add<Label>(card_name).set_name("Card");
  auto& close = column.add<Button>("知道了");
  close.set_custom_minimum_size({0, 48});
  // Deferred, because the button running this handler is a descendant of the notice being freed.
  close.on_pressed = [this] { queue_free(); };
}

}  // namespace vaq::shell
