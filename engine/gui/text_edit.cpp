/*
 * Turns input events into edits and caret moves on m_buffer, and shapes the result for drawing and
 * hit testing. The shaped text is cached in m_layout, with any composition text spliced in at the
 * caret; code that changes the shown text resets the cache, and layout() rebuilds it on the next
 * use. Successful edits from input go through edited(), which scrolls the caret's line into view
 * and then emits text_changed. Caret and hit-test positions are in text coordinates, so
 * inner_rect() and m_scroll_y are applied when converting from or to the control's own.
 */
#include "engine/gui/text_edit.h"

#include <algorithm>
#include <cmath>

#include "engine/gui/gui_root.h"
#include "engine/text/text_painter.h"
#include "engine/text/text_shaper.h"

namespace vaq::engine {

TextEdit::TextEdit() {
    set_focus_mode(FocusMode::All);
    set_cursor_shape(CursorShape::IBeam);
    set_clip_contents(true);
}

// The area for text, in the control's coordinates. It is measured from the "normal" box even while
// draw() paints "read_only", so switching m_editable does not move or rewrap the text.
Rect2 TextEdit::inner_rect() const {
    const StyleBoxRef box = theme_stylebox("normal");
    const Rect2 whole({0, 0}, size());
    return box ? box->content_rect(whole) : whole;
}

// Room for one line and a width of four font sizes, plus what the style box needs: at font size 16
// the content is 64 wide. The height does not follow the text, which scrolls instead.
Vec2 TextEdit::minimum_size() const {
    const float line = TextShaper::line_height(theme_font(), theme_font_size());
    const StyleBoxRef box = theme_stylebox("normal");
    const Vec2 content(theme_font_size() * 4.0f, std::ceil(line));
    return box ? content + box->minimum_size() : content;
}

// Builds the cached layout on first use after a reset. The returned reference is good only until
// m_layout is reset again, so callers finish with it first.
const TextLayout& TextEdit::layout() const {
    if (!m_layout) {
        TextOptions o;
        o.size = theme_font_size();
        o.wrap = m_wrap;
        // Style box margins can leave no width at all, so a wrapping layout gets at least 1.
        o.width = m_wrap == TextWrap::None ? -1.0f : std::max(1.0f, inner_rect().size.x);
        // The composition is inserted for display only: "abcd" with the caret at byte 2 and
        // composition "xy" is shaped as "abxycd". The caret therefore decides what is shaped,
        // which is why moving it resets the layout.
        const std::size_t c = m_buffer.byte_at(m_buffer.caret());
        const std::string shown = m_buffer.text().substr(0, c) + m_ime + m_buffer.text().substr(c);
        m_layout = TextShaper::shared().layout(shown, theme_font(), o);
    }
    return *m_layout;
}

int TextEdit::line_count() const { return static_cast<int>(layout().lines.size()); }

// Finds the top-left corner of the caret for a byte offset into l.text, which includes any
// composition text. The x comes from measuring the line's text up to that byte with the same font
// and size as the layout.
Vec2 TextEdit::caret_position(const TextLayout& l, std::size_t byte) const {
    const float line_h = l.line_height > 0 ? l.line_height : TextShaper::line_height(theme_font(), theme_font_size());
    if (l.lines.empty()) return {0, 0};
    for (std::size_t i = 0; i < l.lines.size(); ++i) {
        const TextLine& line = l.lines[i];
        const bool last = i + 1 == l.lines.size();
        // An offset at a line's end belongs to that line if the text was merely wrapped there, but
        // to the next one after a newline. If the first line of "ab", newline, "cd" covers bytes 0
        // to 3, byte 3 is the start of "cd".
        if (byte >= line.byte_start && (byte < line.byte_end || last || (byte == line.byte_end && l.text[byte - 1] != '\n'))) {
            TextOptions o;
            o.size = theme_font_size();
            const std::string_view part = std::string_view(l.text).substr(line.byte_start, byte - line.byte_start);
            const float x = TextShaper::shared().measure(part, theme_font(), o).size.x;
            return {line.x + x, line.baseline - line.ascent};
        }
    }
    return {0, static_cast<float>(l.lines.size()) * line_h};
}

// Picks a line by y, then the character boundary nearest in x. Boundaries at 0, 8 and 16 with a
// point at 11 give distances 11, 3 and 5, so the second wins; a tie keeps the earlier one. During
// composition the caret is returned unchanged, because layout offsets then do not match the
// buffer.
std::size_t TextEdit::index_at(Vec2 point) const {
    // Only meaningful without composition text (the layout then shows the buffer as it is).
    const TextLayout& l = layout();
    if (l.lines.empty() || !m_ime.empty()) return m_buffer.caret();
    // A point below all lines keeps this last line; one above them takes the first, whose bottom
    // is already below it.
    const TextLine* line = &l.lines.back();
    for (const TextLine& candidate : l.lines)
        if (point.y < candidate.baseline + candidate.descent) {
            line = &candidate;
            break;
        }
    std::size_t end = std::min(line->byte_end, l.text.size());
    // Leaves out the trailing newline, so a click past the end of a line puts the caret before the
    // newline and not at the start of the next line.
    if (end > line->byte_start && l.text[end - 1] == '\n') --end;
    std::size_t best = m_buffer.index_at_byte(line->byte_start);
    float best_d = 1e9f;
    TextOptions o;
    o.size = theme_font_size();
    // Steps by character index and converts to bytes, so a multi-byte character is never split.
    for (std::size_t i = m_buffer.index_at_byte(line->byte_start); i <= m_buffer.index_at_byte(end); ++i) {
        const std::size_t byte = m_buffer.byte_at(i);
        const std::string_view part = std::string_view(l.text).substr(line->byte_start, byte - line->byte_start);
        const float d = std::abs(line->x + TextShaper::shared().measure(part, theme_font(), o).size.x - point.x);
        if (d < best_d) {
            best_d = d;
            best = i;
        }
    }
    return best;
}

// The reset must come first, or the scrolling below would work on the old lines. The signal comes
// last, so listeners find the text, layout and offset up to date.
void TextEdit::edited() {
    m_layout.reset();
    // Keep the caret's line in view as the text grows or shrinks.
    const TextLayout& l = layout();
    const float h = l.line_height > 0 ? l.line_height : TextShaper::line_height(theme_font(), theme_font_size());
    const float y = caret_position(l, m_buffer.byte_at(m_buffer.caret())).y;
    const float room = inner_rect().size.y;
    // With room 100, line height 20 and the caret's line at 120, the offset becomes 120 + 20 - 100
    // = 40. The check for the top edge follows, so it wins when the room is lower than a line.
    if (y + h - m_scroll_y > room) m_scroll_y = y + h - room;
    if (y < m_scroll_y) m_scroll_y = y;
    // Text that got shorter can leave the offset past its end; text that fits entirely goes back
    // to 0.
    m_scroll_y = std::clamp(m_scroll_y, 0.0f, std::max(0.0f, l.size.y - room));
    text_changed.emit(m_buffer.text());
}

// An unfinished composition is dropped, not inserted: it was never part of m_buffer.
void TextEdit::on_focus_changed(bool focused) {
    if (!focused && !m_ime.empty()) {
        m_ime.clear();
        m_layout.reset();
    }
}

void TextEdit::on_gui_input(GuiEvent& ge) {
    if (auto* t = std::get_if<TextInputEvent>(&ge.event)) {
        ge.accepted = true;
        if (!m_editable) return;
        // Committed text takes the composition's place. Even if the buffer takes nothing, the
        // layout must be rebuilt, since it still shows the composition.
        m_ime.clear();
        if (m_buffer.insert(t->text)) edited();
        else m_layout.reset();
        return;
    }
    if (auto* ime = std::get_if<ImeCompositionEvent>(&ge.event)) {
        ge.accepted = true;
        if (m_editable) {
            m_ime = ime->text;
            m_layout.reset();
        }
        return;
    }
    if (auto* b = std::get_if<MouseButtonEvent>(&ge.event)) {
        if (b->pressed && b->button == MouseButton::Left) {
            const Vec2 inner = inner_rect().position;
            // Converts to text coordinates: a click at y 50 with the inner area at 8 and an offset
            // of 40 is at 82 in the text.
            m_buffer.set_caret(index_at(b->position - inner + Vec2(0, m_scroll_y)));
            m_layout.reset();
        }
        ge.accepted = true;
        return;
    }
    if (auto* w = std::get_if<MouseWheelEvent>(&ge.event)) {
        const float limit = std::max(0.0f, layout().size.y - inner_rect().size.y);
        const float before = m_scroll_y;
        m_scroll_y = std::clamp(m_scroll_y - w->delta.y * 40.0f, 0.0f, limit);
        // Accepted only if the text moved, so a wheel turn at either end, or over text that fits,
        // stays unaccepted.
        ge.accepted = m_scroll_y != before;
        return;
    }
    if (auto* k = std::get_if<KeyEvent>(&ge.event)) {
        if (k->pressed && handle_key(*k)) ge.accepted = true;
    }
}

// Returns true if the key is consumed, which includes editing keys that changed nothing. While a
// composition is open, all keys are swallowed here so that they cannot change the buffer
// underneath it.
bool TextEdit::handle_key(const KeyEvent& k) {
    if (!m_ime.empty()) return true;
    const bool shift = k.modifiers.shift;
    switch (k.key) {
        case Key::Enter:
        case Key::KeypadEnter:
            if (m_submit_on_enter && !shift) {
                text_submitted.emit(m_buffer.text());
            } else if (m_editable && m_buffer.insert("\n")) {
                edited();
            }
            return true;
        case Key::Backspace:
            if (m_editable && m_buffer.backspace()) edited();
            return true;
        case Key::Delete:
            if (m_editable && m_buffer.delete_forward()) edited();
            return true;
        case Key::Left:
            // The caret is unsigned, so stepping left from 0 would wrap around to a huge index.
            m_buffer.set_caret(m_buffer.caret() > 0 ? m_buffer.caret() - 1 : 0, shift);
            m_layout.reset();
            return true;
        case Key::Right:
            m_buffer.set_caret(m_buffer.caret() + 1, shift);
            m_layout.reset();
            return true;
        case Key::Up:
        case Key::Down: {
            const TextLayout& l = layout();
            const float h = l.line_height > 0 ? l.line_height : TextShaper::line_height(theme_font(), theme_font_size());
            const Vec2 at = caret_position(l, m_buffer.byte_at(m_buffer.caret()));
            // Aims at the middle of the neighbouring line at the same x. With line height 20 and
            // the caret's top at 40, Up looks at y 30 and Down at y 70.
            m_buffer.set_caret(index_at(at + Vec2(0, k.key == Key::Up ? -h * 0.5f : h * 1.5f)), shift);
            m_layout.reset();
            return true;
        }
        case Key::Home:
        case Key::End:
            // These go to the start and end of the whole text, not of the current line.
            m_buffer.set_caret(k.key == Key::Home ? 0 : m_buffer.length(), shift);
            m_layout.reset();
            return true;
        case Key::A:
            if (k.modifiers.ctrl) {
                m_buffer.select_all();
                return true;
            }
            // Without ctrl the key is left alone; typed characters arrive as a TextInputEvent.
            return false;
        case Key::C:
        case Key::X:
        case Key::V: {
            GuiRoot* g = gui();
            if (!k.modifiers.ctrl || !g) return false;
            if (k.key == Key::V) {
                if (m_editable && m_buffer.insert(g->clipboard_text())) edited();
            } else if (m_buffer.has_selection()) {
                // Copies before deleting, as the selection is gone afterwards. On a read-only
                // field, cut only copies.
                g->set_clipboard_text(m_buffer.selected_text());
                if (k.key == Key::X && m_editable && m_buffer.delete_selection()) edited();
            }
            return true;
        }
        default: return false;
    }
}

void TextEdit::draw(Painter& painter) {
    const Rect2 whole({0, 0}, size());
    StyleBoxRef box = theme_stylebox(m_editable ? "normal" : "read_only");
    if (!box) box = theme_stylebox("normal");
    if (box) box->draw(painter, whole, draw_tint());
    const Rect2 inner = inner_rect();
    Painter::Scope scope(painter);
    painter.clip(inner);
    const bool empty = m_buffer.text().empty() && m_ime.empty();
    if (empty) {
        TextOptions o;
        o.size = theme_font_size();
        o.wrap = m_wrap;
        o.width = inner.size.x;
        // The placeholder is laid out on each draw and is not scrolled; m_layout holds only the
        // field's own text.
        const TextLayoutRef p = TextShaper::shared().layout(m_placeholder, theme_font(), o);
        draw_text(painter, *p, inner.position, theme_color("font_placeholder_color") * draw_tint());
    } else {
        draw_text(painter, layout(), inner.position - Vec2(0, m_scroll_y), theme_color("font_color") * draw_tint());
    }
    if (has_focus() && m_editable) {
        const TextLayout& l = layout();
        // The caret stands behind the composition: at byte 2 with 3 bytes of composition it is
        // drawn at byte 5 of the shaped text.
        const std::size_t byte = m_buffer.byte_at(m_buffer.caret()) + m_ime.size();
        const Vec2 at = empty ? Vec2() : caret_position(l, byte);
        const float h = TextShaper::line_height(theme_font(), theme_font_size());
        painter.fill_rect(Rect2(inner.position + at - Vec2(0, m_scroll_y), {1.5f, h}),
                          theme_color("caret_color") * draw_tint());
    }
}

void TextEdit::draw_over(Painter& painter) {
    if (!has_focus()) return;
    if (const StyleBoxRef focus = theme_stylebox("focus")) focus->draw(painter, Rect2({0, 0}, size()), draw_tint());
}

}  // namespace vaq::engine
