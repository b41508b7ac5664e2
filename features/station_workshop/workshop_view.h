#pragma once
// The workshop pages: the own "余忆台" and a friend's "好友余忆台", one class for both window
// families on the landscape paper frame. The overview (level panel, panel buttons, one tile per
// slot) is always built; over it at most one panel, chosen by the shell's `workshop_ui_mode`:
// the experiment detail, the recipe book, sharing, the product choice, the history, the
// investment, the borrowed-slot list and the speed-up. The material picker and the rental panel
// are opened directly. Everything that outlives one render lives on the shell (the fields of
// shell/fields/workshop_fields.h and a few memos), the drafts per signed-in user and workshop.
#include <string>
#include <vector>

#include "engine/core/weak.h"
#include "engine/gui/label.h"
#include "engine/gui/line_edit.h"
#include "engine/gui/range.h"
#include "ui/kit/landscape_paper.h"

namespace vaq::shell {
class main;
}

namespace vaq::features {

using Json = vaq::model::Json;

class workshop_view : public vaq::ui::landscape_paper {
 public:
  static constexpr int PICKER_PAGE = 5;

  workshop_view();
  std::string_view type_name() const override { return "workshop_view"; }

  using landscape_paper::build;
  void build(vaq::shell::main& shell);

  // --- Frame (every panel's helpers) ---
  void navigate(const std::string& mode, std::int64_t slot = -1);
  // The countdowns of the workshop view shown, if one is.
  static void tick(vaq::shell::main& shell);
  void update_timers();
  void remember_scroll();
  bool visiting() const;
  // The workshop shown: the friend's on a friend's page, else the own.
  Json target_workshop() const;
  // The player's own workshop state (the book, the preview and the history read it everywhere).
  Json own_workshop() const;

  // --- Overview ---
  void slot_click(std::int64_t slot);
  void _rental_panel();
  Json slot_job(std::int64_t slot) const;

  // --- Detail ---
  void _submit();
  void _clear();
  void _remove(std::int64_t index);

  // --- Picker and preview ---
  void open_picker(std::int64_t index);
  void _picker_cards(bool reset_page = true);
  void _choose(const std::string& id);
  Json known_preview();
  std::string running_result(const Json& job) const;
  Json _known_material_preview(const Json& materials) const;

  // --- Recipe book ---
  Json book_records(const std::string& set_id = "all") const;
  void fill_available_recipe(const Json& materials);
  void fill_recipe(const Json& materials);
  void _choose_product(const std::string& card_id);

  // The row of the open picker; -1 while none is open.
  std::int64_t picker_index = -1;
  std::string built_mode;
  std::int64_t built_slot = 1;

 protected:
  void frame_step(double seconds) override;

 private:
  struct timer {
    vaq::engine::Weak<vaq::engine::Label> label;
    vaq::engine::Weak<vaq::engine::ProgressBar> bar;
    double start = 0, end = 0;
    bool rental = false;
  };

  vaq::shell::main& shell() const { return *m_shell; }
  bool is_busy() const;
  bool foreground_busy() const;
  void switch_owner();
  void clamp_slot();
  Json& memo(const char* key, const Json& fallback);
  std::int64_t slot_count() const;
  std::int64_t rental_slot() const;
  bool rental_active() const;
  std::int64_t unlock_level(std::int64_t slot) const;
  std::int64_t held(const std::string& id) const;
  std::string card_name(const std::string& id) const;
  Json card_record(const std::string& id) const;
  void note_status(const std::string& text);

  // Building.
  void build_frame();
  void build_overview();
  void level_panel(const vaq::engine::Rect2& box);
  void panel_buttons(float x, float y, float width);
  int panel_buttons_per_row(float width, int count) const;
  void slot_tile(std::int64_t slot, const vaq::engine::Rect2& box);
  void build_panel();
  vaq::engine::VBoxContainer& sheet(const std::string& title, const std::string& parent);
  vaq::engine::Control& block(vaq::engine::Node& body, float height);
  vaq::engine::Button& action(vaq::engine::Node& parent, const std::string& title, const vaq::engine::Rect2& rect,
                              std::function<void()> run, bool primary = true);
  vaq::engine::Label& label(vaq::engine::Node& parent, const std::string& text, float font = 28);
  vaq::engine::Control& face(vaq::engine::Node& parent, const Json& card, const vaq::engine::Rect2& rect,
                             std::function<void()> press = {});
  void add_job_timer(vaq::engine::Label& label, vaq::engine::ProgressBar* bar, const Json& job);
  void _failure_ghost(vaq::engine::Node& parent, const vaq::engine::Rect2& rect);
  void detail_panel();
  void diagram(vaq::engine::Node& body);
  void material_cell(vaq::engine::Node& parent, std::int64_t index, const Json& row, const vaq::engine::Rect2& rect);
  void book_panel();
  void recipe_row(vaq::engine::Node& body, const Json& record);
  void share_panel();
  void products_panel();
  void product_recipes_panel();
  void history_panel();
  void deposit_panel();
  void borrowed_panel();
  void speedup_panel();
  vaq::engine::OptionButton& set_choice(vaq::engine::Node& parent, const std::string& first, const std::string& current,
                                        const std::string& scope, std::function<void(const std::string&)> chosen);
  void fill_picker_list();
  float picker_text_height() const;

  vaq::shell::main* m_shell = nullptr;
  float m_width = 900;
  std::vector<timer> m_timers;
  // Weak: the detail's scroll goes with every rebuild of the panel.
  vaq::engine::Weak<vaq::engine::ScrollContainer> m_detail_scroll;
  // The picker.
  std::string m_picker_set = "all", m_picker_variant = "all", m_picker_query;
  int m_picker_page = 0, m_picker_pages = 1;
  double m_search_due = -1;  // seconds left until the typed search applies; -1: none waiting
  vaq::engine::Control* m_picker_list = nullptr;
  vaq::engine::Label* m_picker_count = nullptr;
  vaq::engine::LineEdit* m_picker_field = nullptr;
  vaq::engine::Button* m_picker_prev = nullptr;
  vaq::engine::Button* m_picker_next = nullptr;
};

}  // namespace vaq::features
