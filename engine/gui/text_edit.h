/*
 * Holds the text and caret in an EditBuffer and derives from it a shaped layout that can be
 * dropped and rebuilt at will. The setters for text and wrapping, and a resize, only reset that
 * layout; the work is done when something next asks for it. Input arrives through on_gui_input(),
 * which leads to the buffer, to edited() and from there to text_changed.
 */
#pragma once
// A multi-line text field: wrapping, placeholder, length limit, IME composition at the caret.
// Enter inserts a new line; with submit_on_enter, Enter emits text_submitted and Shift+Enter
// inserts the new line.

#include "engine/gui/control.h"
#include "engine/gui/edit_buffer.h"
#include "engine/text/text_layout.h"

namespace vaq::engine {

class TextEdit : public Control {
public:
    TextEdit();
    std::string_view type_name() const override { return "TextEdit"; }

    const std::string& text() const { return m_buffer.text(); }
    // Does not emit text_changed, which comes from edited() alone, so a listener may set the text
    // without calling itself again.
    void set_text(std::string_view text) { m_buffer.set_text(text); m_layout.reset(); }
    const std::string& placeholder() const { return m_placeholder; }
    void set_placeholder(std::string p) { m_placeholder = std::move(p); m_layout.reset(); }
    void set_max_length(std::size_t chars) { m_buffer.set_max_length(chars); }
    void set_wrap(TextWrap w) { m_wrap = w; m_layout.reset(); }
    TextWrap wrap() const { return m_wrap; }
    bool editable() const { return m_editable; }
    bool wants_text_input() const override { return m_editable; }
    void set_editable(bool e) { m_editable = e; }
    void set_submit_on_enter(bool on) { m_submit_on_enter = on; }
    void set_font_size(float size) { add_theme_font_size_override("font_size", size); }
    std::size_t caret() const { return m_buffer.caret(); }
    void select_all() { m_buffer.select_all(); }
    const std::string& ime_text() const { return m_ime; }
    int line_count() const;
    float scroll_offset() const { return m_scroll_y; }

    Signal<const std::string&> text_changed;
    Signal<const std::string&> text_submitted;

protected:
    Vec2 minimum_size() const override;
    void draw(Painter& painter) override;
    void draw_over(Painter& painter) override;
    void on_gui_input(GuiEvent& event) override;
    void on_focus_changed(bool focused) override;
    // The wrap width comes from the control's size, so the old line breaks no longer hold.
    void on_resized() override { m_layout.reset(); }

private:
    const TextLayout& layout() const;
    Rect2 inner_rect() const;
    Vec2 caret_position(const TextLayout& l, std::size_t byte) const;
    // The character index nearest a point in the text's own coordinates.
    std::size_t index_at(Vec2 point) const;
    void edited();
    bool handle_key(const KeyEvent& k);

    EditBuffer m_buffer;
    std::string m_placeholder;
    // Composition text that is shown at the caret but is not in m_buffer, so text() leaves it out.
    std::string m_ime;
    TextWrap m_wrap = TextWrap::Smart;
    bool m_editable = true;
    bool m_submit_on_enter = false;
    // How far the text is shifted up, in pixels; 0 shows the first line.
    float m_scroll_y = 0.0f;
    // Null means stale. It is mutable because the const layout() fills it on demand.
    mutable TextLayoutRef m_layout;
};

}  // namespace vaq::engine
