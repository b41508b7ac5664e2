#pragma once
// The network-activity caption: a one-line note on layer 50, shown once the client has waited for
// the backend a moment, sitting on the visible page's footer line. On the duel page it shows the
// realtime connection's state. Its per-frame step also keeps every visible page's footer in place.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/canvas_layer.h"
#include "engine/core/node.h"
#include "engine/gui/control.h"
#include "engine/gui/label.h"

namespace vaq::shell {

// What the caption reads from the shell every frame.
struct network_activity_host {
  std::function<bool()> cloud_busy;
  std::function<bool()> backend_busy;  // the backend client has an exchange in flight
  std::function<std::string()> page;
  std::function<bool()> login_restoring;
  std::function<vaq::engine::Label*()> feedback;  // the shell's status line
  std::function<bool()> server_mode;
  std::function<std::string()> duel_status;     // the duel realtime listener's status text
  std::function<bool()> profile_loaded;         // the personal space view has its profile
  std::function<vaq::engine::Control*(const std::string& field)> view;
  std::function<bool()> reduced;
  // The view's footer (its `status` label) or null.
  std::function<vaq::engine::Label*(vaq::engine::Control& view)> footer;
  // The view's safe rectangle in its own coordinates; the view's whole area when not given.
  std::function<vaq::engine::Rect2(vaq::engine::Control& view)> safe_area;
  // The footer rule of the view kit.
  std::function<void(vaq::engine::Label& footer, vaq::engine::Control& view)> fit_footer;
  vaq::engine::Font font;  // the footer typeface (none: the theme's)
};

class network_activity : public vaq::engine::Node {
 public:
  static constexpr int LAYER = 50;
  static constexpr double SHOW_AFTER = 0.35;
  static constexpr double SLOW_AFTER = 5.0;
  static constexpr float FONT_SIZE = 26.0f;
  static constexpr float WIDTH = 680.0f;
  static constexpr const char* SYNCING = "正在与云端同步";
  static constexpr const char* SLOW = "网络较慢，正在等待确认";
  static constexpr const char* READING_SPACE = "正在读取空间";
  // The personal space view keeps its `profile` record under this metadata key (a Json record,
  // empty while the space has not been read).
  static constexpr const char* PROFILE_META = "profile";
  // Views in the order they are examined.
  static const std::vector<std::string>& VIEW_ORDER();

  network_activity();
  std::string_view type_name() const override { return "network_activity"; }

  void build(network_activity_host host);
  // One frame's step; `delta` is the frame's duration in seconds.
  void step(double delta);

  vaq::engine::Label* caption() const { return m_caption; }
  double elapsed() const { return m_elapsed; }

 protected:
  void on_process(double delta) override { step(delta); }

 private:
  struct reference {
    vaq::engine::Control* control = nullptr;  // the footer, or the shell's status line
    vaq::engine::Control* view = nullptr;
    float right = 0.0f;
    bool takes_place = false;
  };
  reference find_reference() const;
  void place(const reference& ref);
  std::string dots() const;

  network_activity_host m_host;
  vaq::engine::CanvasLayer* m_layer = nullptr;
  vaq::engine::Label* m_caption = nullptr;
  vaq::engine::Weak<vaq::engine::Label> m_covered;
  double m_elapsed = 0.0;
};

}  // namespace vaq::shell
