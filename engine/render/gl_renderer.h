#pragma once
// The OpenGL 3.3 core backend: one vertex and index upload per render, one draw call per batch,
// textures uploaded on first use (only changed rows afterwards), off-screen targets as
// framebuffers, and one program per named effect.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/render/gl_context.h"
#include "engine/render/gl_program.h"
#include "engine/render/renderer.h"

namespace vaq::engine {

class GlRenderer final : public Renderer {
public:
    // The context must stay alive as long as the renderer.
    explicit GlRenderer(GlContext& context);
    ~GlRenderer() override;

    void render(const DrawList& list, const TextureRef& target, Vec2 target_size,
                Color clear) override;
    RgbaPixels read_pixels(const TextureRef& target) override;
    void present() override { m_context.swap_buffers(); }
    Vec2 output_size() const override { return m_context.drawable_size(); }
    const char* name() const override { return "opengl"; }

    // Seconds handed to effects as u_time (0 unless set, so output is repeatable).
    void set_time(float seconds) { m_time = seconds; }
    // Shader compile errors so far, for diagnostics.
    const std::string& last_error() const { return m_error; }
    // Waits until the GPU has finished, for benchmarks.
    void finish();
    // GL error codes raised since the last call, drained ("" when none), for tests.
    std::string take_gl_errors();

private:
    struct GpuTexture {
        unsigned id = 0;
        unsigned framebuffer = 0;
        std::uint64_t version = 0;
        int width = 0;
        int height = 0;
    };
    GpuTexture& prepare(Texture& texture);
    void release_freed();
    GlProgram* program_for(const std::string& effect);
    void apply_params(GlProgram& program, const EffectState& state);
    void draw_batches(const DrawList& list, Vec2 target_size, bool offscreen);
    void upload_geometry(const DrawList& list);
    void bind_texture(const DrawBatch& batch, GlProgram& program);

    GlContext& m_context;
    unsigned m_vao = 0;
    unsigned m_vbo = 0;
    unsigned m_ebo = 0;
    unsigned m_samplers[3] = {0, 0, 0};  // linear, nearest, linear with mipmaps
    TextureRef m_white;
    std::unordered_map<std::uint64_t, GpuTexture> m_textures;
    std::vector<std::uint64_t> m_released;
    std::unordered_map<std::string, GlProgram> m_programs;
    std::unordered_map<std::string, bool> m_failed_programs;
    // The parameters last set on each program; held so their address cannot be reused.
    std::unordered_map<GlProgram*, std::shared_ptr<const EffectState>> m_applied;
    float m_time = 0.0f;
    std::string m_error;
};

}  // namespace vaq::engine
