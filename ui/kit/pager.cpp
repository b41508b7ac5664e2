/*
 * Turns button presses and typed numbers into page requests through one turn handler. The stored
 * page changes only in show, which also rewrites the count, the field and the button states. Call
 * build first: it fills the weak references that the other methods test before use, so a part that
 * has since been freed is skipped.
 */
#include "ui/kit/pager.h"

#include <algorithm>

#include "ui/kit/album_view.h"
#include "ui/kit/mobile_paging.h"

namespace vaq::ui {

using namespace vaq::engine;

std::optional<int> page_number(std::string_view typed, int pages) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  while (!typed.empty() && blank(typed.front())) typed.remove_prefix(1);
  while (!typed.empty() && blank(typed.back())) typed.remove_suffix(1);
  if (typed.empty()) return std::nullopt;
  const bool negative = typed[0] == '-';
  const std::size_t start = (typed[0] == '-' || typed[0] == '+') ? 1 : 0;
  if (start == typed.size()) return std::nullopt;
  long long n = 0;
  for (std::size_t i = start; i < typed.size(); ++i) {
    if (typed[i] < '0' || typed[i] > '9') return std::nullopt;
    // Any number past the last page means the last page; stop before it can overflow.
    n = std::min<long long>(n * 10 + (typed[i] - '0'), 1'000'000'000LL);
  }
  if (negative) n = -n;
  const int last = std::max(1, pages) - 1;
  // Typed pages count from 1 and the result from 0: with 5 pages "3" gives 2, "99" gives 4, and
  // "0" or "-2" gives 0. Zero pages are treated as one, so the clamp bounds never cross.
  return static_cast<int>(std::clamp<long long>(n - 1, 0, last));
}

void pager::build(album_view& view, Node& parent, const layout& where, std::function<void(int)> turn,
                  std::function<bool()> busy) {
  m_view = &view;
  m_layout = where;
  m_turn = std::move(turn);
  m_busy = std::move(busy);
  // Cleared so that the first show after a rebuild fills the new parts even if page and count are
  // the same.
  m_shown = false;
  const auto named = [&](Control& part, const std::string& suffix) {
    if (!where.name.empty()) part.set_name(where.name + suffix);
  };
  const auto paging_button = [&](const char* title, const Rect2& rect, int step) -> Button& {
    // The step is added at the moment of the press, to the page last given to show. The handler
    // holds this, so the pager must stay in place while its buttons can be pressed.
    Button& b = view.button(parent, title, rect, kit_action([this, step] {
                              if (m_turn) m_turn(m_page + step);
                            }));
    if (where.compact) {
      mobile_paging::apply(b);
      // The compact look replaces the size, so only the position of the rectangle still counts.
      b.set_position(rect.position);
    }
    return b;
  };

  Button& prev = paging_button("上一页", where.prev, -1);
  named(prev, "PrevPage");
  m_prev = Weak<Button>(&prev);

  // Forgets the field of an earlier build, in case this layout has none.
  m_field = Weak<LineEdit>();
  if (where.field) {
    auto& field = parent.add<LineEdit>();
    if (!where.field_name.empty()) field.set_name(where.field_name);
    else named(field, "PageInput");
    // Phones offer their number pad for this field.
    field.set_meta("virtual_keyboard", std::string("number"));
    if (where.compact) mobile_paging::apply(field, mobile_paging::kind::field);
    field.set_position(where.field->position);
    field.text_submitted.connect([this](const std::string& typed) { submit(typed); });
    m_field = Weak<LineEdit>(&field);
  }

  Label& count = view.text_at(parent, "", where.count, where.count_font, album_view::MUTED());
  if (where.count_centred) count.set_horizontal_alignment(TextAlign::Center);
  named(count, "PageCount");
  m_count = Weak<Label>(&count);

  Button& next = paging_button("下一页", where.next, 1);
  named(next, "NextPage");
  m_next = Weak<Button>(&next);
}

void pager::submit(const std::string& typed) {
  LineEdit* field = m_field.get();
  if (!field) return;
  field->release_focus();
  // While the shell is busy a submitted number changes nothing; the typed text stays.
  if (m_busy && m_busy()) return;
  const std::optional<int> wanted = page_number(typed, m_pages);
  // Echoes the page really asked for, or puts the current one back when the text is no number.
  field->set_text(std::to_string((wanted ? *wanted : m_page) + 1));
  if (!wanted || !m_view) return;
  // The view may rebuild the list, this field with it, once the handler has returned.
  auto turn = m_turn;
  const int to = *wanted;
  // The deferred call carries its own copies of handler and page, so it reads nothing from the
  // pager when it runs.
  m_view->call_deferred([turn, to] {
    if (turn) turn(to);
  });
}

void pager::show(int page, int pages, bool enabled) {
  const bool moved = !m_shown || page != m_page || pages != m_pages;
  m_page = page;
  m_pages = std::max(1, pages);
  m_shown = true;
  // Writing the field on every frame would wipe out a number being typed.
  if (moved) {
    if (Label* count = m_count.get()) {
      const std::string of = std::to_string(m_pages);
      count->set_text(m_layout.field ? "/ " + of : std::to_string(page + 1) + " / " + of);
    }
    if (LineEdit* field = m_field.get()) field->set_text(std::to_string(page + 1));
  }
  const auto state = [&](Button* b, bool off) {
    if (!b) return;
    if (b->is_disabled() != off) b->set_disabled(off);
    if (!m_layout.dim_disabled) return;
    Color tint = b->modulate();
    tint.a = off ? 0.25f : 1.0f;
    if (b->modulate() != tint) b->set_modulate(tint);
  };
  // With a single page both tests hold at page 0, so both buttons are off.
  state(m_prev.get(), !enabled || page <= 0);
  state(m_next.get(), !enabled || page >= m_pages - 1);
}

}  // namespace vaq::ui
