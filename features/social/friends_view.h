#pragma once
// The friends page "好友" (and "好友聊天", where the chat panel stands in the list's place in a
// portrait window and beside it in a landscape one): the player's own code, the search, the
// friends and requests tabs, the friend list ordered by the latest chat, the add-friend form, the
// gift history and the friend modal with the private note. One class for both window families
// on the social frame; the tab, the search, the typed code and the open form live on the shell.
#include <map>
#include <string>

#include "engine/gui/box_container.h"
#include "engine/gui/line_edit.h"
#include "engine/gui/scroll_container.h"
#include "model/json.h"
#include "ui/kit/social_mobile_paper.h"

namespace vaq::shell {
class main;
}

namespace vaq::features {

class chat_panel;

class friends_view : public vaq::ui::social_mobile_paper {
 public:
  static constexpr const char* EMPTY_FRIENDS = "没有符合条件的好友";
  static constexpr const char* EMPTY_REQUESTS = "暂时没有好友申请";

  friends_view();
  std::string_view type_name() const override { return "friends_view"; }

  using social_mobile_paper::build;
  void build(vaq::shell::main& shell);

  // Rebuilds only the friend list (the chat's replies and the search call it).
  void refresh_list();
  void gift_history();
  void open_lookup();
  // The friend modal "好友操作" of an accepted friend.
  void peer_more(const std::string& code);
  void close_modal() override;

  vaq::shell::main* shell() const { return m_shell; }
  chat_panel* chat() const { return m_chat; }

 protected:
  void frame_step(double seconds) override;

 private:
  void build_list_panel(const vaq::engine::Rect2& rect);
  void build_right(const vaq::engine::Rect2& rect);
  void list_row(vaq::engine::VBoxContainer& list, const vaq::model::Json& relation);
  void fade_badges();
  std::string tab() const;

  vaq::shell::main* m_shell = nullptr;
  vaq::engine::VBoxContainer* m_list = nullptr;
  vaq::engine::ScrollContainer* m_list_scroll = nullptr;
  chat_panel* m_chat = nullptr;
  float m_row_height = 128;
  float m_font = 30;
  // The unread badge each row showed at the last build, by friend code.
  std::map<std::string, vaq::engine::Weak<vaq::engine::Control>> m_badges;
};

}  // namespace vaq::features
