/*
 * Builds a headless GL context and renderer on the first call to shared(), then draws each list
 * into a fresh target and reads its pixels back.
 */
#include "engine/render/offscreen_gl.h"

#include <cmath>

namespace vaq::engine {

OffscreenGl* OffscreenGl::shared(std::string* error) {
    static std::string failure;
    // A failed first attempt is kept as null, so later calls report the stored failure and do not
    // try again.
    static std::unique_ptr<OffscreenGl> instance = [] {
        std::unique_ptr<OffscreenGl> gl(new OffscreenGl());
        gl->m_context = GlContext::create_headless(&failure);
        if (!gl->m_context) return std::unique_ptr<OffscreenGl>();
        gl->m_renderer = std::make_unique<GlRenderer>(*gl->m_context);
        return gl;
    }();
    if (!instance && error) *error = failure;
    return instance.get();
}

RgbaPixels OffscreenGl::render(const DrawList& list, Vec2 size, Color clear) {
    const int w = std::max(1, static_cast<int>(std::lround(size.x)));
    const int h = std::max(1, static_cast<int>(std::lround(size.y)));
    TextureRef target = Texture::render_target(w, h);
    m_renderer->render(list, target, target->size(), clear);
    return m_renderer->read_pixels(target);
}

}  // namespace vaq::engine
