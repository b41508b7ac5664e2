/*
 * Gathers a frame's geometry into one vertex array and one index array, with batches marking index
 * ranges that share drawing state. A painter calls begin_primitive, adds vertices counted from the
 * number it returned, then adds triangles, which extend the newest batch. Batches therefore cover
 * consecutive ranges in painting order. Two finished lists can be compared to see whether they
 * would draw the same.
 */
#include "engine/render/draw_list.h"

#include <cstring>

namespace vaq::engine {

// The recording switch keeps its setting.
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
    // A new batch starts where the indices now end: after two quads, which take 12 indices, it
    // starts at 12.
    const auto first = static_cast<std::uint32_t>(m_indices.size());
    if (!m_batches.empty()) {
        DrawBatch& last = m_batches.back();
        // Effects are compared by pointer here, so equal values held in two separate states still
        // split the batch.
        const bool same_state = last.clip == clip && last.effect == effect;
        // Untextured drawing ignores the bound texture, so it joins any batch.
        const bool texture_fits = !uses_texture || !last.texture ||
                                  (last.texture == texture && last.filter == filter);
        // An effect samples the texture even for solid draws, so keep those apart.
        if (same_state && texture_fits && (!effect || !uses_texture || last.texture == texture)) {
            // The batch held only untextured draws so far, so it can take on this texture without
            // changing them.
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
    // begin_primitive has to come first, because indices added with no batch present are counted
    // by none.
    if (!m_batches.empty()) m_batches.back().index_count += 3;
}

// With first = 4 the triangles are 4, 5, 6 and 4, 6, 7, sharing the diagonal from 4 to 6.
void DrawList::add_quad(std::uint32_t first) {
    add_triangle(first, first + 1, first + 2);
    add_triangle(first, first + 2, first + 3);
}

bool DrawList::same_drawing(const DrawList& other) const {
    // Equal sizes are settled first, since the byte comparison and the batch loop below rely on
    // them.
    if (m_vertices.size() != other.m_vertices.size() || m_indices != other.m_indices ||
        m_batches.size() != other.m_batches.size())
        return false;
    // Vertices are plain numbers: compared as bytes (a NaN there, never drawn, only costs a redraw).
    if (!m_vertices.empty() &&
        std::memcmp(m_vertices.data(), other.m_vertices.data(), m_vertices.size() * sizeof(DrawVertex)) != 0)
        return false;
    for (std::size_t i = 0; i < m_batches.size(); ++i) {
        const DrawBatch& a = m_batches[i];
        const DrawBatch& b = other.m_batches[i];
        if (a.first_index != b.first_index || a.index_count != b.index_count || a.texture != b.texture ||
            a.filter != b.filter || a.clip != b.clip)
            return false;
        // Different pointers may still hold equal effects, so name and parameters decide.
        // Parameters are compared in the order they were first set.
        if (a.effect != b.effect) {
            if (!a.effect || !b.effect || a.effect->name != b.effect->name || a.effect->params != b.effect->params)
                return false;
        }
    }
    return true;
}

}  // namespace vaq::engine
