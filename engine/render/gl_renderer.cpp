/*
 * Draws a DrawList with OpenGL, to the window or to a render-target texture, and reads the result
 * back. render makes the context current, deletes GL textures whose ids were released, binds and
 * clears the target, then uploads the geometry once and walks the batches. For each batch it picks
 * a program, sets effect parameters, texture and scissor, and draws an index range. Textures are
 * uploaded on first use and again when their version moves. Colour in the framebuffer is
 * premultiplied by alpha throughout.
 */
#include "engine/render/gl_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <variant>

#include "engine/render/gl_api.h"

namespace vaq::engine {

namespace {

// Positions in m_samplers, which holds one sampler object for each way of filtering.
constexpr int SAMPLER_LINEAR = 0, SAMPLER_NEAREST = 1, SAMPLER_MIPMAP = 2;

// Describes DrawVertex to GL. The attribute numbers must agree with the vertex shader's inputs,
// and the vertex array and vertex buffer must be bound already, because the call records both.
void vertex_attributes() {
    const auto stride = static_cast<GLsizei>(sizeof(DrawVertex));
    auto at = [](std::size_t offset) { return reinterpret_cast<const void*>(offset); };
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(DrawVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(DrawVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(DrawVertex, local)));
    glEnableVertexAttribArray(3);
    // GL_TRUE scales the bytes to 0..1, so 255 arrives in the shader as 1.0.
    glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, at(offsetof(DrawVertex, color)));
    glEnableVertexAttribArray(4);
    glVertexAttribPointer(4, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, at(offsetof(DrawVertex, color2)));
    glEnableVertexAttribArray(5);
    // An attribute carries at most four floats, so the eight shape values travel as attributes 5
    // and 6, the second starting 16 bytes into shape.
    glVertexAttribPointer(5, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(DrawVertex, shape)));
    glEnableVertexAttribArray(6);
    glVertexAttribPointer(6, 4, GL_FLOAT, GL_FALSE, stride,
                          at(offsetof(DrawVertex, shape) + 4 * sizeof(float)));
    glEnableVertexAttribArray(7);
    glVertexAttribPointer(7, 1, GL_FLOAT, GL_FALSE, stride, at(offsetof(DrawVertex, mode)));
}

}  // namespace

