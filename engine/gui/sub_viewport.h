#pragma once
// Renders its children into an off-screen texture, before the frame paints. The texture is
// redrawn once per refresh (the next frame after request_refresh, or every frame in Always mode),
// so a costly composition is drawn once and then shown as a picture: by the viewport itself, or,
// with display off, by a TextureRect that takes it as its source. Its children are not hit by
// the pointer. Without a renderer (headless) a displayed viewport paints its children directly.

#include "engine/gui/control.h"
#include "engine/render/draw_list.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"

namespace vaq::engine {

enum class RefreshMode { Once, Always, Disabled };

class SubViewport : public Control {
public:
    SubViewport();
    std::string_view type_name() const override { return "SubViewport"; }

    RefreshMode refresh_mode() const { return m_mode; }
    void set_refresh_mode(RefreshMode mode) { m_mode = mode; }
    void request_refresh() { m_dirty = true; }
    // Whether the viewport draws its picture in place (off: another control shows it).
    void set_display(bool on) { m_display = on; }
    bool display() const { return m_display; }
    // Renders the children now when a refresh is due; the gui root calls it before painting.
    void render_if_needed(Renderer& renderer);
    // The last rendered picture (empty before the first render or when headless).
    const TextureRef& texture() const { return m_target; }
    int render_count() const { return m_renders; }

protected:
    void paint_children(Painter& painter, Color tint) override;
    void on_resized() override { m_dirty = true; }

private:
    RefreshMode m_mode = RefreshMode::Once;
    bool m_dirty = true;
    bool m_display = true;
    int m_renders = 0;
    TextureRef m_target;
    DrawList m_list;
};

}  // namespace vaq::engine
