/*
 * Works in two steps that share m_target: render_if_needed fills the texture ahead of painting,
 * and paint_children, when there is a renderer, only places that picture, scaled to the control
 * and tinted.
 */
#include "engine/gui/sub_viewport.h"

#include <algorithm>
#include <cmath>

#include "engine/gui/gui_root.h"
#include "engine/render/painter.h"

namespace vaq::engine {

SubViewport::SubViewport() {
    add_kind(node_kind::SUB_VIEWPORT);
    set_clip_contents(true);
    set_mouse_filter(MouseFilter::Ignore);
}

void SubViewport::render_if_needed(Renderer& renderer) {
    // Rounded up and kept at 1 or more: a width of 10.2 gives 11 pixels, and an empty control
    // still gets a valid 1 x 1 target.
    const int w = std::max(1, static_cast<int>(std::ceil(size().x)));
    const int h = std::max(1, static_cast<int>(std::ceil(size().y)));
    if (!m_target || m_target->width() != w || m_target->height() != h) {
        m_target = Texture::render_target(w, h);
        m_dirty = true;
    }
    if (m_mode == RefreshMode::Disabled || (m_mode == RefreshMode::Once && !m_dirty)) return;
    const Vec2 target_size(static_cast<float>(w), static_cast<float>(h));
    m_list.clear();
    Painter inner(m_list, target_size);
    // The base version is named because the override would draw the texture into itself.
    Control::paint_children(inner, Color::white());
    renderer.render(m_list, m_target, target_size, Color::transparent());
    m_dirty = false;
    ++m_renders;
}

void SubViewport::paint_children(Painter& painter, Color tint) {
    GuiRoot* g = gui();
    if (!g || !g->renderer()) {
        if (m_display) Control::paint_children(painter, tint);
        return;
    }
    if (m_display && m_target) painter.draw_texture(m_target, Rect2({0, 0}, size()), std::nullopt, tint);
}

}  // namespace vaq::engine