GlRenderer::GlRenderer(GlContext& context) : m_context(context) {
    m_context.make_current();
    glGenVertexArrays(1, &m_vao);
    glGenBuffers(1, &m_vbo);
    glGenBuffers(1, &m_ebo);
    glBindVertexArray(m_vao);
    glBindBuffer(GL_ARRAY_BUFFER, m_vbo);
    // The element buffer binding is stored in the vertex array, so this must happen while m_vao is
    // bound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_ebo);
    vertex_attributes();
    glBindVertexArray(0);
    // Filtering lives in sampler objects, which override a texture's own settings. One texture can
    // thus be drawn smooth in one batch and with hard pixels in the next.
    glGenSamplers(3, m_samplers);
    for (unsigned s : m_samplers) {
        glSamplerParameteri(s, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glSamplerParameteri(s, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    glSamplerParameteri(m_samplers[SAMPLER_LINEAR], GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glSamplerParameteri(m_samplers[SAMPLER_LINEAR], GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glSamplerParameteri(m_samplers[SAMPLER_NEAREST], GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glSamplerParameteri(m_samplers[SAMPLER_NEAREST], GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glSamplerParameteri(m_samplers[SAMPLER_MIPMAP], GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glSamplerParameteri(m_samplers[SAMPLER_MIPMAP], GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Bound for batches that have no texture, so the sampler always has something valid to read.
    m_white = Texture::from_pixels(RgbaPixels(1, 1, Color::white()));
    // The sink keeps the address of m_released, so the renderer must stay where it is until the
    // destructor takes the sink away.
    Texture::add_release_sink(&m_released);
}

GlRenderer::~GlRenderer() {
    // Removed first, so that no id can be written into a vector that is going away.
    Texture::remove_release_sink(&m_released);
    m_context.make_current();
    for (auto& [id, t] : m_textures) {
        if (t.framebuffer) glDeleteFramebuffers(1, &t.framebuffer);
        glDeleteTextures(1, &t.id);
    }
    // Destroying a program calls GL, so the map is emptied here, after this context was made
    // current.
    m_programs.clear();
    glDeleteSamplers(3, m_samplers);
    glDeleteBuffers(1, &m_vbo);
    glDeleteBuffers(1, &m_ebo);
    glDeleteVertexArrays(1, &m_vao);
}

// Deletes the GL side of textures released since the last frame. It needs the current context,
// which render sets up just before. Ids that were never drawn by this renderer have no entry and
// are skipped.
void GlRenderer::release_freed() {
    std::vector<std::uint64_t> released;
    released.swap(m_released);
    for (std::uint64_t id : released) {
        auto it = m_textures.find(id);
        if (it == m_textures.end()) continue;
        if (it->second.framebuffer) glDeleteFramebuffers(1, &it->second.framebuffer);
        glDeleteTextures(1, &it->second.id);
        m_textures.erase(it);
    }
}

// Brings the GL copy of a texture up to date and leaves it bound to the active texture unit.
// Render targets only need storage and a framebuffer, since their content comes from drawing;
// other textures have their pixels uploaded when size or version differ.
GlRenderer::GpuTexture& GlRenderer::prepare(Texture& texture) {
    GpuTexture& gpu = m_textures[texture.id()];
    const bool resized = gpu.width != texture.width() || gpu.height != texture.height();
    if (!gpu.id) glGenTextures(1, &gpu.id);
    glBindTexture(GL_TEXTURE_2D, gpu.id);
    if (texture.is_render_target()) {
        if (resized) {
            // The null pointer allocates storage without filling it, so a new or resized target
            // has undefined content until it is cleared.
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture.width(), texture.height(), 0, GL_RGBA,
                         GL_UNSIGNED_BYTE, nullptr);
            if (!gpu.framebuffer) glGenFramebuffers(1, &gpu.framebuffer);
            glBindFramebuffer(GL_FRAMEBUFFER, gpu.framebuffer);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, gpu.id, 0);
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            gpu.width = texture.width();
            gpu.height = texture.height();
        }
        // A mipmapped target must have its levels before it is first sampled.
        if (texture.mipmaps() && gpu.version != texture.version()) {
            glGenerateMipmap(GL_TEXTURE_2D);
            gpu.version = texture.version();
        }
        return gpu;
    }
    // Same version and size: the copy on the GPU is current and nothing is sent.
    if (gpu.version == texture.version() && !resized) return gpu;
    const RgbaPixels& px = texture.pixels();
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (resized || gpu.version == 0) {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, px.width, px.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     px.data.data());
        // The whole picture has just gone up, so the pending dirty area is taken and dropped, or
        // it would be sent again later.
        texture.take_dirty();
        gpu.width = px.width;
        gpu.height = px.height;
    } else {
        const Texture::DirtyArea d = texture.take_dirty();
        if (!d.empty()) {
            // The row length lets GL step through the full picture while copying a part. With a
            // width of 256 and an area at x = 10 that is 20 wide, reading starts 40 bytes into the
            // row and each next row lies 256 pixels on.
            glPixelStorei(GL_UNPACK_ROW_LENGTH, px.width);
            glTexSubImage2D(GL_TEXTURE_2D, 0, d.x, d.y, d.w, d.h, GL_RGBA, GL_UNSIGNED_BYTE,
                            px.row(d.y) + static_cast<std::size_t>(d.x) * 4);
            // Pixel store settings belong to the context, so leaving this set would skew the next
            // full upload.
            glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        }
    }
    if (texture.mipmaps()) glGenerateMipmap(GL_TEXTURE_2D);
    // Recorded even if the dirty area was empty, so the next call can return early.
    gpu.version = texture.version();
    ++m_stats.texture_uploads;
    return gpu;
}

// Finds or builds the program for an effect name, with "card_foil" read from "card_foil.glsl". A
// failed name is remembered, so it is compiled and reported once and then falls back to "plain".
// The tests against "plain" end the recursion: null comes back only if that program fails too.
GlProgram* GlRenderer::program_for(const std::string& effect) {
    auto it = m_programs.find(effect);
    if (it != m_programs.end()) return &it->second;
    if (m_failed_programs.count(effect)) return effect == "plain" ? nullptr : program_for("plain");
    std::string error;
    GlProgram p = GlProgram::build(effect + ".glsl", &error);
    if (!p.valid()) {
        // An unknown or broken effect draws plainly rather than not at all.
        m_error = effect + ": " + error;
        std::fprintf(stderr, "vaq render: shader %s failed: %s\n", effect.c_str(), error.c_str());
        m_failed_programs[effect] = true;
        return effect == "plain" ? nullptr : program_for("plain");
    }
    // glUniform acts on the program in use, hence this call first. The value stays with the
    // program, so unit 0, where bind_texture binds, needs setting only once.
    glUseProgram(p.id());
    glUniform1i(p.uniform("u_tex"), 0);
    return &m_programs.emplace(effect, std::move(p)).first->second;
}

// Expects the program to be in use. The first pass zeroes parameters the program reads but the
// state lacks, and the second writes those the state has.
void GlRenderer::apply_params(GlProgram& program, const EffectState& state) {
    // Uniforms outlive draws: a parameter this draw's effect does not set starts from zero
    // rather than from another card's value.
    for (const std::string& name : program.parameter_names()) {
        if (state.param(name)) continue;
        const std::string uniform = "p_" + name;
        const int loc = program.uniform(uniform);
        switch (program.uniform_type(uniform)) {
            case GL_INT: glUniform1i(loc, 0); break;
            case GL_FLOAT: glUniform1f(loc, 0.0f); break;
            case GL_FLOAT_VEC2: glUniform2f(loc, 0.0f, 0.0f); break;
            case GL_FLOAT_VEC4: glUniform4f(loc, 0.0f, 0.0f, 0.0f, 0.0f); break;
            default: break;
        }
    }
    for (const auto& [name, value] : state.params) {
        const std::string uniform = "p_" + name;
        const int loc = program.uniform(uniform);
        // The program does not read this parameter, which is normal when an effect has fallen back
        // to "plain".
        if (loc < 0) continue;
        // Whole numbers and reals are accepted for either kind of scalar uniform.
        const bool int_uniform = program.uniform_type(uniform) == GL_INT;
        if (const float* f = std::get_if<float>(&value)) {
            // Rounds to the nearest whole number, so 2.6 becomes 3 where a plain cast would give
            // 2.
            if (int_uniform) glUniform1i(loc, static_cast<int>(std::lround(*f)));
            else glUniform1f(loc, *f);
        } else if (const int* i = std::get_if<int>(&value)) {
            if (int_uniform) glUniform1i(loc, *i);
            else glUniform1f(loc, static_cast<float>(*i));
        } else if (const Vec2* v = std::get_if<Vec2>(&value)) glUniform2f(loc, v->x, v->y);
        else if (const Color* c = std::get_if<Color>(&value)) glUniform4f(loc, c->r, c->g, c->b, c->a);
    }
}

// Draws one complete frame, replacing the earlier content of the target. An empty list still
// clears it.
void GlRenderer::render(const DrawList& list, const TextureRef& target, Vec2 target_size,
                        Color clear) {
    m_context.make_current();
    // Needs the context made current on the line before.
    release_freed();
    ++m_stats.frames;
    const bool offscreen = static_cast<bool>(target);
    Vec2 size = target_size;
    if (offscreen) {
        GpuTexture& gpu = prepare(*target);
        // This binding has to follow prepare, which can leave framebuffer 0 bound after allocating
        // storage.
        glBindFramebuffer(GL_FRAMEBUFFER, gpu.framebuffer);
        size = target->size();
    } else {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        if (size.x <= 0 || size.y <= 0) size = output_size();
    }
    glViewport(0, 0, static_cast<GLsizei>(size.x), static_cast<GLsizei>(size.y));
    // Clearing obeys the scissor, so a clip left on would keep part of the old frame.
    glDisable(GL_SCISSOR_TEST);
    // The clear colour is premultiplied to match the blending: red 1 at alpha 0.5 is stored as
    // 0.5, 0, 0, 0.5.
    glClearColor(clear.r * clear.a, clear.g * clear.a, clear.b * clear.a, clear.a);
    glClear(GL_COLOR_BUFFER_BIT);
    if (!list.empty()) draw_batches(list, size, offscreen);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // Drawing changes only the largest level, so the smaller ones are rebuilt from it. The texture
    // entry exists because prepare created it above.
    if (offscreen && target->mipmaps()) {
        glBindTexture(GL_TEXTURE_2D, m_textures[target->id()].id);
        glGenerateMipmap(GL_TEXTURE_2D);
    }
}

namespace {

void set_scissor(const std::optional<Rect2>& clip, Vec2 size, bool offscreen) {
    if (!clip) {
        glDisable(GL_SCISSOR_TEST);
        return;
    }
    // Edges are rounded outwards, so pixels the clip covers in part are kept: 10.4 to 20.2 becomes
    // 10 to 21.
    const int x0 = static_cast<int>(std::floor(clip->position.x));
    const int y0 = static_cast<int>(std::floor(clip->position.y));
    const int x1 = static_cast<int>(std::ceil(clip->end().x));
    const int y1 = static_cast<int>(std::ceil(clip->end().y));
    // The window's rows count from the bottom; off-screen targets are drawn top row first.
    const int gl_y = offscreen ? y0 : static_cast<int>(size.y) - y1;
    glEnable(GL_SCISSOR_TEST);
    // For a window 600 rows high, a clip from y 50 to 150 gives gl_y = 600 - 150 = 450 and height
    // 100, while off screen gl_y stays 50. The lower limit of 0 matters because GL rejects
    // negative sizes; a zero size draws nothing.
    glScissor(x0, gl_y, std::max(0, x1 - x0), std::max(0, y1 - y0));
}

}  // namespace

// Sends the whole list in one go, as batches are only index ranges within it. The vertex array is
// bound first because it holds the element buffer binding, and it stays bound for the draw calls
// that follow.
void GlRenderer::upload_geometry(const DrawList& list) {
    glBindVertexArray(m_vao);
    glBindBuffer(GL_ARRAY_BUFFER, m_vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.vertices().size() * sizeof(DrawVertex)),
                 list.vertices().data(), GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(list.indices().size() * sizeof(std::uint32_t)),
                 list.indices().data(), GL_STREAM_DRAW);
    m_stats.vertices += list.vertices().size();
    m_stats.indices += list.indices().size();
}

// Works on texture unit 0 and expects the given program to be in use, since it sets one of its
// uniforms.
void GlRenderer::bind_texture(const DrawBatch& b, GlProgram& program) {
    Texture& tex = b.texture ? *b.texture : *m_white;
    GpuTexture& gpu = prepare(tex);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, gpu.id);
    glUniform1i(program.uniform("u_tex_premultiplied"), tex.premultiplied() ? 1 : 0);
    // Nearest wins even for a texture with mipmaps. The mipmap sampler is chosen only when levels
    // exist, because a texture without them is incomplete under that filter.
    const int sampler = b.filter == TextureFilter::Nearest ? SAMPLER_NEAREST
                        : tex.mipmaps()                   ? SAMPLER_MIPMAP
                                                          : SAMPLER_LINEAR;
    glBindSampler(0, m_samplers[sampler]);
}

// Draws the batches in list order, since later ones paint over earlier ones. GL state is changed
// only where a batch needs it, and scissor, sampler and vertex array are reset at the end.
void GlRenderer::draw_batches(const DrawList& list, Vec2 size, bool offscreen) {
    glEnable(GL_BLEND);
    // Blending for premultiplied colour: the source is added as it is to the target times 1 -
    // alpha. A source of 0.5 with alpha 0.5 over 1.0 gives 0.5 + 0.5 = 1.0.
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    upload_geometry(list);
    GlProgram* current = nullptr;
    for (const DrawBatch& b : list.batches()) {
        if (b.index_count == 0) continue;
        GlProgram* program = program_for(b.effect ? b.effect->name : "plain");
        // Not even the plain program could be built. Leaving the loop rather than the function
        // keeps the state reset below.
        if (!program) break;
        // These uniforms are the same for the whole list, so they are set when the program
        // changes. current starts as null, so each call sets them afresh with the new size and
        // time.
        if (program != current) {
            glUseProgram(program->id());
            glUniform2f(program->uniform("u_target_size"), size.x, size.y);
            glUniform1f(program->uniform("u_y_sign"), offscreen ? 1.0f : -1.0f);
            glUniform1f(program->uniform("u_time"), m_time);
            current = program;
        }
        if (b.effect) {
            // Consecutive batches of one effect state (a card split by its label) set it once.
            if (b.effect != m_applied[program]) apply_params(*program, *b.effect);
            // Remembered per program, also between calls, because uniform values stay in a program
            // while others are in use.
            m_applied[program] = b.effect;
            ++m_stats.effect_batches;
        }
        bind_texture(b, *program);
        set_scissor(b.clip, size, offscreen);
        // GL wants a byte offset into the element buffer, and an index has 4 bytes, so first_index
        // 6 becomes 24.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(b.index_count), GL_UNSIGNED_INT,
                       reinterpret_cast<const void*>(static_cast<std::size_t>(b.first_index) * 4));
        ++m_stats.batches;
    }
    glDisable(GL_SCISSOR_TEST);
    // A sampler left on unit 0 would override the filtering of whatever is drawn there next.
    glBindSampler(0, 0);
    glBindVertexArray(0);
}

// Returns the picture with its top row first and straight alpha, whether it was drawn to the
// window or off screen. The call waits until the GPU has finished the drawing it reads.
RgbaPixels GlRenderer::read_pixels(const TextureRef& target) {
    m_context.make_current();
    int w = 0, h = 0;
    if (target) {
        GpuTexture& gpu = prepare(*target);
        glBindFramebuffer(GL_FRAMEBUFFER, gpu.framebuffer);
        w = target->width();
        h = target->height();
    } else {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        const Vec2 s = output_size();
        w = static_cast<int>(s.x);
        h = static_cast<int>(s.y);
    }
    RgbaPixels px(w, h);
    // Rows are packed without padding, matching the layout of RgbaPixels.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, px.data.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!target) {  // the window's rows come bottom first
        std::vector<std::uint8_t> row(static_cast<std::size_t>(w) * 4);
        // Swaps rows from the outside in. With h = 5 rows 0 and 4 change places, then 1 and 3, and
        // the middle row stays.
        for (int y = 0; y < h / 2; ++y) {
            std::copy_n(px.row(y), row.size(), row.data());
            std::copy_n(px.row(h - 1 - y), row.size(), px.row(y));
            std::copy_n(row.data(), row.size(), px.row(h - 1 - y));
        }
    }
    // Stored colour is premultiplied; pictures are straight.
    for (std::size_t i = 0; i < px.data.size(); i += 4) {
        const int a = px.data[i + 3];
        // Alpha 0 would divide by zero, and at 255 both forms are equal.
        if (a == 0 || a == 255) continue;
        // Divides by alpha with rounding: 64 at alpha 128 gives (64 * 255 + 64) / 128 = 128. The
        // limit of 255 catches a channel stored larger than its alpha.
        for (int k = 0; k < 3; ++k)
            px.data[i + k] = static_cast<std::uint8_t>(std::min(255, (px.data[i + k] * 255 + a / 2) / a));
    }
    return px;
}

// Blocks until the GPU has carried out all commands issued so far.
void GlRenderer::finish() {
    m_context.make_current();
    glFinish();
}

}  // namespace vaq::engine

namespace vaq::engine {

// Collects and clears the pending GL errors as decimal codes, such as "1280,1282", or an empty
// string when there are none. GL can hold several error flags and returns one per call, hence the
// loop.
std::string GlRenderer::take_gl_errors() {
    m_context.make_current();
    std::string out;
    for (GLenum e = glGetError(); e != GL_NO_ERROR; e = glGetError()) {
        if (!out.empty()) out += ",";
        out += std::to_string(e);
        // Ends the loop if glGetError never reports that it is clear, as can happen with no
        // working context.
        if (out.size() > 200) break;
    }
    return out;
}

}  // namespace vaq::engine
