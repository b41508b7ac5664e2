#pragma once
// The mailbox page "邮箱": the letters of one page with their read and attachment states, a pager
// with "刷新", and the open letter with its attachment, claim and delete. Portrait: the list
// above the letter on a tall page; landscape: side by side. One class on the social frame; it
// shows the mailbox's own status line (`mail_error`), not the shell's.
#include <string>

#include "model/json.h"
#include "ui/kit/social_mobile_paper.h"

namespace vaq::shell {
class main;
}

namespace vaq::features {

class mail_view : public vaq::ui::social_mobile_paper {
 public:
  static constexpr const char* EMPTY = "信箱暂时没有来信";
  static constexpr const char* LOADING = "正在取信…";

  mail_view();
  std::string_view type_name() const override { return "mail_view"; }

  using social_mobile_paper::build;
  void build(vaq::shell::main& shell);

 private:
  void build_list(const vaq::engine::Rect2& rect);
  void build_detail(const vaq::engine::Rect2& rect);
  vaq::model::Json open_letter() const;

  vaq::shell::main* m_shell = nullptr;
};

}  // namespace vaq::features
