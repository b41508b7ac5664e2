#pragma once
// The duel page "梦境对战" in portrait (`dream_view`; `dream_mobile_view` extends it for windows at
// least 1.15 times as wide as high). The shell keeps the view across its re-renders while the
// page and the window family hold and calls `sync`, which rebuilds the canvas only when the
// layout key changed and otherwise refreshes the screen in place.
//
// Sources by screen:
//   frame: fields, layout key, header, sidebar, avatars, fit ... dream_view.cpp
//   lobby, recent games, saved-deck rows ...................... dream_lobby.cpp
//   deck editor (presets and the portrait waiting room) ....... dream_editor.cpp
//   waiting room .............................................. dream_waiting.cpp
//   battle board, pending lock, modals, room menu, rules ...... dream_battle.cpp
//   round reveal and round report ............................. dream_reveal.cpp
//   finished screen ........................................... dream_finished.cpp
#include <map>
#include <string>

#include "engine/gui/button.h"
#include "engine/gui/label.h"
#include "engine/gui/line_edit.h"
#include "engine/gui/option_button.h"
#include "features/duel/dream_hand.h"
#include "ui/kit/social_mobile_paper.h"

namespace vaq::shell {
class main;
}

namespace vaq::features {

class dream_view : public vaq::ui::social_mobile_paper {
 public:
  static constexpr float PORTRAIT_HEIGHT = 1950.0f;
  static constexpr int EDITOR_PAGE_SIZE = 8;
  // The portrait grid pages too, three rows of three, so no more card faces stand than fit.
  static constexpr int PORTRAIT_PAGE_SIZE = 9;
  static constexpr double REVEAL_SECONDS = 3.2;

  dream_view();
  std::string_view type_name() const override { return "dream_view"; }

  using social_mobile_paper::build;
  void build(vaq::shell::main& shell);
  void sync();
  void rebuild();
  void _fit() override;

  // --- Accessors ---
  bool ready() const;
  std::string other_seat() const;
  Json eligible_ids() const;
  Json catalog() const;
  Json& current_selection();
  static std::string echo_name(const std::string& value);
  std::string seat_name(const std::string& seat) const;
  vaq::shell::main& shell() const { return *m_shell; }

  // --- Frame pieces ---
  void empty(const std::string& message);
  vaq::engine::Label& section(const std::string& title, float y);
  vaq::engine::Control& scroll_area(const vaq::engine::Rect2& rect);
  std::string avatar_url(const std::string& seat) const;
  void room_avatar(vaq::engine::Node& parent, const std::string& seat, const vaq::engine::Rect2& rect);
  void sync_avatars();

  // --- Lobby and lists ---
  virtual void build_lobby();
  virtual void build_list_page();
  void sync_list();
  void join_code();

  // --- Deck editor ---
  virtual void build_editor(bool waiting);
  void sync_editor();
  void sync_grid();
  void change_variant(const std::string& value);
  void quick_select();
  void clear_deck();
  void change_card_page(int delta);
  // Landscape cards per page: one row of EDITOR_PAGE_SIZE, fewer where a narrow window cannot
  // hold that many cards with their buttons side by side.
  int editor_page_size() const;

  // --- Waiting room ---
  virtual void build_waiting();
  void sync_waiting();
  void ready_deck();
  Json matching_preset() const;
  void manage_presets();

  // --- Battle board ---
  virtual void build_battle();
  void sync_battle();
  void clear_picks();
  void lock_picks();
  void inspect_hand();
  void set_pending(const std::string& action);
  vaq::engine::VBoxContainer& modal(const std::string& title) override;
  void close_modal() override;
  void more();
  void confirm_resign();
  void rules();
  void show_card(const Json& data) override;

  // --- Round reveal and report ---
  void check_reveal();
  void reveal(const Json& result, bool resume = false);
  void skip_reveal();
  void open_report(int index = -1);
  static vaq::engine::Color rating_color(const std::string& rating);
  std::string verdict(const Json& result) const;
  static std::string outcome_marks(const Json& outcome);

  // --- Finished screen ---
  virtual void build_finished();

