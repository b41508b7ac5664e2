#pragma once
// The paper confirmation sheet: the notice's sheet with OK and cancel, settable texts read at
// every showing, and room under the message for a form of the owner's own (children added
// before the first showing). Made by its owner, hidden as soon as it enters the tree; shown with
// popup_centered any number of times; the owner frees it when done.
#include <string>
#include <vector>

#include "engine/core/signal.h"
#include "engine/gui/box_container.h"
#include "ui/kit/reward_notice.h"

namespace vaq::ui {

class paper_confirmation : public reward_notice {
 public:
  static constexpr const char* NAME = "PaperConfirmation";

  paper_confirmation();
  std::string_view type_name() const override { return "paper_confirmation"; }

  std::string title = "确认操作";
  std::string dialog_text;
  std::string ok_button_text = "确认";
  std::string cancel_button_text = "取消";
  bool dialog_hide_on_ok = true;
  bool built = false;

  // Shows the sheet; the requested size is accepted and ignored (the sheet lays itself out).
  void popup_centered(vaq::engine::Vec2 requested_size = {});
  void accept();
  void cancel();

  vaq::engine::Button* cancel_button() const { return m_cancel; }
  // The column holding the message and the owner's form (null without a form).
  vaq::engine::VBoxContainer* form_column() const { return m_column; }

  vaq::engine::Signal<> confirmed;
  vaq::engine::Signal<> canceled;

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
