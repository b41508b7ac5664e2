// Sections: setup · items · geometry · placing rows.
#include "ui/kit/virtual_list.h"

#include <algorithm>
#include <cmath>

#include "ui/kit/touch_scroll.h"

namespace vaq::ui {

using vaq::engine::Control;
using vaq::engine::MouseFilter;
using vaq::engine::Rect2;
using vaq::engine::Vec2;

namespace {
// Passes of placing and measuring before the view settles; each measures the lines it brought in.
constexpr int SETTLE_PASSES = 4;
}  // namespace

// ----------------------------------------------------------------------------------- setup

virtual_list::virtual_list() {
  set_horizontal_enabled(false);
  auto& body = add<Control>();
  body.set_name("ListBody");
  body.set_mouse_filter(MouseFilter::Ignore);
  m_body = &body;
  scrolled.connect([this] { update(); });
}

void virtual_list::set_shape(const shape& shape) {
  m_shape = shape;
  m_shape.columns = std::max(1, m_shape.columns);
  m_shape.row_height = std::max(1.0f, m_shape.row_height);
  reset_heights();
  m_rebind = true;
  update();
}

void virtual_list::set_rows(make_row make, bind_row bind) {
  // Rows made by another maker may not suit the new filler.
  recycle_all();
  for (Control* row : m_spare) row->queue_free();
  m_spare.clear();
  m_make = std::move(make);
  m_bind = std::move(bind);
  m_rebind = true;
  update();
}

void virtual_list::set_overscan(int lines) {
  m_overscan = std::max(0, lines);
  update();
}

// ----------------------------------------------------------------------------------- items

void virtual_list::set_count(std::size_t count) {
  m_count = count;
  reset_heights();
  m_rebind = true;
  update();
}

void virtual_list::refresh() {
  if (m_shape.measured) std::fill(m_known.begin(), m_known.end(), false);
  m_rebind = true;
  update();
}

void virtual_list::insert_items(std::size_t at, std::size_t count) {
  at = std::min(at, m_count);
  if (count == 0) return;
  const anchor kept = take_anchor();
  m_count += count;
  if (m_shape.measured && m_shape.columns == 1) {
    m_heights.insert(m_heights.begin() + static_cast<std::ptrdiff_t>(at), count, m_shape.row_height);
    m_known.insert(m_known.begin() + static_cast<std::ptrdiff_t>(at), count, false);
    m_offsets_dirty = true;
  } else {
    reset_heights();
  }
  restore_anchor({kept.item >= at ? kept.item + count : kept.item, kept.delta});
}

void virtual_list::remove_items(std::size_t at, std::size_t count) {
  if (at >= m_count) return;
  count = std::min(count, m_count - at);
  if (count == 0) return;
  anchor kept = take_anchor();
  if (kept.item >= at + count) {
    kept.item -= count;
  } else if (kept.item >= at) {
    kept = {at, 0};
  }
  m_count -= count;
  if (m_shape.measured && m_shape.columns == 1) {
    const auto from = static_cast<std::ptrdiff_t>(at), to = static_cast<std::ptrdiff_t>(at + count);
    m_heights.erase(m_heights.begin() + from, m_heights.begin() + to);
    m_known.erase(m_known.begin() + from, m_known.begin() + to);
    m_offsets_dirty = true;
  } else {
    reset_heights();
  }
  restore_anchor(kept);
}

// The first measured line in view, so that correcting an estimate in view (the line on top, only
// partly shown) moves nothing below it either.
virtual_list::anchor virtual_list::take_anchor() const {
  if (m_count == 0) return {};
  settle_offsets();
  const float top = scroll_vertical();
  std::size_t line = line_at(top);
  for (std::size_t l = line; l < m_heights.size() && m_offsets[l] < top + size().y; ++l)
    if (m_known[l]) {
      line = l;
      break;
    }
  return {line * static_cast<std::size_t>(m_shape.columns), top - m_offsets[line]};
}

void virtual_list::restore_anchor(const anchor& kept) {
  m_rebind = true;
  if (m_count > 0) {
    settle_offsets();
    const std::size_t line = std::min(kept.item, m_count - 1) / static_cast<std::size_t>(m_shape.columns);
    fit_body();
    m_updating = true;
    set_scroll_vertical(m_offsets[line] + kept.delta);
    m_updating = false;
  }
  update();
}

void virtual_list::scroll_to_item(std::size_t index, align where) {
  if (index >= m_count) return;
  const std::size_t line = index / static_cast<std::size_t>(m_shape.columns);
  // Measuring the lines brought into view may move the item; aim again until it stays.
  for (int pass = 0; pass < SETTLE_PASSES; ++pass) {
    settle_offsets();
    const float top = m_offsets[line];
    const float bottom = line + 1 == lines() ? m_offsets[line + 1] : top + m_heights[line];
    const float view = size().y;
    float target = scroll_vertical();
    if (where == align::start || (where == align::nearest && top < target)) target = line == 0 ? 0.0f : top;
    else if (where == align::end || (where == align::nearest && bottom > target + view)) target = bottom - view;
    fit_body();
    m_updating = true;
    set_scroll_vertical(target);
    m_updating = false;
    const float before = m_offsets[line];
    update();
    settle_offsets();
    if (m_offsets[line] == before) break;
  }
}

bool virtual_list::at_end() const { return scroll_vertical() >= max_scroll().y - 1.0f; }

Control* virtual_list::row_of(std::size_t index) const {
  if (index < m_first || index >= m_first + m_active.size()) return nullptr;
  return m_active[index - m_first];
}

// -------------------------------------------------------------------------------- geometry

std::size_t virtual_list::lines() const {
  const auto columns = static_cast<std::size_t>(m_shape.columns);
  return (m_count + columns - 1) / columns;
}

float virtual_list::cell_width() const {
  const int columns = m_shape.columns;
  return (m_body->size().x - static_cast<float>(columns - 1) * m_shape.column_gap) / static_cast<float>(columns);
}

void virtual_list::reset_heights() {
  m_heights.assign(lines(), m_shape.row_height);
  m_known.assign(lines(), !m_shape.measured);
  m_offsets_dirty = true;
}

void virtual_list::settle_offsets() const {
  if (!m_offsets_dirty) return;
  const std::size_t n = m_heights.size();
  m_offsets.resize(n + 1);
  float y = m_shape.top;
  for (std::size_t i = 0; i < n; ++i) {
    m_offsets[i] = y;
    y += m_heights[i] + (i + 1 < n ? m_shape.row_gap : 0.0f);
  }
  m_offsets[n] = y + m_shape.bottom;
  m_offsets_dirty = false;
}

std::size_t virtual_list::line_at(float y) const {
  const std::size_t n = m_heights.size();
  if (n == 0) return 0;
  const auto end = m_offsets.begin() + static_cast<std::ptrdiff_t>(n);
  const auto after = std::upper_bound(m_offsets.begin(), end, y);
  return after == m_offsets.begin() ? 0 : static_cast<std::size_t>(after - m_offsets.begin()) - 1;
}

Rect2 virtual_list::item_rect(std::size_t index) const {
  if (index >= m_count) return {};
  settle_offsets();
  const auto columns = static_cast<std::size_t>(m_shape.columns);
  const std::size_t line = index / columns;
  const float w = cell_width();
  return {static_cast<float>(index % columns) * (w + m_shape.column_gap), m_offsets[line], w, m_heights[line]};
}

// The content is as tall as every item; set at once, so offsets asked for now are not clamped to
// the content of an earlier layout.
void virtual_list::fit_body() {
  settle_offsets();
  const float total = m_offsets.back();
  m_body->set_custom_minimum_size({0, total});
  m_body->set_size({m_body->size().x, std::max(total, size().y)});
}

// ----------------------------------------------------------------------------- placing rows

void virtual_list::layout_children() {
  ScrollContainer::layout_children();
  update();
}

void virtual_list::update() {
  if (m_updating) return;
  m_updating = true;
  for (int pass = 0; pass < SETTLE_PASSES && place_rows(); ++pass) {
  }
  m_updating = false;
}

// Builds and fills the rows of the items in view; true when measuring moved the view, so another
// pass may bring other items in.
bool virtual_list::place_rows() {
  fit_body();
  const float w = cell_width();
  if (m_count == 0 || !m_make || !m_bind) {
    recycle_all();
    m_rebind = false;
    return false;
  }
  if (w <= 0 || size().y <= 0) return false;
  if (m_shape.measured && w != m_measured_width) {
    // Heights follow the width; what was measured stays as the estimate.
    std::fill(m_known.begin(), m_known.end(), false);
    m_measured_width = w;
  }

  const float top = scroll_vertical();
  const std::size_t columns = static_cast<std::size_t>(m_shape.columns);
  const std::size_t overscan = static_cast<std::size_t>(m_overscan);
  const std::size_t first_line = line_at(top) - std::min(line_at(top), overscan);
  const std::size_t last_line = std::min(lines() - 1, line_at(top + std::max(0.0f, size().y - 1.0f)) + overscan);
  const std::size_t first = first_line * columns, end = std::min(m_count, (last_line + 1) * columns);

  // Rows of items that left the view go back to the spares; the others keep their item.
  std::vector<Control*> active(end - first, nullptr);
  for (std::size_t i = 0; i < m_active.size(); ++i) {
    const std::size_t index = m_first + i;
    if (index >= first && index < end) {
      active[index - first] = m_active[i];
      if (m_rebind) bind(*m_active[i], index);
    } else {
      m_active[i]->hide();
      m_spare.push_back(m_active[i]);
    }
  }
  bool made = false;
  for (std::size_t i = 0; i < active.size(); ++i) {
    if (active[i]) continue;
    Control* row = nullptr;
    if (!m_spare.empty()) {
      row = m_spare.back();
      m_spare.pop_back();
    } else {
      row = &static_cast<Control&>(m_body->add_child(m_make()));
      made = true;
    }
    row->show();
    active[i] = row;
    bind(*row, first + i);
  }
  m_first = first;
  m_active = std::move(active);
  m_rebind = false;
  if (made) keep_touch_scrolling();

  bool moved = false;
  if (m_shape.measured) {
    const anchor kept = take_anchor();
    bool changed = false;
    for (std::size_t line = first_line; line <= last_line; ++line)
      if (!m_known[line]) changed = measure_line(line) || changed;
    if (changed) {
      settle_offsets();
      fit_body();
      const float target = m_offsets[kept.item / columns] + kept.delta;
      if (target != top) {
        set_scroll_vertical(target);
        moved = scroll_vertical() != top;
      }
    }
  }
  for (std::size_t i = 0; i < m_active.size(); ++i) {
    const Rect2 r = item_rect(first + i);
    m_active[i]->set_position(r.position);
    m_active[i]->set_size(r.size);
  }
  return moved;
}

void virtual_list::bind(Control& row, std::size_t index) { m_bind(row, index); }

// A line is as tall as its tallest cell's content at the cell width; true when that differs from
// what the line counted until now.
bool virtual_list::measure_line(std::size_t line) {
  const float w = cell_width();
  const std::size_t columns = static_cast<std::size_t>(m_shape.columns);
  float tallest = 0;
  for (std::size_t index = line * columns; index < std::min(m_count, (line + 1) * columns); ++index) {
    Control* row = row_of(index);
    if (!row) continue;
    // Twice: wrapped text learns its width in the first layout and its height from it.
    for (int round = 0; round < 2; ++round) {
      row->set_size({w, 0});
      row->layout_if_needed();
    }
    tallest = std::max(tallest, row->combined_minimum_size().y);
  }
  m_known[line] = true;
  tallest = std::max(1.0f, tallest);
  if (tallest == m_heights[line]) return false;
  m_heights[line] = tallest;
  m_offsets_dirty = true;
  return true;
}

void virtual_list::recycle_all() {
  for (Control* row : m_active) {
    row->hide();
    m_spare.push_back(row);
  }
  m_active.clear();
  m_first = 0;
}

// Rows made after the area was set up for touch scrolling pass the pointer on like the rest.
void virtual_list::keep_touch_scrolling() {
  if (drag_to_scroll() && deadzone() == touch_scroll::DEADZONE) touch_scroll::configure(*this);
}

}  // namespace vaq::ui
