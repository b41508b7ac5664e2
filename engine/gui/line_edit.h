#pragma once
// A one-line text field: placeholder, length limit in characters, secret (masked) text,
// read-only, selection, clipboard keys, IME composition shown at the caret. Enter (or keypad
// Enter) emits text_submitted; each edit emits text_changed; set_text does not emit.

#include "engine/gui/control.h"
#include "engine/gui/edit_buffer.h"
#include "engine/text/text_layout.h"

namespace vaq::engine {

class LineEdit : public Control {
public:
    LineEdit();
    std::string_view type_name() const override { return "LineEdit"; }

    const std::string& text() const { return m_buffer.text(); }
    void set_text(std::string_view text);
    const std::string& placeholder() const { return m_placeholder; }
    void set_placeholder(std::string p) { m_placeholder = std::move(p); }
    void set_max_length(std::size_t chars) { m_buffer.set_max_length(chars); }
    std::size_t max_length() const { return m_buffer.max_length(); }
    bool secret() const { return m_secret; }
    void set_secret(bool s) { m_secret = s; }
    bool editable() const { return m_editable; }
    bool wants_text_input() const override { return m_editable; }
    void set_editable(bool e);
    TextAlign alignment() const { return m_align; }
    void set_alignment(TextAlign a) { m_align = a; }
    void set_font_size(float size) { add_theme_font_size_override("font_size", size); }
    // Minimum width in characters of the font size.
    void set_minimum_characters(float n) { m_min_chars = n; update_minimum_size(); }

    std::size_t caret() const { return m_buffer.caret(); }
    void set_caret(std::size_t c) { m_buffer.set_caret(c); }
    void select_all() { m_buffer.select_all(); }
    bool has_selection() const { return m_buffer.has_selection(); }
    std::string selected_text() const { return m_buffer.selected_text(); }
    void deselect() { m_buffer.deselect(); }
    const std::string& ime_text() const { return m_ime; }
    // What the field shows (masked when secret, with the IME text at the caret).
    std::string display_text() const;

    Signal<const std::string&> text_changed;
    Signal<const std::string&> text_submitted;
    // Typed text cut short by the length limit.
    Signal<const std::string&> text_change_rejected;

protected:
    Vec2 minimum_size() const override;
    void draw(Painter& painter) override;
    void draw_over(Painter& painter) override;
    void on_gui_input(GuiEvent& event) override;
    void on_focus_changed(bool focused) override;
    bool handle_key(const KeyEvent& k);

private:
    std::string shown(std::string_view s) const;
    float x_of(std::size_t index) const;
    std::size_t index_at_x(float x) const;
    Rect2 inner_rect() const;
    void edited();
    void keep_caret_visible();

    EditBuffer m_buffer;
    std::string m_placeholder;
    std::string m_ime;
    bool m_secret = false;
    bool m_editable = true;
    bool m_selecting = false;
    TextAlign m_align = TextAlign::Left;
    float m_min_chars = 4.0f;
    float m_scroll_x = 0.0f;
};

}  // namespace vaq::engine
