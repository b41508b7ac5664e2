#pragma once
// The shell's two dialogs (confirmation, rename) in a plain form built from engine controls,
// until the paper confirmation dialog of the view kit replaces it: a sheet on layer 200 with a
// title, a body, a wrapping message and two buttons. OK may keep the dialog open.
#include <functional>
#include <string>

#include "engine/core/canvas_layer.h"
#include "engine/gui/box_container.h"
#include "engine/gui/button.h"
#include "engine/gui/label.h"

namespace vaq::shell {

class shell_dialog : public vaq::engine::CanvasLayer {
 public:
  shell_dialog(std::string name, std::string title, std::string ok_text, std::string cancel_text);
  std::string_view type_name() const override { return "shell_dialog"; }

  void set_text(std::string text) { m_message->set_text(std::move(text)); }
  const std::string& text() const { return m_message->text(); }
  vaq::engine::VBoxContainer& body() { return *m_body; }
  vaq::engine::Button& ok_button() { return *m_ok; }
  vaq::engine::Button& cancel_button() { return *m_cancel; }
  void popup() { show(); }

  std::function<void()> on_ok;
  std::function<void()> on_cancel;

 private:
  vaq::engine::Label* m_message = nullptr;
  vaq::engine::VBoxContainer* m_body = nullptr;
  vaq::engine::Button* m_ok = nullptr;
  vaq::engine::Button* m_cancel = nullptr;
};

// A notice sheet over the shell ("RewardNotice") with a title, a message and a close button;
// freed when closed. Plain form until the view kit's notice sheet replaces it.
class reward_notice : public vaq::engine::CanvasLayer {
 public:
  reward_notice(const std::string& title, const std::string& message, const std::string& card_name);
  std::string_view type_name() const override { return "reward_notice"; }
  const std::string& title() const { return m_title; }
  const std::string& message() const { return m_text; }

 private:
  std::string m_title;
  std::string m_text;
};

}  // namespace vaq::shell
