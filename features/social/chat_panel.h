#pragma once
// The chat panel of "好友聊天": the friend's avatar and names, the actions on the friend, the
// message log (rebuilt only when the messages changed, keeping the reading position), delivery
// claim buttons in gift bubbles, and the compose box with its counter and send button. Built by
// the friends page in a rectangle of its canvas, rebuilt with the page.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/gui/box_container.h"
#include "engine/gui/button.h"
#include "engine/gui/label.h"
#include "engine/gui/scroll_container.h"
#include "engine/gui/text_edit.h"
#include "engine/core/task.h"
#include "model/json.h"

namespace vaq::shell {
class main;
}

namespace vaq::features {

class friends_view;

class chat_panel : public vaq::engine::Control {
 public:
  chat_panel();
  std::string_view type_name() const override { return "chat_panel"; }

  void build(vaq::shell::main& shell, friends_view& page);
  // The log (when the messages changed), the draft, the send button and the page's friend list.
  void refresh();
  void update_send();

  // The bubble width of a message: its text's natural width plus 8, at least 440 with a
  // delivery, at most 65 % of the log's width.
  static float bubble_width(const std::string& body, bool delivery, float log_width, float font_size);
  // The height of the message text wrapped at `width`.
  static float text_height(const std::string& body, float width, float font_size);

 private:
  class message_row;

  void build_head();
  void build_actions(float y);
  void build_compose();
  void fill_log(const vaq::model::Json& messages);
  std::unique_ptr<vaq::engine::Control> make_row();
  void bind_row(vaq::engine::Control& row, std::size_t index);
  vaq::engine::Button& action(const std::string& caption, const vaq::engine::Rect2& rect, std::function<void()> fn);
  bool blocked() const;
  void send();
  void tick();
  vaq::engine::Task<void> scroll_to_end();
  vaq::engine::Task<void> end_of_entries();

  vaq::shell::main* m_shell = nullptr;
  friends_view* m_page = nullptr;
  std::string m_code;
  bool m_landscape = false;
  float m_width = 800, m_height = 1000;
  vaq::engine::Label* m_echo = nullptr;
  vaq::engine::Label* m_live = nullptr;
  vaq::engine::ScrollContainer* m_log = nullptr;  // the virtual list of the messages
  vaq::engine::Weak<vaq::engine::Control> m_empty;
  vaq::engine::TextEdit* m_compose = nullptr;
  vaq::engine::Label* m_counter = nullptr;
  vaq::engine::Button* m_send = nullptr;
  vaq::model::Json m_messages = vaq::model::Json::array();  // the messages shown
  std::string m_shown;              // the same, as text
  bool m_filled = false;
  bool m_was_blocked = false;
  std::int64_t m_highest = 0;       // the highest message id shown
  std::int64_t m_enter_above = -1;  // while a fill binds its rows: newer messages enter with a motion
  double m_last_ime = -1.0;         // when composition text was last present (seconds since start)
};

}  // namespace vaq::features
