#pragma once
// Typesetting: shaping (HarfBuzz) over runs of one face and script, line breaking, wrapping to
// a width, ellipsis and alignment. Results are cached, since pages typeset the same labels on
// every rebuild.

#include <cstddef>
#include <list>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/text/font.h"
#include "engine/text/text_layout.h"

namespace vaq::engine {

class TextShaper {
public:
    explicit TextShaper(std::size_t cache_capacity = 4096);

    // The process-wide shaper controls use.
    static TextShaper& shared();

    TextLayoutRef layout(std::string_view text, const Font& font, const TextOptions& options);
    TextMetrics measure(std::string_view text, const Font& font, const TextOptions& options);

    // Line height of a font at a size: the primary face's ascent + descent.
    static float line_height(const Font& font, float size);

    std::size_t cache_size() const { return m_map.size(); }
    std::size_t cache_hits() const { return m_hits; }
    void clear_cache();

private:
    struct Entry {
        std::string key;
        TextLayoutRef layout;
    };
    std::size_t m_capacity;
    std::list<Entry> m_lru;
    std::unordered_map<std::string, std::list<Entry>::iterator> m_map;
    std::size_t m_hits = 0;
};

// Shorthands on the shared shaper.
TextMetrics measure_text(std::string_view text, const Font& font, const TextOptions& options);
TextLayoutRef layout_text(std::string_view text, const Font& font, const TextOptions& options);

}  // namespace vaq::engine
