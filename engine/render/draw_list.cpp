#include "engine/render/draw_list.h"

namespace vaq::engine {

void DrawList::clear() {
    m_vertices.clear();
    m_indices.clear();
    m_batches.clear();
    m_records.clear();
}

std::uint32_t DrawList::begin_primitive(const TextureRef& texture, TextureFilter filter,
                                        const std::optional<Rect2>& clip,
                                        const std::shared_ptr<const EffectState>& effect,
                                        bool uses_texture) {
    const auto first = static_cast<std::uint32_t>(m_indices.size());
    if (!m_batches.empty()) {
        DrawBatch& last = m_batches.back();
        const bool same_state = last.clip == clip && last.effect == effect;
        // Untextured drawing ignores the bound texture, so it joins any batch.
        const bool texture_fits = !uses_texture || !last.texture ||
                                  (last.texture == texture && last.filter == filter);
        // An effect samples the texture even for solid draws, so keep those apart.
        if (same_state && texture_fits && (!effect || !uses_texture || last.texture == texture)) {
            if (uses_texture && !last.texture) {
                last.texture = texture;
                last.filter = filter;
            }
            return static_cast<std::uint32_t>(m_vertices.size());
        }
    }
    DrawBatch b;
    b.first_index = first;
    if (uses_texture) {
        b.texture = texture;
        b.filter = filter;
    }
    b.clip = clip;
    b.effect = effect;
    m_batches.push_back(std::move(b));
    return static_cast<std::uint32_t>(m_vertices.size());
}

void DrawList::add_triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    m_indices.push_back(a);
    m_indices.push_back(b);
    m_indices.push_back(c);
    if (!m_batches.empty()) m_batches.back().index_count += 3;
}

void DrawList::add_quad(std::uint32_t first) {
    add_triangle(first, first + 1, first + 2);
    add_triangle(first, first + 2, first + 3);
}

}  // namespace vaq::engine
