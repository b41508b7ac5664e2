#pragma once
// A renderer that draws nothing and counts what it was given; the headless default.

#include "engine/render/renderer.h"

namespace vaq::engine {

class NullRenderer final : public Renderer {
public:
    explicit NullRenderer(Vec2 output_size = {1280, 720}) : m_output_size(output_size) {}

    void render(const DrawList& list, const TextureRef& target, Vec2 target_size,
                Color clear) override;
    RgbaPixels read_pixels(const TextureRef&) override { return {}; }
    Vec2 output_size() const override { return m_output_size; }
    void set_output_size(Vec2 size) { m_output_size = size; }
    const char* name() const override { return "null"; }

private:
    Vec2 m_output_size;
};

}  // namespace vaq::engine
