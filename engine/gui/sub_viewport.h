#pragma once
// Renders its children into an off-screen texture and shows that texture. The texture is redrawn
// once per refresh (on the next paint after request_refresh, or every paint in Always mode), so
// a costly composition is drawn once and then shown as a picture. Without a renderer (headless)
// the children paint directly.

#include "engine/gui/control.h"
#include "engine/render/draw_list.h"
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
    // The last rendered picture (empty before the first render or when headless).
    const TextureRef& texture() const { return m_target; }
    int render_count() const { return m_renders; }

protected:
    void paint_children(Painter& painter, Color tint) override;
    void on_resized() override { m_dirty = true; }

private:
    RefreshMode m_mode = RefreshMode::Once;
    bool m_dirty = true;
    int m_renders = 0;
    TextureRef m_target;
    DrawList m_list;
};

}  // namespace vaq::engine
