#pragma once
// A push button: text (several lines allowed), an optional icon, a style box and a text colour
// per state (normal, hover, pressed, disabled; "focus" is drawn over while focused), or flat.

#include <optional>

#include "engine/gui/base_button.h"
#include "engine/render/texture.h"
#include "engine/text/text_layout.h"

namespace vaq::engine {

class Button : public BaseButton {
public:
    explicit Button(std::string text = {});
    std::string_view type_name() const override { return "Button"; }

    const std::string& text() const { return m_text; }
    void set_text(std::string text);
    const TextureRef& icon() const { return m_icon; }
    void set_icon(TextureRef icon, std::optional<Rect2> region = std::nullopt);
    // Scales the icon to the room inside the box instead of its own size.
    void set_expand_icon(bool on) { m_expand_icon = on; update_minimum_size(); }
    bool flat() const { return m_flat; }
    void set_flat(bool flat) { m_flat = flat; }
    TextAlign text_alignment() const { return m_align; }
    void set_text_alignment(TextAlign a) { m_align = a; m_layout.reset(); }
    void set_wrap(TextWrap wrap) { m_wrap = wrap; m_layout.reset(); update_minimum_size(); }
    void set_font_size(float size) { add_theme_font_size_override("font_size", size); }
    void set_font_color(Color c);

    // The style box drawn for the current state.
    StyleBoxRef current_stylebox() const;
    Color current_font_color() const;
    const TextLayout& text_layout() const;

protected:
    Vec2 minimum_size() const override;
    void draw(Painter& painter) override;
    void draw_over(Painter& painter) override;
    void on_resized() override { m_layout.reset(); }
    void on_theme_changed() override { m_layout.reset(); }
    // Room for the text inside the box (subclasses keep space for a box or knob).
    virtual float reserved_width() const { return 0.0f; }
    // Whether that room is at the left (a check box) or the right (a drop-down's arrow).
    virtual bool reserve_left() const { return true; }

private:
    Vec2 icon_size(float room_height) const;

    std::string m_text;
    TextureRef m_icon;
    std::optional<Rect2> m_icon_region;
    bool m_expand_icon = false;
    bool m_flat = false;
    TextAlign m_align = TextAlign::Center;
    TextWrap m_wrap = TextWrap::None;
    mutable TextLayoutRef m_layout;
};

}  // namespace vaq::engine
