#pragma once
// The settings page "设置": five tabs (sound, display and motion, account, gift code, about), an
// account panel, and the page's own dialog frame. Every preference goes through the shell's
// `_device_change`; the page writes nothing itself. Portrait windows get a 900 × 2200 canvas
// with a drop-down of the tabs; wide windows a 900-high canvas with a tab column on the left.
#include <string>
#include <vector>

#include "engine/gui/line_edit.h"
#include "engine/gui/option_button.h"
#include "shell/feature_registry.h"
#include "ui/kit/social_paper.h"

namespace vaq::shell {
class main;
}

namespace vaq::features {

using vaq::shell::main;

class settings_view : public vaq::ui::social_paper {
 public:
  static constexpr const char* TABS[] = {"声音", "画面与动效", "账号", "兑换码", "关于"};
  static constexpr const char* PICKER_SCOPE = "settings_view/build/picker";
  static constexpr const char* DIAGNOSTICS_HEADER = "ZORVANE CARD 0.1.2 / provider-fix8";

  settings_view();
  std::string_view type_name() const override { return "settings_view"; }

  using social_paper::build;
  void build(main& owner);
  void change_tab(const std::string& name);
  void _fit() override;

  // The dialog frame every dialog of the page uses, and its paragraphs and buttons.
  vaq::engine::VBoxContainer& modal(const std::string& title) override;
  vaq::engine::Label& flow_label(vaq::engine::Node& parent, const std::string& value, float font = 30) override;
  vaq::engine::Button& flow_button(vaq::engine::Node& parent, const std::string& title,
                                   vaq::ui::kit_action callback) override;

  // The dialogs.
  void open_sound_reset();
  void open_diagnostics();
  void open_clearing();
  void open_sign_out();
  void open_updates();
  void open_licences();

  // "a***@example.com" for the page; "登录后，继续你的收藏。" without an address.
  static std::string masked_email(const std::string& address);
  // The sign-in report of the diagnostics dialog.
  std::string diagnostics_report() const;
  // What the about tab shows after "版本：" ("开发构建" for a build without a version text).
  static std::string app_version();

  // --- Page state ---
  bool wide_layout = false;
  bool signed_in = false;
  std::string tab;
  vaq::engine::OptionButton* picker = nullptr;
  vaq::engine::LineEdit* redeem_field = nullptr;
  vaq::engine::Label* footer = nullptr;
  vaq::engine::Control* content = nullptr;  // the scrolling body of the wide layout's panel

 protected:
  void frame_step(double seconds) override;

 private:
  // Where a tab's rows go: a parent, its left edge, its width and the next row's top.
  struct rows {
    vaq::engine::Control* parent;
    float x, width, y;
  };
  void render_portrait();
  void render_landscape();
  void top_row(const vaq::engine::Rect2& back, const vaq::engine::Rect2& title, const vaq::engine::Rect2& close,
               float font);
  void landscape_panel();
  void account_panel(vaq::engine::Control& parent, const vaq::engine::Rect2& rect);
  void tab_content(rows& at);
  void sound_tab(rows& at);
  void display_tab(rows& at);
  void account_tab(rows& at);
  void redeem_tab(rows& at);
  void about_tab(rows& at);
  void enlarge(vaq::engine::Control& body);
  vaq::engine::Control& preference_switch(rows& at, const std::string& title, const std::string& key);
  vaq::engine::Label& note(rows& at, const std::string& text, float height);
  vaq::engine::Button& wide_button(rows& at, const std::string& title, vaq::ui::kit_action action,
                                   bool selected = false);
  std::string player_name() const;

  main* m_shell = nullptr;
  vaq::engine::Rect2 m_fitted_safe;
  bool m_render_asked = false;
};

// The page table entry of the settings page (field "settings_view", one class for both families).
vaq::shell::page_entry settings_view_entry();

}  // namespace vaq::features
