/*
 * Insets its children by four theme constants; sizing and layout both read them through margins(),
 * and all laid-out children share the same inner rectangle.
 */
#include "engine/gui/margin_container.h"

namespace vaq::engine {

void MarginContainer::set_margins(float left, float top, float right, float bottom) {
    add_theme_constant_override("margin_left", left);
    add_theme_constant_override("margin_top", top);
    add_theme_constant_override("margin_right", right);
    add_theme_constant_override("margin_bottom", bottom);
}

Margins MarginContainer::margins() const {
    return {theme_constant("margin_left"), theme_constant("margin_top"),
            theme_constant("margin_right"), theme_constant("margin_bottom")};
}

Vec2 MarginContainer::minimum_size() const {
    Vec2 m;
    // Children overlap, so the largest counts per axis, not the sum: 50x20 and 30x40 with margins
    // of 10 need 70x60.
    for (const Control* c : layout_children_list()) m = m.max(c->combined_minimum_size());
    return m + margins().size();
}

void MarginContainer::layout_children() {
    const Margins mg = margins();
    const Rect2 inner(mg.offset(), (size() - mg.size()).max({0, 0}));
    for (Control* c : layout_children_list()) fit_child_in_rect(*c, inner);
}

}  // namespace vaq::engine
