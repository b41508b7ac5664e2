/*
 * Stores theme entries in one map per kind, keyed by control type and name, and answers lookups
 * through the shared find(). Setters replace an existing entry; getters report a missing one as an
 * empty optional or null and leave further fallbacks to the caller.
 */
#include "engine/gui/theme.h"

namespace vaq::engine {

namespace {

// Stored keys own their strings, so callers may pass temporary views to the setters.
std::pair<std::string, std::string> key(std::string_view type, std::string_view name) {
    return {std::string(type), std::string(name)};
}

}  // namespace

// Tries the exact type first, then the entry without a type: a missing ("Button", "font_color")
// falls back to ("", "font_color"). The result points into the map.
template <typename Map>
auto Theme::find(const Map& map, std::string_view type, std::string_view name)
    -> const typename Map::mapped_type* {
    auto it = map.find(KeyView{type, name});
    if (it != map.end()) return &it->second;
    // With an empty type the first search was already the fallback.
    if (!type.empty()) {
        it = map.find(KeyView{"", name});
        if (it != map.end()) return &it->second;
    }
    return nullptr;
}

void Theme::set_color(std::string_view type, std::string_view name, Color c) {
    m_colors[key(type, name)] = c;
}
void Theme::set_stylebox(std::string_view type, std::string_view name, StyleBoxRef box) {
    m_styleboxes[key(type, name)] = std::move(box);
}
void Theme::set_font(std::string_view type, std::string_view name, Font font) {
    m_fonts[key(type, name)] = std::move(font);
}
void Theme::set_font_size(std::string_view type, std::string_view name, float size) {
    m_font_sizes[key(type, name)] = size;
}
void Theme::set_constant(std::string_view type, std::string_view name, float value) {
    m_constants[key(type, name)] = value;
}

std::optional<Color> Theme::color(std::string_view type, std::string_view name) const {
    const Color* c = find(m_colors, type, name);
    return c ? std::optional<Color>(*c) : std::nullopt;
}
StyleBoxRef Theme::stylebox(std::string_view type, std::string_view name) const {
    const StyleBoxRef* b = find(m_styleboxes, type, name);
    return b ? *b : nullptr;
}
// Does not consult default_font(); a caller that gets null has to ask for it separately.
const Font* Theme::font(std::string_view type, std::string_view name) const {
    return find(m_fonts, type, name);
}
std::optional<float> Theme::font_size(std::string_view type, std::string_view name) const {
    const float* s = find(m_font_sizes, type, name);
    return s ? std::optional<float>(*s) : std::nullopt;
}
std::optional<float> Theme::constant(std::string_view type, std::string_view name) const {
    const float* v = find(m_constants, type, name);
    return v ? std::optional<float>(*v) : std::nullopt;
}

}  // namespace vaq::engine
