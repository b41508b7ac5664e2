/*
 * Gives layout containers their shared steps: picking the children to place, and fitting one child
 * into its slot. Subclasses work out the slots, and place_axis settles each axis by itself from
 * the child's flags and minimum.
 */
#include <cmath>

#include "engine/gui/container.h"

namespace vaq::engine {

Container::Container() {
    add_kind(node_kind::CONTAINER);
    set_mouse_filter(MouseFilter::Pass);
}

namespace {

void place_axis(int flags, float avail_pos, float avail_size, float min, float& pos, float& size) {
    // FILL wins over the shrink flags. Without it, a minimum of 30 in a slot of 100 starts at 35
    // when centred and at 70 at the end.
    if (flags & size_flags::FILL) {
        pos = avail_pos;
        size = avail_size;
        return;
    }
    size = min;
    if (flags & size_flags::SHRINK_CENTER) {
        pos = avail_pos + std::floor((avail_size - min) * 0.5f);
    } else if (flags & size_flags::SHRINK_END) {
        pos = avail_pos + avail_size - min;
    } else {
        pos = avail_pos;
    }
}

}  // namespace

void Container::fit_child_in_rect(Control& child, const Rect2& rect) {
    const Vec2 min = child.combined_minimum_size();
    float x = 0, y = 0, w = 0, h = 0;
    place_axis(child.size_flags_horizontal(), rect.position.x, rect.size.x, min.x, x, w);
    place_axis(child.size_flags_vertical(), rect.position.y, rect.size.y, min.y, y, h);
    child.set_position({x, y});
    // Control::set_size raises this to the minimum, so a filling child can reach beyond a slot
    // that is too small.
    child.set_size({w, h});
}

std::vector<Control*> Container::layout_children_list() const {
    std::vector<Control*> out;
    out.reserve(child_count());
    for (const auto& n : children()) {
        auto* c = as_control(n.get());
        if (c && c->visible()) out.push_back(c);
    }
    return out;
}

}  // namespace vaq::engine
