#pragma once
// What the shell asks of the view kit, given by the program that makes the shell: the shared
// confirmation sheets, the reward notice, the paper look over the shell's theme, the page footers
// the network caption sits on, and where remote pictures come from. The shell names no class of
// the kit; the kit's `kit_shell_ui()` fills this in.
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/node.h"
#include "engine/core/signal.h"
#include "engine/gui/button.h"
#include "engine/gui/control.h"
#include "engine/gui/label.h"
#include "engine/io/json.h"
#include "engine/text/font.h"

namespace vaq::engine {
class HttpClient;
class Theme;
}

namespace vaq::shell {

// A confirmation sheet with OK and cancel (the shell's `dialog` and `name_dialog`). Its texts are
// read at every showing; children added to `sheet()` before the first showing become a form under
// the message.
class confirmation {
 public:
  virtual ~confirmation() = default;

  std::string title = "确认操作";
  std::string dialog_text;
  std::string ok_button_text = "确认";
  std::string cancel_button_text = "取消";
  bool dialog_hide_on_ok = true;
  vaq::engine::Signal<> confirmed;
  vaq::engine::Signal<> canceled;

  // Shows the sheet; the requested size may be ignored (the sheet lays itself out).
  virtual void popup_centered(vaq::engine::Vec2 requested_size = {}) = 0;
  virtual bool visible() const = 0;
  virtual void hide() = 0;
  virtual vaq::engine::Label* heading() const = 0;
  virtual vaq::engine::Label* message() const = 0;
  virtual vaq::engine::Button* ok_button() const = 0;
  virtual vaq::engine::Button* cancel_button() const = 0;
  // The sheet itself, where its owner adds a form before the first showing.
  virtual vaq::engine::Control& sheet() = 0;
  virtual const vaq::engine::Control& sheet() const = 0;

  vaq::engine::Node* find_child(std::string_view name, bool recursive = true) const {
    return sheet().find_child(name, recursive);
  }
};

struct shell_ui {
  // Adds a confirmation sheet to `owner`, kept for the run.
  std::function<confirmation&(vaq::engine::Node& owner)> add_confirmation;
  // Opens a notice sheet over `owner` (a card face when `card` is not empty).
  std::function<void(vaq::engine::Node& owner, const std::string& title, const std::string& message,
                     const vaq::engine::Json& card)>
      show_notice;
  // Puts the paper look on top of the shell's theme.
  std::function<void(vaq::engine::Theme& theme)> theme;
  // A page view's footer (its status label) or null; its safe rectangle in its own coordinates;
  // the footer rule; the footer typeface.
  std::function<vaq::engine::Label*(vaq::engine::Control& view)> footer;
  std::function<vaq::engine::Rect2(vaq::engine::Control& view)> safe_area;
  std::function<void(vaq::engine::Label& footer, vaq::engine::Control& view)> fit_footer;
  std::function<vaq::engine::Font()> footer_font;
  // Remote pictures come over `http`, also from the project's own loopback address.
  std::function<void(vaq::engine::HttpClient& http, const std::string& project_url)> remote_pictures;
};

}  // namespace vaq::shell
