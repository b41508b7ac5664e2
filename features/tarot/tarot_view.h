#pragma once
// The daily tarot page "每日占卜" in narrow windows, and the base of its landscape class
// `tarot_mobile_view`. A kept view: while the page and the window family stay, the shell's render
// only calls `sync()`, which rebuilds the page when another reading or day comes on view (the
// layout key) and only the detail panel when the same reading changed (the detail key), so the
// turned cards stay turned. Sources: tarot_view.cpp (frame, synchronisation, day choice),
// tarot_spread.cpp (the six slots and their turning), tarot_detail.cpp (the detail panel).
#include <optional>
#include <string>
#include <vector>

#include "engine/anim/tween.h"
#include "engine/gui/box_container.h"
#include "engine/gui/scroll_container.h"
#include "engine/gui/text_edit.h"
#include "model/json.h"
#include "ui/kit/social_mobile_paper.h"

namespace vaq::shell {
class main;
}

namespace vaq::features {

using Json = vaq::model::Json;

// The six positions in order, positions 1 to 6.
inline constexpr const char* POSITIONS[6] = {"过去", "现状", "阻碍", "助力", "建议", "可能的走向"};

class tarot_view : public vaq::ui::social_mobile_paper {
 public:
  static constexpr int SLOTS = 6;
  static constexpr const char* MEMORY_OWNER = "tarot_ui_owner";
  static constexpr const char* MEMORY = "tarot_ui";
  static constexpr const char* DAY_MENU_SCOPE = "tarot_view/rebuild/menu";

  // One of the six places of the spread.
  struct slot {
    vaq::engine::Weak<vaq::engine::Control> holder;  // narrows and widens while turning
    vaq::engine::Weak<vaq::engine::Control> back;
    vaq::engine::Weak<vaq::engine::Control> front;  // the card widget, none without an entry
    vaq::engine::Weak<vaq::engine::Label> label, caption;
    vaq::engine::Weak<vaq::engine::Button> hit;  // "TarotCard_" + index
    Json entry;                                  // the spread entry, null without one
    bool face_up = false;
    bool turning = false;
    vaq::engine::TweenRef animation;
  };

  tarot_view();
  std::string_view type_name() const override { return "tarot_view"; }

  using social_mobile_paper::build;
  void build(vaq::shell::main& shell);
  // Brings the view up to date with the shell (the render step, a day choice, a card choice).
  void sync();
  // Shows `day` (empty: today) from the top of the page.
  void select_day(const std::string& day);
  void _fit() override;

  // --- The detail panel (tarot_detail.cpp) ---
  void build_detail();
  void update_busy();

  // --- View state ---
  vaq::shell::main* shell = nullptr;
  Json reply;    // the tarot reply on view
  Json reading;  // the reading on view, null when none
  std::string layout_key, detail_key;
  std::optional<int> chosen;  // the chosen card's slot; none: the full reading
  std::vector<slot> slots;
  bool reduce = false;

  // The detail panel's controls, null when its content has none.
  vaq::engine::TextEdit* question_field = nullptr;
  vaq::engine::Label* counter = nullptr;
  vaq::engine::Button* draw_button = nullptr;
  vaq::engine::Button* retry_button = nullptr;

 protected:
  void frame_step(double seconds) override;
  // Drops the page's content and builds it for the reading on view.
  virtual void rebuild_page();
  // The spread's slots at their places (tarot_spread.cpp): their size and the spread's box.
  void build_spread(const vaq::engine::Rect2& box, float slot_width, float label_font);
  // The detail panel's scrolling column inside `rect`.
  void detail_area(const vaq::engine::Rect2& rect);
  // The status footer at `rect`.
  void footer(const vaq::engine::Rect2& rect);
  // Drops every slot, stopping their animations.
  void clear_page();

  bool today_on_view() const;
  std::string shown_day() const;
  bool portrait() const { return !mobile_landscape; }
  // The width the detail panel gives its texts.
  float detail_width = 820.0f;

  vaq::engine::ScrollContainer* detail_scroll = nullptr;
  vaq::engine::VBoxContainer* detail_column = nullptr;
  bool render_asked = false;

 private:
  // The per-owner memory of turned cards (shell.memos["tarot_ui"]).
  Json& memory();
  void check_owner();
  std::vector<int> remembered_turns(const std::string& reading_id);
  void remember_turn(int index);
  void face_up(slot& s, int index);
  void turn(int index, double delay);
  void tap(int index);
  void build_day_menu(const vaq::engine::Rect2& rect);
  void portrait_page();

  bool m_day_restored = false;
};

}  // namespace vaq::features
