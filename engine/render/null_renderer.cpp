/*
 * Adds up frames, batches, vertices, indices and effect batches from each draw list; the target,
 * its size and the clear colour are ignored.
 */
#include "engine/render/null_renderer.h"

namespace vaq::engine {

void NullRenderer::render(const DrawList& list, const TextureRef&, Vec2, Color) {
    ++m_stats.frames;
    m_stats.batches += list.batches().size();
    m_stats.vertices += list.vertices().size();
    m_stats.indices += list.indices().size();
    for (const DrawBatch& b : list.batches())
        if (b.effect) ++m_stats.effect_batches;
}

}  // namespace vaq::engine
