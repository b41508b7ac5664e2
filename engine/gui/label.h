#pragma once
// Text on the canvas: wrapping (word, smart, arbitrary), horizontal and vertical alignment,
// clipping or ellipsis, line spacing and a line limit. A wrapping label's minimum height is the
// height of its lines at its current width.

#include <string>

#include "engine/gui/control.h"
#include "engine/text/text_layout.h"

namespace vaq::engine {

enum class VAlign { Top, Center, Bottom };

class Label : public Control {
public:
    explicit Label(std::string text = {});
    std::string_view type_name() const override { return "Label"; }

    const std::string& text() const { return m_text; }
    void set_text(std::string text);
    TextWrap wrap() const { return m_wrap; }
    void set_wrap(TextWrap wrap);
    TextAlign horizontal_alignment() const { return m_halign; }
    void set_horizontal_alignment(TextAlign a);
    VAlign vertical_alignment() const { return m_valign; }
    void set_vertical_alignment(VAlign a) { m_valign = a; }
    // Text that does not fit is cut at the edges (the minimum width no longer follows it).
    bool clip_text() const { return m_clip_text; }
    void set_clip_text(bool clip);
    TextOverrun overrun() const { return m_overrun; }
    void set_overrun(TextOverrun o);
    int max_lines() const { return m_max_lines; }
    void set_max_lines(int n);
    // Extra space between lines (theme constant "line_spacing" when not set).
    void set_line_spacing(float s) { add_theme_constant_override("line_spacing", s); }
    void set_font_size(float size) { add_theme_font_size_override("font_size", size); }
    void set_font_color(Color c) { add_theme_color_override("font_color", c); }
    void set_font(Font font) { add_theme_font_override("font", std::move(font)); }
    void set_language(std::string language);

    // The typeset text at the current size (typesets on demand).
    const TextLayout& layout() const;
    int line_count() const { return static_cast<int>(layout().lines.size()); }
    bool is_truncated() const { return layout().truncated; }

protected:
    Vec2 minimum_size() const override;
    void draw(Painter& painter) override;
    void on_resized() override;
    void on_theme_changed() override { changed(); }

private:
    TextOptions options(float width) const;
    void changed();

    std::string m_text;
    std::string m_language = "zh";
    TextWrap m_wrap = TextWrap::None;
    TextAlign m_halign = TextAlign::Left;
    VAlign m_valign = VAlign::Top;
    TextOverrun m_overrun = TextOverrun::None;
    bool m_clip_text = false;
    int m_max_lines = 0;
    mutable TextLayoutRef m_layout;
    mutable float m_layout_width = -2.0f;
};

}  // namespace vaq::engine
