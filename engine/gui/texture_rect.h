#pragma once
// A picture: a texture or a region of one (sampled without bleeding past the region's edges),
// stretched by a mode, tinted by self_modulate, optionally drawn through a shader effect.

#include <optional>

#include "engine/gui/control.h"
#include "engine/render/effect.h"
#include "engine/render/texture.h"

namespace vaq::engine {

class SubViewport;

enum class StretchMode {
    Scale,               // fill the rectangle
    Keep,                // natural size at the top-left
    KeepCentered,        // natural size, centred
    KeepAspect,          // as large as fits, aspect kept, top-left
    KeepAspectCentered,  // as large as fits, aspect kept, centred
    KeepAspectCovered,   // covers the rectangle, aspect kept, the overflow cut away
};

class TextureRect : public Control {
public:
    TextureRect();
    std::string_view type_name() const override { return "TextureRect"; }

    const TextureRef& texture() const { return m_texture; }
    void set_texture(TextureRef texture);
    // A region of the texture in pixels (the whole texture when empty).
    void set_region(std::optional<Rect2> region);
    std::optional<Rect2> region() const { return m_region; }
    StretchMode stretch_mode() const { return m_stretch; }
    void set_stretch_mode(StretchMode m) { m_stretch = m; }
    // When set, the picture's size no longer sets the minimum size.
    void set_ignore_texture_size(bool on);
    void set_filter(std::optional<TextureFilter> f) { m_filter = f; }
    const EffectRef& effect() const { return m_effect; }
    void set_effect(EffectRef effect) { m_effect = std::move(effect); }
    void set_flip_h(bool f) { m_flip_h = f; }
    // Shows what a sub-viewport renders (instead of a texture of its own).
    void set_viewport_source(SubViewport* viewport);

    // Where the picture lands and which source region it shows, for a given mode and size.
    struct Placement {
        Rect2 dest;
        Rect2 source;
    };
    static Placement place(StretchMode mode, Vec2 area, Rect2 source);

protected:
    Vec2 minimum_size() const override;
    void draw(Painter& painter) override;

private:
    TextureRef m_texture;
    Weak<SubViewport> m_viewport;
    std::optional<Rect2> m_region;
    StretchMode m_stretch = StretchMode::Scale;
    bool m_ignore_size = false;
    bool m_flip_h = false;
    std::optional<TextureFilter> m_filter;
    EffectRef m_effect;
};

// A plain filled rectangle.
class ColorRect : public Control {
public:
    explicit ColorRect(Color color = Color::white()) : m_color(color) {}
    std::string_view type_name() const override { return "ColorRect"; }
    Color color() const { return m_color; }
    void set_color(Color c) { m_color = c; }

protected:
    void draw(Painter& painter) override;

private:
    Color m_color;
};

// A control that draws its "panel" style box (it stops the pointer).
class Panel : public Control {
public:
    std::string_view type_name() const override { return "Panel"; }

protected:
    void draw(Painter& painter) override;
};

}  // namespace vaq::engine
