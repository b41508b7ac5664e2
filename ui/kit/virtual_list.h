#pragma once
// A scrolling list that builds only the rows in view, and a few around them, and reuses their
// controls while it scrolls: a list of 1,000 items costs what the 20 on screen cost. The page gives
// a way to make an empty row control and a way to fill one for an item; the list calls them as
// items come into view, hands the controls of items that left the view to the ones that enter it,
// and sizes its content for every item, so the scroll bar, touch scrolling and the remembered
// scroll offsets treat it as one long list.
//
// Items are laid out in lines of `columns` cells (one column for a plain list). Lines are either
// all `row_height` tall, or, with `measured` on, as tall as their tallest cell's content at the
// cell width (chat messages of any length); lines not yet built count at `row_height` until they
// are, and the items in view stay in place when an estimate above them is corrected.
#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include "engine/gui/scroll_container.h"

namespace vaq::ui {

class virtual_list : public vaq::engine::ScrollContainer {
 public:
  // Makes an empty row control; the list owns it from then on.
  using make_row = std::function<std::unique_ptr<vaq::engine::Control>()>;
  // Fills a row control for the item at index: called each time the control shows another item,
  // and again on refresh. A row keeps whatever it stored for its last item until the next call.
  using bind_row = std::function<void(vaq::engine::Control& row, std::size_t index)>;

  struct shape {
    int columns = 1;
    // The height of every line, or with `measured` the estimate for lines not yet measured.
    float row_height = 80;
    bool measured = false;
    float column_gap = 0;
    float row_gap = 0;
    // Space above the first line and below the last.
    float top = 0;
    float bottom = 0;
  };
  enum class align { start, end, nearest };

  virtual_list();
  std::string_view type_name() const override { return "virtual_list"; }

  void set_shape(const shape& shape);
  const shape& current_shape() const { return m_shape; }
  void set_rows(make_row make, bind_row bind);
  // Lines built beyond the view on each side (1 unless set).
  void set_overscan(int lines);

  // A new set of items: every shown row is filled again; the scroll offset stays where it was, as
  // far as the new content allows.
  void set_count(std::size_t count);
  std::size_t count() const { return m_count; }
  // The items changed in place: every shown row is filled again (and measured again).
  void refresh();
  // Items added before `at` or removed from it, keeping what the other items measured and keeping
  // the item at the top of the view where it is (older chat history loaded above, say).
  void insert_items(std::size_t at, std::size_t count);
  void remove_items(std::size_t at, std::size_t count);

  void scroll_to_item(std::size_t index, align where = align::nearest);
  bool at_end() const;

  // The control showing the item, null when the item is not built.
  vaq::engine::Control* row_of(std::size_t index) const;
  // The items with a control now: [first, first + size).
  std::size_t first_built() const { return m_first; }
  std::size_t built_count() const { return m_active.size(); }
  // Every row control made so far, shown or kept for reuse.
  std::size_t made_count() const { return m_active.size() + m_spare.size(); }
  // The item's place in the content, in the list's units.
  vaq::engine::Rect2 item_rect(std::size_t index) const;
  // The content control the rows live in; a page may add a control of its own to it (a text for
  // an empty list), which the list leaves where the page put it.
  vaq::engine::Control& body() const { return *m_body; }

 protected:
  void layout_children() override;

 private:
  // The item at the top of the view and how far the view starts into its line.
  struct anchor {
    std::size_t item = 0;
    float delta = 0;
  };
  anchor take_anchor() const;
  void restore_anchor(const anchor& kept);

  std::size_t lines() const;
  float cell_width() const;
  void reset_heights();
  void settle_offsets() const;
  std::size_t line_at(float y) const;
  void fit_body();
  void update();
  bool place_rows();
  void recycle_all();
  void bind(vaq::engine::Control& row, std::size_t index);
  bool measure_line(std::size_t line);
  void keep_touch_scrolling();

  shape m_shape;
  make_row m_make;
  bind_row m_bind;
  int m_overscan = 1;
  std::size_t m_count = 0;
  vaq::engine::Control* m_body = nullptr;

  // Line heights; with `measured`, whether each was measured at `m_measured_width`.
  std::vector<float> m_heights;
  std::vector<bool> m_known;
  float m_measured_width = -1;
  // Top of every line and the end of the content, recomputed when a height changed.
  mutable std::vector<float> m_offsets;
  mutable bool m_offsets_dirty = true;

  // The controls of items [m_first, m_first + m_active.size()), and the controls kept for reuse.
  std::size_t m_first = 0;
  std::vector<vaq::engine::Control*> m_active;
  std::vector<vaq::engine::Control*> m_spare;
  bool m_updating = false;
  bool m_rebind = false;
};

}  // namespace vaq::ui
