#pragma once
// A process-wide off-screen GL renderer for screenshots and pixel tests: made on first use on a
// hidden window (SDL's offscreen driver when no display is asked for).

#include <memory>
#include <string>

#include "engine/render/gl_context.h"
#include "engine/render/gl_renderer.h"

namespace vaq::engine {

class OffscreenGl {
public:
    // nullptr when no GL context can be made; error then says why.
    static OffscreenGl* shared(std::string* error = nullptr);

    GlRenderer& renderer() { return *m_renderer; }
    // Renders list into a new target of the given size and returns its pixels (straight alpha).
    RgbaPixels render(const DrawList& list, Vec2 size, Color clear = Color::white());

private:
    OffscreenGl() = default;
    std::unique_ptr<GlContext> m_context;
    std::unique_ptr<GlRenderer> m_renderer;
};

}  // namespace vaq::engine