  // --- Fields ---
  std::string layout_key;
  Json data = Json::object();
  Json room = Json::object();
  float cx = 40, cw = 820;
  std::map<std::string, std::pair<vaq::engine::Weak<vaq::engine::Control>, std::string>> room_avatars;
  vaq::engine::Control* list_root = nullptr;
  std::string list_fingerprint;
  vaq::engine::LineEdit* code_field = nullptr;
  vaq::engine::Button* join_button = nullptr;
  vaq::engine::Button* previous_button = nullptr;
  vaq::engine::Button* next_button = nullptr;
  vaq::engine::Label* page_label = nullptr;
  vaq::engine::LineEdit* lobby_page_input = nullptr;
  vaq::engine::Control* grid_root = nullptr;
  std::string grid_fingerprint;
  std::map<std::string, vaq::ui::memory_card*> grid_cards;
  std::string query;
  std::string set_id = "all";
  std::string variant = "all";
  vaq::engine::Button* save_button = nullptr;
  vaq::engine::Label* selection_label = nullptr;
  vaq::engine::Button* editor_extra = nullptr;  // "移除不可用牌" or "重新载入"
  std::map<std::string, vaq::engine::Button*> variant_buttons;
  vaq::engine::Button* quick_button = nullptr;
  vaq::engine::Button* clear_deck_button = nullptr;
  int card_page = 0, card_pages = 1;
  std::string filter_key;
  vaq::engine::LineEdit* card_page_input = nullptr;
  vaq::engine::Button* card_previous = nullptr;
  vaq::engine::Button* card_next = nullptr;
  vaq::engine::Label* card_total = nullptr;
  vaq::engine::Button* lock_button = nullptr;
  vaq::engine::OptionButton* room_presets = nullptr;
  vaq::engine::Button* manage_button = nullptr;
  vaq::engine::Label* waiting_info = nullptr;
  vaq::engine::Control* room_preview = nullptr;
  std::string preset_fingerprint, preview_fingerprint;
  dream_hand* own_hand = nullptr;
  dream_hand* other_hand = nullptr;
  vaq::engine::Label* selection_names = nullptr;
  std::vector<vaq::engine::Label*> selected_card_rows;
  vaq::engine::Label* opponent_state = nullptr;
  vaq::engine::Label* round_label = nullptr;
  vaq::engine::Label* score_label = nullptr;
  vaq::engine::Button* clear_button = nullptr;
  std::string pending_action;
  vaq::engine::Weak<vaq::engine::Label> report_time;
  int report_index = -1;
  std::string report_fingerprint;
  vaq::engine::Weak<vaq::engine::Control> reveal_layer;
  vaq::engine::TweenRef reveal_tween;
  vaq::engine::Weak<vaq::engine::Button> reveal_button;
  double reveal_deadline = 0;
  Json reveal_result = Json::object();
  std::int64_t last_history = 0;
  std::string seen_room;
  bool seen_any = false;

 protected:
  void frame_step(double seconds) override;
  // Landscape redefines the frame and every screen's layout.
  virtual void build_frame();
  virtual void build_sidebar();
  virtual void build_editor_controls(bool waiting, float& y);
  virtual void draw_grid(const Json& ids, const Json& records, bool ready_now);
  virtual void build_reveal_layer(const Json& result, bool resume);
  virtual void build_report(vaq::engine::VBoxContainer& body, const Json& history, int selected);
  void deck_rows(const Json& rows);
  void room_rows(const Json& rows);
  void recent_rows(const Json& rows);
  void fill_presets(vaq::engine::OptionButton& option, const char* first, bool select_deck);
  void sync_preview();
  void seat_labels(vaq::engine::Node& parent, const std::string& seat, const vaq::engine::Rect2& rect);
  vaq::engine::Control& result_board(vaq::engine::Node& parent, const Json& result, float x, float y, float width);
  vaq::engine::Button& filled(vaq::engine::Node& parent, const std::string& title, const vaq::engine::Rect2& rect,
                              vaq::ui::kit_action callback);
  // The kept list of buttons whose state the pending lock remembers.
  std::map<vaq::engine::Button*, bool> m_locked;
  vaq::shell::main* m_shell = nullptr;
  bool m_render_asked = false;
  std::string m_list_tab;
};

class dream_mobile_view : public dream_view {
 public:
  dream_mobile_view();
  std::string_view type_name() const override { return "dream_mobile_view"; }
  void place(vaq::engine::Node& parent, vaq::engine::Control& node, const vaq::engine::Rect2& rect) override;

 protected:
  void build_frame() override;
  void build_sidebar() override;
};

}  // namespace vaq::features
