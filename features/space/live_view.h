#pragma once
// The live tie-in page "直播联动": the room's state, binding a streaming account by code, the seven
// tiers of the stream with their clock, the popularity-ticket rewards and the rewards waiting for
// one claim. It shows the server's reply and counts down on the server clock; it decides nothing.
#include <string>

#include "engine/io/json.h"
#include "ui/kit/landscape_paper.h"

namespace vaq::shell {
class main;
}

namespace vaq::features {

class live_view : public vaq::ui::landscape_paper {
 public:
  live_view();
  std::string_view type_name() const override { return "live_view"; }

  using landscape_paper::build;
  void build(vaq::shell::main& shell);
  // The server clock now: the reply's server_time plus the time since it arrived.
  double server_now() const;
  void update_clock();

 protected:
  void frame_step(double seconds) override;

 private:
  float section(vaq::engine::Node& body, float y, float width, const std::string& title);
  vaq::engine::Label& line(vaq::engine::Node& body, const std::string& text, const vaq::engine::Rect2& rect,
                           const std::string& name, float font = 28);
  // A wrapped paragraph as tall as its lines at `width`; the y under it.
  struct place {
    float x, y, width;
  };
  float para(vaq::engine::Node& body, const std::string& text, const place& at, const std::string& name,
             float font = 26);
  vaq::engine::Button& action(vaq::engine::Node& body, const std::string& caption, const vaq::engine::Rect2& rect,
                              const std::string& name, const std::string& run, const std::string& code = "");

  vaq::shell::main* m_shell = nullptr;
  vaq::engine::Json m_reply = vaq::engine::Json::object();
  vaq::engine::Weak<vaq::engine::Label> m_countdown, m_tier_clock;
};

}  // namespace vaq::features
