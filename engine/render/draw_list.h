#pragma once
// What a frame's painting produces: vertices and indices in target pixels, cut into batches that
// share a texture, a clip rectangle and an effect. A backend consumes it; the null backend only
// counts it. With recording on, each primitive also leaves a short record that tests can read.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/types.h"
#include "engine/render/effect.h"
#include "engine/render/texture.h"

namespace vaq::engine {

// How the fragment stage turns a vertex into colour.
enum class DrawMode : std::uint8_t {
    Solid = 0,       // vertex colour
    Textured = 1,    // texture x vertex colour; shape[0..3] clamps the texture coordinates,
                     // shape[4] = 1 fades the quad's edges (rotated pictures)
    Box = 2,         // signed-distance rounded box: uv is the position from the box centre
    GlyphMono = 3,   // coverage in the texture's alpha, tinted by the vertex colour
    GlyphColor = 4,  // colour glyph, only faded by the vertex alpha
};

struct DrawVertex {
    Vec2 position;               // target pixels
    Vec2 uv;                     // texture coordinates, or box-space position for Box
    Vec2 local;                  // 0..1 across the drawn item, for effects
    std::uint32_t color = 0;     // RGBA bytes in memory order, straight alpha
    std::uint32_t color2 = 0;    // border colour for Box
    float shape[8] = {};         // Box: half size x/y, radii tl/tr/br/bl, border width, softness
    float mode = 0.0f;           // a DrawMode
};

struct DrawBatch {
    std::uint32_t first_index = 0;
    std::uint32_t index_count = 0;
    TextureRef texture;                          // may be empty for untextured batches
    TextureFilter filter = TextureFilter::Linear;
    std::optional<Rect2> clip;                   // target pixels
    std::shared_ptr<const EffectState> effect;   // nullptr: plain drawing
};

enum class DrawKind : std::uint8_t { Box, Circle, Line, Polyline, Polygon, Texture, Glyphs };

// One primitive as recorded for tests (bounds in target pixels, after transforms).
struct DrawRecord {
    DrawKind kind = DrawKind::Box;
    Rect2 bounds;
    Color color;
    Color border_color;
    float border_width = 0.0f;
    std::uint64_t texture_id = 0;
    std::string effect;
    std::string text;  // glyph runs: the text they show, when the caller passes it
    std::optional<Rect2> clip;
};

class DrawList {
public:
    void clear();
    bool empty() const { return m_indices.empty(); }

    // Starts or continues a batch for the given state and returns the index of its first vertex.
    std::uint32_t begin_primitive(const TextureRef& texture, TextureFilter filter,
                                  const std::optional<Rect2>& clip,
                                  const std::shared_ptr<const EffectState>& effect, bool uses_texture);
    void add_vertex(const DrawVertex& v) { m_vertices.push_back(v); }
    void add_triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c);
    void add_quad(std::uint32_t first);  // vertices first..first+3 in order around the quad

    const std::vector<DrawVertex>& vertices() const { return m_vertices; }
    const std::vector<std::uint32_t>& indices() const { return m_indices; }
    const std::vector<DrawBatch>& batches() const { return m_batches; }
    // The same vertices, indices and batch states (textures by identity, effects by value). A
    // texture changed in place since is not seen here: compare versions apart.
    bool same_drawing(const DrawList& other) const;

    void set_recording(bool on) { m_recording = on; }
    bool recording() const { return m_recording; }
    void record(DrawRecord r) { if (m_recording) m_records.push_back(std::move(r)); }
    const std::vector<DrawRecord>& records() const { return m_records; }

private:
    std::vector<DrawVertex> m_vertices;
    std::vector<std::uint32_t> m_indices;
    std::vector<DrawBatch> m_batches;
    std::vector<DrawRecord> m_records;
    bool m_recording = false;
};

}  // namespace vaq::engine
