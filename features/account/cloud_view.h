#pragma once
// The sign-in page "联网测试": an e-mail and password form in two modes (sign-in, sign-up), the
// device conveniences "记住账号" and "下次自动登录", a way to the settings page, and the unsynced
// state of an account whose collection has not been synced yet. The page talks to no backend:
// every action goes to a shell handler. Portrait windows get a 900 × 1900 canvas that scrolls;
// wide windows a 900-high canvas fitted into the safe rectangle.
#include <string>
#include <vector>

#include "engine/gui/check_box.h"
#include "engine/gui/line_edit.h"
#include "shell/feature_registry.h"
#include "ui/kit/social_paper.h"

namespace vaq::shell {
class main;
}

namespace vaq::features {

using vaq::shell::main;

class cloud_view : public vaq::ui::social_paper {
 public:
  static constexpr const char* NOTE = "自动登录仅在本机保存加密会话，不保存密码";
  static constexpr const char* MISMATCH = "两次输入的密码不一致。";

  cloud_view();
  std::string_view type_name() const override { return "cloud_view"; }

  using social_paper::build;
  void build(main& owner);
  void authenticate();
  void switch_mode();
  void _fit() override;

  // --- Page state ---
  bool signup = false;
  bool unsynced = false;
  bool wide_layout = false;
  bool auto_login_available = false;
  vaq::engine::LineEdit* email = nullptr;
  vaq::engine::LineEdit* password = nullptr;
  vaq::engine::LineEdit* confirm = nullptr;
  vaq::engine::Button* submit = nullptr;
  vaq::engine::CheckBox* remember_box = nullptr;
  vaq::engine::CheckBox* auto_login_box = nullptr;
  vaq::engine::Label* message = nullptr;

 protected:
  void frame_step(double seconds) override;

 private:
  void render_form();
  void render_landscape();
  void landscape_metrics();
  vaq::engine::Vec2 form_position() const;
  void form_rows(vaq::engine::Control& form, float x, float width, float y, bool labels_left);
  void configure_auto_login(vaq::engine::CheckBox& box);
  vaq::engine::LineEdit& field(vaq::engine::Control& parent, const vaq::engine::Rect2& rect,
                               const std::string& placeholder, bool secret);
  std::string submit_caption() const;

  main* m_shell = nullptr;
  std::vector<vaq::engine::Control*> m_form_controls;
  vaq::engine::Control* m_form = nullptr;
  vaq::engine::Control* m_settings = nullptr;
  vaq::engine::Control* m_artwork = nullptr;
  vaq::engine::Rect2 m_fitted_safe;
  bool m_render_asked = false;
  bool m_stacked = false;
};

}  // namespace vaq::features

namespace vaq::features {

// The page table entry of the sign-in page (field "login_view", one class for both families).
vaq::shell::page_entry cloud_view_entry();

}  // namespace vaq::features
