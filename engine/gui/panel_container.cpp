/*
 * Measures, places and paints from one "panel" style box, so the margins requested are the margins
 * kept.
 */
#include "engine/gui/panel_container.h"

namespace vaq::engine {

Vec2 PanelContainer::minimum_size() const {
    Vec2 m;
    // Children share one rectangle rather than stacking, so the largest width and height win:
    // 40x10 and 20x30 need 40x30.
    for (const Control* c : layout_children_list()) m = m.max(c->combined_minimum_size());
    const StyleBoxRef box = theme_stylebox("panel");
    return box ? m + box->minimum_size() : m;
}

void PanelContainer::layout_children() {
    const StyleBoxRef box = theme_stylebox("panel");
    const Rect2 whole({0, 0}, size());
    const Rect2 inner = box ? box->content_rect(whole) : whole;
    for (Control* c : layout_children_list()) fit_child_in_rect(*c, inner);
}

void PanelContainer::draw(Painter& painter) {
    if (const StyleBoxRef box = theme_stylebox("panel")) box->draw(painter, Rect2({0, 0}, size()), draw_tint());
}

}  // namespace vaq::engine
