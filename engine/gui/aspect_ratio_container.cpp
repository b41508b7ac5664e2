/*
 * Two containers that centre every child in the same area, so children overlap rather than line
 * up. Each reports the largest child minimum as its own; one fits children to a ratio, the other
 * keeps them at their minimum.
 */
#include "engine/gui/aspect_ratio_container.h"

#include <algorithm>
#include <cmath>

namespace vaq::engine {

Vec2 AspectRatioContainer::minimum_size() const {
    Vec2 m;
    for (const Control* c : layout_children_list()) m = m.max(c->combined_minimum_size());
    return m;
}

void AspectRatioContainer::layout_children() {
    for (Control* c : layout_children_list()) {
        const Vec2 min = c->combined_minimum_size();
        // Tries full width first, then falls back to full height: ratio 0.5625 in 400 by 400 needs
        // a height of 711, so the child becomes 225 by 400.
        float w = size().x, h = size().x / m_ratio;
        if (h > size().y) {
            h = size().y;
            w = h * m_ratio;
        }
        // A child's minimum size wins over the ratio.
        w = std::max(w, min.x);
        h = std::max(h, min.y);
        c->set_position({std::floor((size().x - w) * 0.5f), std::floor((size().y - h) * 0.5f)});
        c->set_size({w, h});
    }
}

Vec2 CenterContainer::minimum_size() const {
    Vec2 m;
    for (const Control* c : layout_children_list()) m = m.max(c->combined_minimum_size());
    return m;
}

void CenterContainer::layout_children() {
    for (Control* c : layout_children_list()) {
        const Vec2 min = c->combined_minimum_size();
        c->set_size(min);
        c->set_position({std::floor((size().x - min.x) * 0.5f), std::floor((size().y - min.y) * 0.5f)});
    }
}

}  // namespace vaq::engine
