#pragma once
// The pager every paged list shares: "上一页", the page number ("p / n", or a field to type a
// page into beside "/ n") and "下一页". The page view gives where each part goes and draws the
// buttons and the count in its own look (its `button` and `text_at`); the pager names the parts,
// reads what is typed, keeps the buttons' states and asks the view to turn to a page.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/weak.h"
#include "engine/gui/button.h"
#include "engine/gui/label.h"
#include "engine/gui/line_edit.h"

namespace vaq::ui {

class album_view;

// The page (from 0) a text typed into a page field asks for, clamped to the pages there are: a
// number past the last means the last page, zero or below the first; blanks around it are fine.
// Nothing for a text that is no whole number (signs allowed, ASCII digits only).
std::optional<int> page_number(std::string_view typed, int pages);

class pager {
 public:
  struct layout {
    vaq::engine::Rect2 prev, count, next;
    std::optional<vaq::engine::Rect2> field;  // absent: the count reads "p / n"
    float count_font = 28;
    bool count_centred = false;
    // The landscape pages' compact paging look (mobile_paging) on the buttons and the field.
    bool compact = true;
    // Turned-off buttons fade to a quarter (the shop).
    bool dim_disabled = false;
    // Names: "<name>PrevPage", "<name>PageCount", "<name>NextPage" and the field's own; an empty
    // name leaves the parts unnamed.
    std::string name;
    std::string field_name;  // empty: "<name>PageInput"
  };

  // Builds the parts into `parent` with the look of `view`. `turn` is asked to show a page (from
  // 0; the buttons may ask for one outside the pages, the view keeps its bounds); while `busy`
  // holds a typed page changes nothing.
  void build(album_view& view, vaq::engine::Node& parent, const layout& where, std::function<void(int)> turn,
             std::function<bool()> busy);
  // Shows `page` of `pages`; `enabled` off turns both buttons off. Writes only what changed, so it
  // may run every frame.
  void show(int page, int pages, bool enabled);

  vaq::engine::LineEdit* field() const { return m_field.get(); }
  vaq::engine::Button* prev() const { return m_prev.get(); }
  vaq::engine::Button* next() const { return m_next.get(); }

 private:
  void submit(const std::string& typed);

  album_view* m_view = nullptr;
  layout m_layout;
  std::function<void(int)> m_turn;
  std::function<bool()> m_busy;
  vaq::engine::Weak<vaq::engine::Button> m_prev, m_next;
  vaq::engine::Weak<vaq::engine::Label> m_count;
  vaq::engine::Weak<vaq::engine::LineEdit> m_field;
  int m_page = 0;
  int m_pages = 1;
  bool m_shown = false;
};

}  // namespace vaq::ui
