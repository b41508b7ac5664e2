/*
 * Keeps each picture on the CPU and tracks what changed, so a backend can upload just that. Edits
 * widen a single dirty rectangle and raise the version; take_dirty hands the rectangle over and
 * clears it. A destroyed texture leaves its id in every registered list.
 */
#include "engine/render/texture.h"

#include <algorithm>

namespace vaq::engine {

namespace {
// Ids only count up, so an id waiting in a release list cannot name a later texture.
std::uint64_t g_next_id = 1;
std::vector<std::vector<std::uint64_t>*>& sinks() {
    static std::vector<std::vector<std::uint64_t>*> all;
    return all;
}
}  // namespace

Texture::Texture(int w, int h, bool render_target)
    : m_id(g_next_id++), m_width(std::max(w, 1)), m_height(std::max(h, 1)),
      m_render_target(render_target) {
    m_dirty = {0, 0, m_width, m_height};
}

Texture::~Texture() {
    for (auto* sink : sinks()) sink->push_back(m_id);
}

namespace {
// Uploads read width x height x 4 bytes; a block whose data does not match is padded or cut.
void fit_data(RgbaPixels& px) {
    px.data.resize(static_cast<std::size_t>(std::max(px.width, 0)) * std::max(px.height, 0) * 4);
}
}  // namespace

TextureRef Texture::from_pixels(RgbaPixels pixels, TextureFilter filter) {
    if (pixels.empty()) pixels = RgbaPixels(1, 1);
    fit_data(pixels);
    TextureRef t(new Texture(pixels.width, pixels.height, false));
    t->m_pixels = std::move(pixels);
    t->m_filter = filter;
    return t;
}

TextureRef Texture::render_target(int width, int height) {
    return TextureRef(new Texture(width, height, true));
}

RgbaPixels& Texture::edit_pixels(int x, int y, int w, int h) {
    // Clamping both corners trims the area to the picture: x = -10, w = 30 marks columns 0 to 20.
    const int x0 = std::clamp(x, 0, m_width), y0 = std::clamp(y, 0, m_height);
    const int x1 = std::clamp(x + w, 0, m_width), y1 = std::clamp(y + h, 0, m_height);
    if (x1 > x0 && y1 > y0) {
        if (m_dirty.empty()) {
            m_dirty = {x0, y0, x1 - x0, y1 - y0};
        } else {
            // The union is one bounding box: {0,0,10,10} with {50,50,10,10} becomes {0,0,60,60}.
            const int dx0 = std::min(m_dirty.x, x0), dy0 = std::min(m_dirty.y, y0);
            const int dx1 = std::max(m_dirty.x + m_dirty.w, x1), dy1 = std::max(m_dirty.y + m_dirty.h, y1);
            m_dirty = {dx0, dy0, dx1 - dx0, dy1 - dy0};
        }
        ++m_version;
    }
    return m_pixels;
}

void Texture::replace(RgbaPixels pixels) {
    if (m_render_target || pixels.empty()) return;
    fit_data(pixels);
    m_width = pixels.width;
    m_height = pixels.height;
    m_pixels = std::move(pixels);
    m_dirty = {0, 0, m_width, m_height};
    ++m_version;
}

Texture::DirtyArea Texture::take_dirty() {
    // Reading also clears, so a second call gets an empty area until the next change.
    DirtyArea d = m_dirty;
    m_dirty = {};
    return d;
}

void Texture::add_release_sink(std::vector<std::uint64_t>* sink) { sinks().push_back(sink); }

// The list is borrowed by raw pointer and written by ~Texture, so it must be removed before it
// dies.
void Texture::remove_release_sink(std::vector<std::uint64_t>* sink) { std::erase(sinks(), sink); }

}  // namespace vaq::engine
