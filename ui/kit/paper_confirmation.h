#pragma once
// The paper confirmation sheet: the notice's sheet with OK and cancel, settable texts read at
// every showing, and room under the message for a form of the owner's own (children added
// before the first showing). Made by its owner, hidden as soon as it enters the tree; shown with
// popup_centered any number of times; the owner frees it when done.
#include <string>
#include <vector>

#include "engine/core/signal.h"
#include "engine/gui/box_container.h"
#include "shell/shell_ui.h"
#include "ui/kit/reward_notice.h"

namespace vaq::ui {

// The shell's confirmation sheets are these (its texts and signals come from the shell's side).
class paper_confirmation : public reward_notice, public vaq::shell::confirmation {
 public:
  static constexpr const char* NAME = "PaperConfirmation";

  paper_confirmation();
  std::string_view type_name() const override { return "paper_confirmation"; }

  bool built = false;

  // Shows the sheet; the requested size is accepted and ignored (the sheet lays itself out).
  void popup_centered(vaq::engine::Vec2 requested_size = {}) override;
  void accept();
  void cancel();

  bool visible() const override { return reward_notice::visible(); }
  void hide() override { reward_notice::hide(); }
  vaq::engine::Label* heading() const override { return reward_notice::heading(); }
  vaq::engine::Label* message() const override { return reward_notice::message(); }
  vaq::engine::Button* ok_button() const override { return reward_notice::ok_button(); }
  vaq::engine::Button* cancel_button() const override { return m_cancel; }
  vaq::engine::Control& sheet() override { return *this; }
  const vaq::engine::Control& sheet() const override { return *this; }
  using reward_notice::find_child;
  // The column holding the message and the owner's form (null without a form).
  vaq::engine::VBoxContainer* form_column() const { return m_column; }

 protected:
  void on_enter_tree() override;
  void cancel_key() override;
  void after_layout() override;

 private:
  void first_showing();

  vaq::engine::Button* m_cancel = nullptr;
  vaq::engine::VBoxContainer* m_column = nullptr;
};

}  // namespace vaq::ui
