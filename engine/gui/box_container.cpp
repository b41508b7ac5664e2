/*
 * Measures and places the visible children of a row or column with one set of code, where
 * m_vertical decides which component of a Vec2 runs along the box and which across it. Measuring
 * sums the children's minimums; placing starts from those same minimums, deals out the room the
 * expanders may share, and hands each child a slot through fit_child_in_rect. Both passes take
 * their children from layout_children_list, so a hidden child uses neither room nor a separation.
 */
#include "engine/gui/box_container.h"

#include <algorithm>
#include <cmath>

namespace vaq::engine {

Vec2 BoxContainer::minimum_size() const {
    const auto kids = layout_children_list();
    const float sep = separation();
    float along = 0.0f, across = 0.0f;
    for (const Control* c : kids) {
        const Vec2 m = c->combined_minimum_size();
        along += m_vertical ? m.y : m.x;
        across = std::max(across, m_vertical ? m.x : m.y);
    }
    // The guard matters: size() - 1 on an empty list would wrap round to a huge unsigned number.
    if (!kids.empty()) along += sep * static_cast<float>(kids.size() - 1);
    return m_vertical ? Vec2(across, along) : Vec2(along, across);
}

void BoxContainer::layout_children() {
    const auto kids = layout_children_list();
    if (kids.empty()) return;
    const float sep = separation();
    const float axis = m_vertical ? size().y : size().x;
    const float cross = m_vertical ? size().x : size().y;
    const std::size_t n = kids.size();
    std::vector<float> mins(n), lengths(n);
    std::vector<bool> expanding(n);
    float min_total = 0.0f;
    for (std::size_t i = 0; i < n; ++i) {
        const Vec2 m = kids[i]->combined_minimum_size();
        mins[i] = m_vertical ? m.y : m.x;
        const int flags = m_vertical ? kids[i]->size_flags_vertical() : kids[i]->size_flags_horizontal();
        expanding[i] = (flags & size_flags::EXPAND) != 0;
        lengths[i] = mins[i];
        min_total += mins[i];
    }
    const float room = axis - sep * static_cast<float>(n - 1);
    // Share the room among expanders by ratio; an expander whose share is below its minimum
    // keeps the minimum and leaves the sharing.
    bool any_expanding = std::find(expanding.begin(), expanding.end(), true) != expanding.end();
    // With room 300, equal ratios and minimums 200, 50 and 50, each share is first 100, so the
    // first child drops out at 200; the next pass splits the remaining 100 into 50 and 50. An
    // unsettled pass removes an expander, so the loop ends.
    for (bool settled = false; any_expanding && !settled;) {
        settled = true;
        float fixed = 0.0f, ratios = 0.0f;
        for (std::size_t i = 0; i < n; ++i) {
            if (expanding[i]) ratios += kids[i]->stretch_ratio();
            else fixed += mins[i];
        }
        const float share_room = std::max(0.0f, room - fixed);
        // Stops at the first dropout, because fixed and ratios are then out of date; the next pass
        // overwrites the lengths already set.
        for (std::size_t i = 0; i < n && settled; ++i) {
            if (!expanding[i]) continue;
            const float share = ratios > 0 ? share_room * kids[i]->stretch_ratio() / ratios : 0.0f;
            if (share < mins[i]) {
                expanding[i] = false;
                lengths[i] = mins[i];
                settled = false;
            } else {
                lengths[i] = share;
            }
        }
        any_expanding = std::find(expanding.begin(), expanding.end(), true) != expanding.end();
    }
    float used = 0.0f;
    for (float l : lengths) used += l;
    float at = 0.0f;
    // Also true when every expander has fallen back to its minimum.
    if (!any_expanding) {
        const float spare = std::max(0.0f, room - used);
        if (m_alignment == BoxAlignment::Center) at = std::floor(spare * 0.5f);
        if (m_alignment == BoxAlignment::End) at = spare;
    }
    for (std::size_t i = 0; i < n; ++i) {
        // Whole units keep edges crisp; the last child takes the rounding rest.
        const float begin = std::round(at);
        // Rounding both edges from the unrounded position keeps errors from adding up: three
        // lengths of 33.33 without separation give edges 0, 33, 67 and 100.
        const float end = std::round(at + lengths[i]);
        const Rect2 slot = m_vertical ? Rect2(0, begin, cross, end - begin) : Rect2(begin, 0, end - begin, cross);
        fit_child_in_rect(*kids[i], slot);
        at += lengths[i] + sep;
    }
}

}  // namespace vaq::engine
