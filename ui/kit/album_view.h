#pragma once
// The paper widget layer: the second link of the view chain and the building operations every
// paper page uses (theme, placing, text, buttons, panels, rules, cards, a pager, one modal sheet
// at a time, paragraphs, a full-size card view, a confirmation hook). Controls are enabled or
// disabled once, when built: disabled while the host is busy, except a way home ("home_escape")
// and the close buttons of sheets.
//
// The class is also the portrait album page; its album operations join it with the album page.
// Every operation is virtual so that frames and pages can redefine it.
#include <functional>
#include <string>
#include <vector>

#include "engine/gui/box_container.h"
#include "engine/gui/line_edit.h"
#include "engine/gui/option_button.h"
#include "model/json.h"
#include "ui/kit/home_view.h"
#include "ui/kit/memory_card.h"
#include "ui/kit/pager.h"

namespace vaq::shell {
class main;
}

namespace vaq::ui {

using Json = vaq::model::Json;

class album_view : public home_view {
 public:
  static vaq::engine::Color MUTED() { return vaq::engine::Color::from_hex("85887f"); }
  static vaq::engine::Color SAGE() { return vaq::engine::Color::from_hex("dce1d0"); }
  static constexpr const char* HOME_ESCAPE = "home_escape";

  album_view();
  std::string_view type_name() const override { return "album_view"; }

  // The design-canvas page with the paper theme and the album content area `right`.
  void build(kit_host& owner_host) override;

  virtual void _paper_theme();
  // Gives node the rectangle's position and size; a node without a parent yet (made with new)
  // is appended to parent, which owns it from then on.
  virtual void place(vaq::engine::Node& parent, vaq::engine::Control& node, const vaq::engine::Rect2& rect);
  virtual vaq::engine::Label& text_at(vaq::engine::Node& parent, const std::string& value,
                                      const vaq::engine::Rect2& rect, float font = 28,
                                      vaq::engine::Color color = INK());
  virtual vaq::engine::Button& button(vaq::engine::Node& parent, const std::string& title,
                                      const vaq::engine::Rect2& rect, kit_action callback, bool selected = false,
                                      bool quiet = false);
  virtual vaq::engine::Panel& panel(vaq::engine::Node& parent, const vaq::engine::Rect2& rect);
  virtual vaq::engine::Control& line(vaq::engine::Node& parent, vaq::engine::Vec2 a, vaq::engine::Vec2 b);
  virtual memory_card& card(vaq::engine::Node& parent, const Json& data, const vaq::engine::Rect2& rect);
  virtual void _pager(vaq::engine::Node& parent, int page, int pages, float y, std::function<void(int)> change);
  virtual vaq::engine::VBoxContainer& modal(const std::string& title);
  virtual void close_modal();
  virtual vaq::engine::Label& flow_label(vaq::engine::Node& parent, const std::string& value, float font = 30);
  virtual vaq::engine::Button& flow_button(vaq::engine::Node& parent, const std::string& title, kit_action callback);
  virtual void show_card(const Json& data);
  virtual void confirm_operation(const std::string& message, std::function<void()> callback);
  virtual bool compact_patterns() const { return false; }

  // --- Fields ---
  vaq::engine::Control* right = nullptr;
  vaq::engine::Weak<vaq::engine::Control> overlay;
  // The list's pager (rebuilt with the list).
  pager page_turner;
  vaq::engine::VBoxContainer* modal_body = nullptr;
  vaq::engine::LineEdit* search = nullptr;
  bool submitted = false;

  // Whether a control carries the home-escape mark.
  static bool is_home_escape(const vaq::engine::Control& control);

  // ===================== The album page "记忆集卡册" (album_page.cpp) =====================
  // One book on the shelves: a set with a version and, for a foil book, its snapshot.
  struct shelf_book {
    Json group;
    std::string variant;
    Json record;
  };
  // The set books and missing-card slots come from the collection pages, which register them.
  using book_maker = std::function<vaq::engine::Control&(album_view& view, vaq::engine::Node& parent,
                                                         const Json& data, bool foil, const vaq::engine::Rect2& bounds,
                                                         std::function<void()> activate)>;
  using slot_maker = std::function<vaq::engine::Control&(vaq::engine::Node& parent, const vaq::engine::Rect2& rect)>;
  static void use_books(book_maker books, slot_maker slots);

  // The portrait album page for the shell.
  void build(vaq::shell::main& shell);
  void navigate(const std::string& mode);
  void set_filter(const std::string& value);
  void refresh();
  virtual void _shelves();
  virtual void _cover(const Json& group, const std::string& variant, const Json& record, int index);
  virtual void _collect();
  void read_collection(const Json& group, const std::string& variant, const Json& record);
  void sources(const std::string& id);
  bool has_crafting_source(const std::string& id) const;
  void open_patterns(const std::string& set_id);
  // Opens the pattern choice the shell asked for with the mark "open_patterns" (a set id).
  void take_open_patterns();

  // The books of the shelves in order, after the filter and the query.
  std::vector<shelf_book> shelf_books() const;
  // Pages of `per_page` items for `total` items, and the stored page clamped and written back.
  int clamp_page(const char* key, std::size_t total, std::size_t per_page);
  vaq::shell::main* album_shell() const { return m_album; }
  // The base ids of the prepared set chosen in the pattern choice.
  Json chosen = Json::object();

 protected:
  void frame_step(double seconds) override;
  // The owner check of every album build: a new owner starts on the first shelf page.
  void album_begin(vaq::shell::main& shell);
  // The held quantity of a base card in the prepared version.
  std::int64_t held(const std::string& base) const;
  // The record a ready card shows in the prepared version.
  Json ready_record(const std::string& base) const;
  Json card_record(const std::string& id) const;
  // Whether some base card of the set has more than one held foil variant.
  bool several_patterns(const Json& set) const;
  vaq::engine::Control& book(vaq::engine::Node& parent, const Json& data, bool foil, const vaq::engine::Rect2& bounds,
                             std::function<void()> activate);
  vaq::engine::Control& missing_slot(vaq::engine::Node& parent, const vaq::engine::Rect2& rect);
  Json cover_data(const Json& group, const std::string& variant, const Json& record) const;
  // The set drop-down of both layouts, remembered under `scope`.
  vaq::engine::OptionButton& set_choice(vaq::engine::Node& parent, const vaq::engine::Rect2& rect,
                                        const std::string& scope);
  void shelf_search(vaq::engine::Node& parent, const vaq::engine::Rect2& rect);

  vaq::shell::main* m_album = nullptr;

 protected:
  // The shade of sheets and card views: black at an alpha, taking every pointer input.
  vaq::engine::Control& shade(vaq::engine::Node& parent, const vaq::engine::Rect2& rect, float alpha);
};

}  // namespace vaq::ui
