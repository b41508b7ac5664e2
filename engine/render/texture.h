#pragma once
// A picture the renderer can draw. It lives on the CPU side and is uploaded by the backend on
// first use, so controls, tests and the null backend can make textures without a GL context.
// Render targets are textures too: their pixels live only in the backend.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/types.h"
#include "engine/render/rgba_pixels.h"

namespace vaq::engine {

enum class TextureFilter : std::uint8_t { Linear, Nearest };

class Texture;
using TextureRef = std::shared_ptr<Texture>;

class Texture {
public:
    // From straight-alpha RGBA pixels (what the image decoder produces).
    static TextureRef from_pixels(RgbaPixels pixels, TextureFilter filter = TextureFilter::Linear);
    // A texture whose content a backend renders (an off-screen target).
    static TextureRef render_target(int width, int height);

    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    std::uint64_t id() const { return m_id; }
    int width() const { return m_width; }
    int height() const { return m_height; }
    Vec2 size() const { return {static_cast<float>(m_width), static_cast<float>(m_height)}; }
    bool is_render_target() const { return m_render_target; }
    // Render targets hold premultiplied colour; uploaded pictures straight alpha.
    bool premultiplied() const { return m_render_target; }

    TextureFilter filter() const { return m_filter; }
    void set_filter(TextureFilter f) { m_filter = f; }
    bool mipmaps() const { return m_mipmaps; }
    // Mipmaps keep a picture drawn well below its size free of shimmer.
    void set_mipmaps(bool on) { m_mipmaps = on; ++m_version; m_dirty = {0, 0, m_width, m_height}; }

    const RgbaPixels& pixels() const { return m_pixels; }
    // Changes pixels in place; the backend re-uploads the touched rows on next use.
    RgbaPixels& edit_pixels(int x, int y, int w, int h);
    void replace(RgbaPixels pixels);

    // Backend bookkeeping: a version that grows with each change and the changed area since the
    // backend last took it.
    std::uint64_t version() const { return m_version; }
    struct DirtyArea {
        int x = 0, y = 0, w = 0, h = 0;
        bool empty() const { return w <= 0 || h <= 0; }
    };
    DirtyArea take_dirty();

    // Backends that upload textures register a list that collects the ids of textures destroyed
    // from then on, so each can free what it uploaded.
    static void add_release_sink(std::vector<std::uint64_t>* sink);
    static void remove_release_sink(std::vector<std::uint64_t>* sink);

private:
    Texture(int w, int h, bool render_target);

    std::uint64_t m_id;
    int m_width;
    int m_height;
    bool m_render_target;
    bool m_mipmaps = false;
    TextureFilter m_filter = TextureFilter::Linear;
    RgbaPixels m_pixels;
    std::uint64_t m_version = 1;
    DirtyArea m_dirty;
};

}  // namespace vaq::engine
