#include "engine/gui/sub_viewport.h"

#include <cmath>

#include "engine/gui/gui_root.h"
#include "engine/render/painter.h"

namespace vaq::engine {

SubViewport::SubViewport() { set_clip_contents(true); }

void SubViewport::paint_children(Painter& painter, Color tint) {
    GuiRoot* g = gui();
    Renderer* renderer = g ? g->renderer() : nullptr;
    if (!renderer) {
        Control::paint_children(painter, tint);
        return;
    }
    const int w = std::max(1, static_cast<int>(std::ceil(size().x)));
    const int h = std::max(1, static_cast<int>(std::ceil(size().y)));
    if (!m_target || m_target->width() != w || m_target->height() != h) {
        m_target = Texture::render_target(w, h);
        m_dirty = true;
    }
    if (m_mode == RefreshMode::Always || (m_dirty && m_mode != RefreshMode::Disabled)) {
        m_list.clear();
        Painter inner(m_list, {static_cast<float>(w), static_cast<float>(h)});
        Control::paint_children(inner, Color::white());
        renderer->render(m_list, m_target, {static_cast<float>(w), static_cast<float>(h)}, Color::transparent());
        m_dirty = false;
        ++m_renders;
    }
    painter.draw_texture(m_target, Rect2({0, 0}, size()), std::nullopt, tint);
}

}  // namespace vaq::engine
