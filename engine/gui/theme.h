#pragma once
// Themes: colours, style boxes, fonts, font sizes and constants by control type and name. A
// control looks up its own overrides first, then the themes of its ancestors (a page theme),
// then the tree's theme, then the engine's default theme. Within one theme an entry of the
// control's type wins over a type-less entry ("" type) of the same name.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/types.h"
#include "engine/gui/style_box.h"
#include "engine/text/font.h"

namespace vaq::engine {

class Theme;
using ThemeRef = std::shared_ptr<Theme>;

class Theme {
public:
    static ThemeRef make() { return std::make_shared<Theme>(); }
    // The engine's built-in look (neutral grey controls, dark text).
    static const ThemeRef& default_theme();

    void set_color(std::string_view type, std::string_view name, Color c);
    void set_stylebox(std::string_view type, std::string_view name, StyleBoxRef box);
    void set_stylebox(std::string_view type, std::string_view name, const StyleBox& box) {
        set_stylebox(type, name, make_style(box));
    }
    void set_font(std::string_view type, std::string_view name, Font font);
    void set_font_size(std::string_view type, std::string_view name, float size);
    void set_constant(std::string_view type, std::string_view name, float value);

    std::optional<Color> color(std::string_view type, std::string_view name) const;
    StyleBoxRef stylebox(std::string_view type, std::string_view name) const;
    const Font* font(std::string_view type, std::string_view name) const;
    std::optional<float> font_size(std::string_view type, std::string_view name) const;
    std::optional<float> constant(std::string_view type, std::string_view name) const;

    // Used when no entry names a font or a size.
    void set_default_font(Font font) { m_default_font = std::move(font); }
    const Font* default_font() const { return m_default_font.valid() ? &m_default_font : nullptr; }
    void set_default_font_size(float size) { m_default_font_size = size; }
    std::optional<float> default_font_size() const { return m_default_font_size; }

private:
    template <typename Map>
    static auto find(const Map& map, std::string_view type, std::string_view name)
        -> const typename Map::mapped_type*;
    using Key = std::pair<std::string, std::string>;
    struct KeyView {
        std::string_view type, name;
    };
    // Lookups compare views, so finding an entry allocates nothing.
    struct KeyLess {
        using is_transparent = void;
        static KeyView view(const Key& k) { return {k.first, k.second}; }
        static KeyView view(const KeyView& k) { return k; }
        template <typename A, typename B>
        bool operator()(const A& a, const B& b) const {
            const KeyView x = view(a), y = view(b);
            return x.type < y.type || (x.type == y.type && x.name < y.name);
        }
    };
    std::map<Key, Color, KeyLess> m_colors;
    std::map<Key, StyleBoxRef, KeyLess> m_styleboxes;
    std::map<Key, Font, KeyLess> m_fonts;
    std::map<Key, float, KeyLess> m_font_sizes;
    std::map<Key, float, KeyLess> m_constants;
    Font m_default_font;
    std::optional<float> m_default_font_size;
};

}  // namespace vaq::engine
