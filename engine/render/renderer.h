#pragma once
// The renderer interface: a backend that turns draw lists into pixels, on the window or on an
// off-screen target. The GL backend draws; the null backend only counts, for headless runs.

#include <cstdint>
#include <string>

#include "engine/core/types.h"
#include "engine/render/draw_list.h"
#include "engine/render/rgba_pixels.h"
#include "engine/render/texture.h"

namespace vaq::engine {

struct RenderStats {
    std::uint64_t frames = 0;        // render() calls
    std::uint64_t batches = 0;       // draw calls issued
    std::uint64_t vertices = 0;
    std::uint64_t indices = 0;
    std::uint64_t texture_uploads = 0;
    std::uint64_t effect_batches = 0;
};

class Renderer {
public:
    virtual ~Renderer() = default;

    // Draws list into target (a texture made with Texture::render_target), or into the window's
    // back buffer when target is empty; clear first with the given colour.
    virtual void render(const DrawList& list, const TextureRef& target, Vec2 target_size,
                        Color clear) = 0;
    // Reads back what the last render put into target (or the window). Empty when the backend
    // has no pixels (the null backend).
    virtual RgbaPixels read_pixels(const TextureRef& target) = 0;
    // Shows the window's back buffer (a no-op off screen).
    virtual void present() {}
    // The window's drawable size in pixels.
    virtual Vec2 output_size() const = 0;
    virtual const char* name() const = 0;

    const RenderStats& stats() const { return m_stats; }
    void reset_stats() { m_stats = {}; }

protected:
    RenderStats m_stats;
};

}  // namespace vaq::engine
