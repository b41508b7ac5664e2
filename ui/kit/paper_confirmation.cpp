/*
 * Puts off building until the sheet is first shown, so the owner can add a form beforehand. The
 * first popup_centered builds the notice, adds the cancel button and moves the form under the
 * message; later ones only refresh the texts, bring the sheet forward and lay it out.
 */
#include "ui/kit/paper_confirmation.h"

#include <memory>

namespace vaq::ui {

using vaq::engine::Node;

paper_confirmation::paper_confirmation() { set_name(NAME); }

void paper_confirmation::on_enter_tree() {
  reward_notice::on_enter_tree();
  if (!built) hide();
}

void paper_confirmation::first_showing() {
  // The owner's form: whatever was added to the sheet before it was first shown.
  std::vector<Node*> form;
  for (const auto& child : children()) form.push_back(child.get());
  Node* owner = parent();
  // Without a parent built stays false, so popup_centered gives up and the next call tries again.
  if (!owner) return;
  build(*owner, title, dialog_text);
  set_name(NAME);
  m_ok->on_pressed = [this] { accept(); };
  m_cancel = &m_content->add<vaq::engine::Button>(cancel_button_text);
  m_cancel->set_name("CancelPaperConfirmation");
  m_cancel->set_font_size(32);
  m_cancel->set_focus_mode(vaq::engine::FocusMode::All);
  m_cancel->on_pressed = [this] { cancel(); };
  if (!form.empty()) {
    auto column = std::make_unique<vaq::engine::VBoxContainer>();
    m_column = column.get();
    m_column->set_name("PaperForm");
    m_column->set_separation(20);
    m_column->set_size_flags_horizontal(vaq::engine::size_flags::EXPAND_FILL);
    // Moves the owning pointer, so the label lives on and m_message stays valid.
    std::unique_ptr<Node> message = m_scroll->remove_child(*m_message);
    m_column->add_child(std::move(message));
    for (Node* part : form) {
      if (std::unique_ptr<Node> moved = remove_child(*part)) m_column->add_child(std::move(moved));
    }
    m_scroll->add_child(std::move(column));
  }
  built = true;
}

void paper_confirmation::popup_centered(vaq::engine::Vec2) {
  if (!built) first_showing();
  if (!built) return;
  m_title->set_text(title);
  m_message->set_text(dialog_text);
  m_message->set_visible(!dialog_text.empty());
  m_ok->set_text(ok_button_text);
  m_cancel->set_text(cancel_button_text);
  set_visible(true);
  if (Node* owner = parent()) owner->move_child(*this, owner->child_count() - 1);
  stamp_front();
  layout_sheet();
  if (is_inside_tree()) m_ok->grab_focus();
}

void paper_confirmation::accept() {
  // Hiding comes before the signal, so a handler that shows the sheet again is not undone.
  if (dialog_hide_on_ok) hide();
  confirmed.emit();
}

void paper_confirmation::cancel() {
  hide();
  canceled.emit();
}

void paper_confirmation::cancel_key() {
  // A hidden sheet must not emit canceled.
  if (visible()) cancel();
}

void paper_confirmation::after_layout() {
  if (!m_cancel) return;
  const vaq::engine::Rect2 panel = panel_rect();
  const float centre = panel.position.x + panel.size.x / 2.0f;
  const vaq::engine::Vec2 ok_at = m_ok->position();
  // Splits a gap of 40 about the centre: at 500, cancel spans 240 to 480 and OK starts at 520.
  m_ok->set_position({centre + 20.0f, ok_at.y});
  m_cancel->set_rect({{centre - 260.0f, ok_at.y}, {240.0f, 104.0f}});
}

}  // namespace vaq::ui
