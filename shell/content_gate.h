#pragma once
// The full-window preparing gate shown until the start-up content step succeeds: a white panel
// that takes every pointer press, "正在准备游戏", the step's message with the art progress, and
// "重新检查", hidden while a step runs.
#include "engine/core/canvas_layer.h"
#include "engine/core/signal.h"
#include "engine/gui/button.h"
#include "engine/gui/label.h"

namespace vaq::services {
class client_updates;
}

namespace vaq::shell {

class main;

class content_gate : public vaq::engine::CanvasLayer {
 public:
  content_gate() : CanvasLayer(120) {}
  std::string_view type_name() const override { return "content_gate"; }

  void build(main& host, vaq::services::client_updates& updates);
  void refresh();

 protected:
  void on_exit_tree() override;

 private:
  main* m_host = nullptr;
  vaq::services::client_updates* m_updates = nullptr;
  vaq::engine::Label* m_status = nullptr;
  vaq::engine::Button* m_retry = nullptr;
  vaq::engine::ConnectionId m_changed = 0;
  vaq::engine::ConnectionId m_progress = 0;
  vaq::engine::Weak<vaq::engine::Node> m_art;
};

}  // namespace vaq::shell
