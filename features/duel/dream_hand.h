#pragma once
// One player's duel hand as a fan of cards: side by side on a shallow arc, tilted outwards; a
// picked card raised with a check badge; the card under the pointer or holding keyboard focus
// raised a little less, straightened and enlarged. Cards that enter rise into place one after
// the other, cards that stay glide to their new places. A tap is a choice while the hand is
// interactive and a request to look at the card otherwise.
#include <map>
#include <string>

#include "engine/anim/tween.h"
#include "engine/core/signal.h"
#include "engine/gui/control.h"
#include "engine/gui/label.h"
#include "model/json.h"
#include "ui/kit/kit_host.h"
#include "ui/kit/memory_card.h"

namespace vaq::features {

using Json = vaq::model::Json;

class dream_hand : public vaq::engine::Control {
 public:
  static constexpr float CARD_WIDTH = 145.0f;
  static constexpr float CARD_HEIGHT = 145.0f * 16.0f / 9.0f;
  static constexpr float STEP = 158.0f;
  static constexpr float PICK_LIFT = 28.0f;
  static constexpr float FOCUS_LIFT = 18.0f;
  static constexpr float TILT_DEGREES = 3.0f;
  static constexpr float FOCUS_SCALE = 1.075f;
  static constexpr float RISE = 65.0f;

  explicit dream_hand(vaq::ui::kit_host* host = nullptr);
  std::string_view type_name() const override { return "dream_hand"; }

  void sync(const Json& ids, const Json& catalog, const Json& selected, bool enabled);
  void arrange();
  // The page pauses the hover scan while one of its modals is open.
  void set_hover_scan(bool on) { m_scan = on; }
  void forget_pointer();

  struct entry {
    vaq::ui::memory_card* card = nullptr;
    vaq::engine::Control* badge = nullptr;
    vaq::engine::TweenRef motion;
    vaq::engine::Vec2 base;
    vaq::engine::Vec2 target_position;
    float target_angle = 0.0f;
    float target_scale = 1.0f;
    bool has_target = false;
    bool fresh = true;
  };
  std::map<std::string, entry> items;
  Json order = Json::array();
  Json picks = Json::array();
  bool interactive = false;
  bool reduced_motion = false;
  std::string hovered;
  std::string keyboard_focus;

  vaq::engine::Signal<std::string> chosen;
  vaq::engine::Signal<std::string> inspected;

  // Animations started so far (tests and benchmarks count them).
  int animations_started = 0;

 protected:
  void on_exit_tree() override;

 private:
  void build_card(const std::string& id, const Json& record);
  void scan_hover();
  bool hit(const std::string& id, vaq::engine::Vec2 window_point) const;
  bool picked(const std::string& id) const;

  vaq::ui::kit_host* m_host;
  bool m_scan = true;
  vaq::engine::Vec2 m_last_pointer{-1, -1};
};

}  // namespace vaq::features
