/*
 * Edits one line of text held in an EditBuffer, which owns the caret and selection, and adds
 * masking, IME text, horizontal scrolling and drawing. Events enter through on_gui_input(), which
 * passes key presses to handle_key(); edits from either end in edited(). Positions are character
 * indices, and x_of() turns them into pixels by measuring the displayed prefix. IME text stays in
 * m_ime, outside the buffer, until it arrives as a TextInputEvent, so text() does not include it.
 */
#include "engine/gui/line_edit.h"

#include <algorithm>
#include <cmath>

#include "engine/gui/gui_root.h"
#include "engine/text/text_painter.h"
#include "engine/text/text_shaper.h"

namespace vaq::engine {

namespace {
constexpr const char* SECRET_CHAR = "\u2022";
}  // namespace

LineEdit::LineEdit() {
    set_focus_mode(FocusMode::All);
    set_cursor_shape(CursorShape::IBeam);
}

void LineEdit::set_text(std::string_view text) {
    m_buffer.set_text(text);
    m_scroll_x = 0.0f;
}

void LineEdit::set_editable(bool e) {
    m_editable = e;
    // A composition left over would go on being drawn and would make handle_key() swallow every
    // key.
    if (!e) m_ime.clear();
}

// Masks per character, not per byte, so an index into the buffer is also an index into the masked
// text and x_of() needs no mapping.
std::string LineEdit::shown(std::string_view s) const {
    if (!m_secret) return std::string(s);
    std::string out;
    for (std::size_t i = 0, n = EditBuffer::count_chars(s); i < n; ++i) out += SECRET_CHAR;
    return out;
}

std::string LineEdit::display_text() const {
    const std::size_t c = m_buffer.caret();
    return shown(m_buffer.slice(0, c)) + m_ime + shown(m_buffer.slice(c, m_buffer.length()));
}

// Uses the "normal" box even when draw() paints "read_only", so the text does not shift when
// editing is switched off.
Rect2 LineEdit::inner_rect() const {
    const StyleBoxRef box = theme_stylebox("normal");
    const Rect2 whole({0, 0}, size());
    return box ? box->content_rect(whole) : whole;
}

Vec2 LineEdit::minimum_size() const {
    const float line = TextShaper::line_height(theme_font(), theme_font_size());
    const StyleBoxRef box = theme_stylebox("normal");
    // At font size 20 and 4 characters the content is 20 * 4 * 0.6 = 48 wide, before the box adds
    // its own minimum.
    const Vec2 content(std::ceil(theme_font_size() * m_min_chars * 0.6f), std::ceil(line));
    return box ? content + box->minimum_size() : content;
}

float LineEdit::x_of(std::size_t index) const {
    TextOptions o;
    o.size = theme_font_size();
    const std::string prefix = shown(m_buffer.slice(0, index));
    return TextShaper::shared().measure(prefix, theme_font(), o).size.x;
}

std::size_t LineEdit::index_at_x(float x) const {
    // Nearest character boundary; fields are short, so a linear walk is enough.
    std::size_t best = 0;
    float best_d = std::abs(x);
    for (std::size_t i = 1; i <= m_buffer.length(); ++i) {
        const float d = std::abs(x_of(i) - x);
        // The strict comparison keeps the lower index on a tie: with boundaries at 0, 10 and 20, x
        // = 15 gives index 1.
        if (d < best_d) {
            best_d = d;
            best = i;
        }
    }
    return best;
}

// Scrolls by the least amount that shows the caret. With 100 of room, a caret at 130 moves the
// scroll from 0 to 30; going back to 20 then moves it to 20.
void LineEdit::keep_caret_visible() {
    const float room = inner_rect().size.x;
    const float cx = x_of(m_buffer.caret());
    if (cx - m_scroll_x > room) m_scroll_x = cx - room;
    if (cx < m_scroll_x) m_scroll_x = cx;
    m_scroll_x = std::max(0.0f, m_scroll_x);
}

void LineEdit::edited() {
    // Scrolls before emitting, because a handler may call set_text(), and the scroll reset made
    // there has to be the last word.
    keep_caret_visible();
    text_changed.emit(m_buffer.text());
}

// Ends the composition and any drag. The selection stays in the buffer, but draw() shows it only
// while the field has focus.
void LineEdit::on_focus_changed(bool focused) {
    if (!focused) {
        m_ime.clear();
        m_selecting = false;
    }
}

void LineEdit::on_gui_input(GuiEvent& ge) {
    if (auto* b = std::get_if<MouseButtonEvent>(&ge.event)) {
        if (b->button != MouseButton::Left) return;
        if (b->pressed) {
            // From control to text coordinates: a press at 50 with the inner edge at 8 and a
            // scroll of 30 is at 72 in the text.
            const float x = b->position.x - inner_rect().position.x + m_scroll_x;
            if (b->double_click) {
                // m_selecting stays false here, so a small movement before the release does not
                // shrink the full selection.
                m_buffer.select_all();
            } else {
                m_buffer.set_caret(index_at_x(x), b->modifiers.shift);
                m_selecting = true;
            }
        } else {
            m_selecting = false;
        }
        ge.accepted = true;
        return;
    }
    if (auto* m = std::get_if<MouseMotionEvent>(&ge.event)) {
        if (m_selecting) {
            // Motion keeps coming after the pointer leaves the field, so dragging past an edge
            // extends the selection and scrolls the text along.
            m_buffer.set_caret(index_at_x(m->position.x - inner_rect().position.x + m_scroll_x), true);
            keep_caret_visible();
            ge.accepted = true;
        }
        return;
    }
    if (auto* t = std::get_if<TextInputEvent>(&ge.event)) {
        // Accepted even when read-only, so typed text does not travel on to a parent.
        ge.accepted = true;
        if (!m_editable) return;
        // The committed text replaces the composition; keeping both would show it twice.
        m_ime.clear();
        // Line breaks are dropped without a substitute, so pasting two lines joins them into one.
        std::string clean;
        for (char c : t->text)
            if (c != '\n' && c != '\r') clean += c;
        const std::size_t before = m_buffer.length();
        const bool had_selection = m_buffer.has_selection();
        if (m_buffer.insert(clean)) edited();
        // The min() stops the unsigned subtraction from wrapping when replacing a selection
        // shortens the text. If the length goes from 4 to 5 for three typed characters, only one
        // fitted and the rejection is emitted. With a selection the difference says nothing about
        // what fitted, so the test is skipped.
        const std::size_t room_used = m_buffer.length() - std::min(m_buffer.length(), before);
        if (!had_selection && room_used < EditBuffer::count_chars(clean)) text_change_rejected.emit(clean);
        return;
    }
    if (auto* ime = std::get_if<ImeCompositionEvent>(&ge.event)) {
        ge.accepted = true;
        if (m_editable) m_ime = ime->text;
        return;
    }
    if (auto* k = std::get_if<KeyEvent>(&ge.event)) {
        if (k->pressed && handle_key(*k)) ge.accepted = true;
    }
}

// Returns true when the key is used up, even if it changed nothing, such as Backspace at the start
// of the text. False leaves the event unaccepted, so it can go on to the parents.
bool LineEdit::handle_key(const KeyEvent& k) {
    const bool shift = k.modifiers.shift;
    const bool ctrl = k.modifiers.ctrl || k.modifiers.meta;
    if (!m_ime.empty()) return true;  // the IME owns the keys while it composes
    switch (k.key) {
        case Key::Enter:
        case Key::KeypadEnter:
            text_submitted.emit(m_buffer.text());
            return true;
        case Key::Left:
            // Without shift, a selection collapses to its start instead of moving the caret one
            // step: with 2 to 5 selected, Left lands on 2. The test for 0 keeps the unsigned index
            // from wrapping.
            m_buffer.set_caret(ctrl ? m_buffer.word_left(m_buffer.caret())
                                    : (m_buffer.has_selection() && !shift ? m_buffer.selection_from()
                                                                          : (m_buffer.caret() > 0 ? m_buffer.caret() - 1 : 0)),
                               shift);
            keep_caret_visible();
            return true;
        case Key::Right:
            m_buffer.set_caret(ctrl ? m_buffer.word_right(m_buffer.caret())
                                    : (m_buffer.has_selection() && !shift ? m_buffer.selection_to() : m_buffer.caret() + 1),
                               shift);
            keep_caret_visible();
            return true;
        case Key::Home:
            m_buffer.set_caret(0, shift);
            keep_caret_visible();
            return true;
        case Key::End:
            m_buffer.set_caret(m_buffer.length(), shift);
            keep_caret_visible();
            return true;
        case Key::Backspace:
            if (m_editable && m_buffer.backspace()) edited();
            return true;
        case Key::Delete:
            if (m_editable && m_buffer.delete_forward()) edited();
            return true;
        default: break;
    }
    if (!ctrl) return false;
    // The clipboard is reached through the GuiRoot; without one the clipboard keys are still
    // consumed but do nothing.
    GuiRoot* g = gui();
    switch (k.key) {
        case Key::A: m_buffer.select_all(); return true;
        case Key::C:
            // Copy and cut skip secret fields, so these keys do not put masked text on the
            // clipboard.
            if (g && !m_secret && m_buffer.has_selection()) g->set_clipboard_text(m_buffer.selected_text());
            return true;
        case Key::X:
            if (g && !m_secret && m_editable && m_buffer.has_selection()) {
                g->set_clipboard_text(m_buffer.selected_text());
                m_buffer.delete_selection();
                edited();
            }
            return true;
        case Key::V:
            if (g && m_editable) {
                // Pasting goes through the text input path, so line break removal, the length
                // limit and the signals work as they do for typing.
                GuiEvent paste{TextInputEvent{g->clipboard_text()}};
                on_gui_input(paste);
            }
            return true;
        default: return false;
    }
}

void LineEdit::draw(Painter& painter) {
    const Rect2 whole({0, 0}, size());
    const char* box_name = m_editable ? "normal" : "read_only";
    StyleBoxRef box = theme_stylebox(box_name);
    if (!box) box = theme_stylebox("normal");
    if (box) box->draw(painter, whole, draw_tint());
    const Rect2 inner = inner_rect();
    TextOptions o;
    o.size = theme_font_size();
    const bool empty = m_buffer.text().empty() && m_ime.empty();
    const std::string shown_text = empty ? m_placeholder : display_text();
    const TextLayoutRef layout = TextShaper::shared().layout(shown_text, theme_font(), o);
    float x = inner.position.x - m_scroll_x;
    // Alignment applies only while the text fits; longer text starts at the left edge and follows
    // the scroll offset.
    if (layout->size.x < inner.size.x) {
        if (m_align == TextAlign::Center) x = inner.position.x + std::floor((inner.size.x - layout->size.x) * 0.5f);
        if (m_align == TextAlign::Right) x = inner.end().x - layout->size.x;
    }
    const float y = inner.position.y + std::floor((inner.size.y - layout->size.y) * 0.5f);
    Painter::Scope scope(painter);
    painter.clip(inner);
    if (m_buffer.has_selection() && has_focus()) {
        const float a = x_of(m_buffer.selection_from()), b = x_of(m_buffer.selection_to());
        painter.fill_rect(Rect2(x + a, y, b - a, layout->size.y), theme_color("selection_color") * draw_tint());
    }
    const Color color = theme_color(empty ? "font_placeholder_color" : "font_color");
    draw_text(painter, *layout, {x, y}, color * draw_tint());
    if (has_focus() && m_editable) {
        TextOptions measure;
        measure.size = o.size;
        // The caret sits after the IME text: with "ab" before it and "x" being composed, it is
        // drawn behind "abx".
        const std::string before = shown(m_buffer.slice(0, m_buffer.caret())) + m_ime;
        // An empty field shows the placeholder, which must not push the caret along.
        const float cx = empty ? 0.0f : TextShaper::shared().measure(before, theme_font(), measure).size.x;
        painter.fill_rect(Rect2(std::floor(x + cx), y, 1.5f, layout->size.y), theme_color("caret_color") * draw_tint());
    }
}

void LineEdit::draw_over(Painter& painter) {
    if (!has_focus()) return;
    if (const StyleBoxRef focus = theme_stylebox("focus")) focus->draw(painter, Rect2({0, 0}, size()), draw_tint());
}

}  // namespace vaq::engine
