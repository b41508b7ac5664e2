#pragma once
// The paper notice: a white panel on a grey shade over the whole owner, with a heading, a
// scrolling message, optionally a card, and "知道了", which frees it. It takes every pointer input,
// draws at order 200, and the cancel key (Escape) acts on the topmost shown sheet only.
// paper_confirmation builds on the same sheet.
#include <cstdint>
#include <string>

#include "engine/gui/button.h"
#include "engine/gui/control.h"
#include "engine/gui/label.h"
#include "engine/gui/scroll_container.h"
#include "engine/gui/texture_rect.h"
#include "engine/io/json.h"

namespace vaq::ui {

class memory_card;

class reward_notice : public vaq::engine::Control {
 public:
  static constexpr int DRAW_ORDER = 200;
  static constexpr const char* NAME = "RewardNotice";
  static constexpr const char* CLOSE_TEXT = "知道了";

  reward_notice();
  ~reward_notice() override;
  std::string_view type_name() const override { return "reward_notice"; }

  // A new notice under owner_ui, built and shown (what the shell's _show_reward_notice calls).
  static reward_notice& show(vaq::engine::Node& owner_ui, const std::string& title, const std::string& message,
                             const vaq::engine::Json& data = vaq::engine::Json::object());
  // Builds and shows this notice on owner_ui; a notice made with new and without a parent is
  // handed to owner_ui. `data`, when not empty, is a card record shown on
  // the notice (name, value, foil, foil_pattern, artwork).
  void build(vaq::engine::Node& owner_ui, const std::string& title, const std::string& message,
             const vaq::engine::Json& data = vaq::engine::Json::object());

  // --- Parts (null before they are made) ---
  vaq::engine::Label* heading() const { return m_title; }
  vaq::engine::Label* message() const { return m_message; }
  vaq::engine::ScrollContainer* scroll() const { return m_scroll; }
  vaq::engine::Button* ok_button() const { return m_ok; }
  vaq::engine::Panel* panel() const { return m_panel; }
  vaq::engine::Control* content() const { return m_content; }
  memory_card* card() const { return m_card; }

  // Lays the sheet out over its area (runs again whenever its size changes).
  void layout_sheet();
  // Whether this is the topmost sheet that is shown (the one built or shown last).
  bool is_topmost() const;

 protected:
  void on_enter_tree() override;
  // The cancel key on this sheet; the notice frees itself.
  virtual void cancel_key();
  // Moves this sheet before earlier sheets for the cancel key.
  void stamp_front();
  // The panel's rectangle in the content layer's units, for subclasses that add buttons.
  vaq::engine::Rect2 panel_rect() const { return m_panel_rect; }
  virtual void after_layout() {}

  vaq::engine::Control* m_content = nullptr;
  vaq::engine::Panel* m_panel = nullptr;
  vaq::engine::Label* m_title = nullptr;
  vaq::engine::ScrollContainer* m_scroll = nullptr;
  vaq::engine::Label* m_message = nullptr;
  vaq::engine::Button* m_ok = nullptr;
  memory_card* m_card = nullptr;

 private:
  void make_parts(const std::string& title, const std::string& message, const vaq::engine::Json& data);
  vaq::engine::Rect2 safe_rect() const;

  vaq::engine::Rect2 m_panel_rect;
  std::uint64_t m_front = 0;
  bool m_keys_registered = false;
  bool m_layout_connected = false;
};

}  // namespace vaq::ui
