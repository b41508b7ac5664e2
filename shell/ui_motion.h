#pragma once
// Interface motion: the hover tint and press bounce of every button, and the fade-ins of pages,
// dialogs and overlays. One object for the run, reachable as ui_motion::instance() (UIMotion);
// it binds every button that joins the scene tree, so no page asks for these itself. Everything
// is skipped under reduced motion.
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/anim/tween.h"
#include "engine/core/node.h"
#include "engine/gui/control.h"
#include "engine/io/json.h"

namespace vaq::shell {

// Starts every property move on one control at once and returns the running tween, to which a
// further step can be chained. Properties: "modulate", "self_modulate", "opacity", "scale",
// "position".
vaq::engine::TweenRef tween_parallel(vaq::engine::Control& control,
                                     const std::vector<std::pair<std::string, vaq::engine::TweenValue>>& moves,
                                     double seconds);

class ui_motion : public vaq::engine::Node {
 public:
  static constexpr double HOVER_TIME = 0.12;
  static constexpr double PRESS_TIME = 0.07;
  static constexpr double RETURN_TIME = 0.18;
  static constexpr double ENTER_TIME = 0.22;
  static constexpr float PRESS_SCALE = 0.97f;
  static constexpr vaq::engine::Color HOVER_TINT{0.92f, 0.94f, 0.89f, 1.0f};
  static constexpr const char* FRIEND_CHAT = "好友聊天";

  // `reduced` answers whether the device preferences ask for reduced motion.
  explicit ui_motion(std::function<bool()> reduced);
  ~ui_motion() override;
  std::string_view type_name() const override { return "ui_motion"; }

  // The service of the run (UIMotion), or null before it is made.
  static ui_motion* instance();

  void bind_button(vaq::engine::Control& button);
  void press(vaq::engine::Control& control);
  void enter(vaq::engine::Control& control, double duration = ENTER_TIME);
  // `memos` is the shell's keyed memo map (its "motion_page" entry); views may hold nulls.
  void page_enter(std::map<std::string, vaq::engine::Json>& memos, const std::string& key,
                  const std::vector<vaq::engine::Control*>& views);

  bool reduced() const { return m_reduced && m_reduced(); }
  // The running animation of a channel ("tint", "press", "enter"), for tests.
  static vaq::engine::TweenRef running(const vaq::engine::Control& control, const std::string& channel);

 protected:
  void on_enter_tree() override;
  void on_exit_tree() override;

 private:
  void hover(vaq::engine::Control& button, bool on);
  void reset(vaq::engine::Control& control);
  static void cancel(vaq::engine::Control& control, const std::string& channel);
  static void keep(vaq::engine::Control& control, const std::string& channel, vaq::engine::TweenRef tween);

  std::function<bool()> m_reduced;
  vaq::engine::ConnectionId m_watch = 0;
};

}  // namespace vaq::shell
