/*
 * Places children row by row in a fixed number of columns. One measuring pass finds the largest
 * minimum in each column and row, and both the minimum size and the layout start from it, so they
 * agree on the tracks. The layout then widens the expanding tracks to use spare room before
 * placing the children.
 */
#include "engine/gui/grid_container.h"

#include <algorithm>
#include <numeric>

namespace vaq::engine {

void GridContainer::set_columns(int columns) {
    // At least one column, because measure() divides by this number.
    m_columns = std::max(1, columns);
    update_minimum_size();
}

GridContainer::Tracks GridContainer::measure() const {
    const auto kids = layout_children_list();
    const std::size_t cols = static_cast<std::size_t>(m_columns);
    // Rounds up so a partly filled last row counts: 7 children in 3 columns make 3 rows.
    const std::size_t rows = (kids.size() + cols - 1) / cols;
    // Column tracks are capped at the number of children, so 2 children in a 5-column grid get 2
    // tracks and unused columns add no gaps.
    Tracks t{std::vector<float>(std::min(cols, kids.size()), 0.0f), std::vector<float>(rows, 0.0f),
             std::vector<bool>(std::min(cols, kids.size()), false), std::vector<bool>(rows, false)};
    for (std::size_t i = 0; i < kids.size(); ++i) {
        const std::size_t c = i % cols, r = i / cols;
        const Vec2 m = kids[i]->combined_minimum_size();
        t.widths[c] = std::max(t.widths[c], m.x);
        t.heights[r] = std::max(t.heights[r], m.y);
        // One expanding child is enough to make its whole column expand.
        if (kids[i]->size_flags_horizontal() & size_flags::EXPAND) t.expand_col[c] = true;
        if (kids[i]->size_flags_vertical() & size_flags::EXPAND) t.expand_row[r] = true;
    }
    return t;
}

Vec2 GridContainer::minimum_size() const {
    const Tracks t = measure();
    const float hs = theme_constant("h_separation"), vs = theme_constant("v_separation");
    float w = std::accumulate(t.widths.begin(), t.widths.end(), 0.0f);
    float h = std::accumulate(t.heights.begin(), t.heights.end(), 0.0f);
    // The check matters because size() is unsigned, and subtracting one from zero would wrap to a
    // huge gap count.
    if (!t.widths.empty()) w += hs * static_cast<float>(t.widths.size() - 1);
    if (!t.heights.empty()) h += vs * static_cast<float>(t.heights.size() - 1);
    return {w, h};
}

namespace {

// Spare room goes in equal parts to the expanding tracks.
void spread(std::vector<float>& tracks, const std::vector<bool>& expand, float room) {
    const float used = std::accumulate(tracks.begin(), tracks.end(), 0.0f);
    const auto count = std::count(expand.begin(), expand.end(), true);
    // Leaves the minimums alone when nothing expands or there is no spare room, so a grid that is
    // too small overflows instead of shrinking its tracks. It also keeps the division below from
    // meeting a zero count.
    if (count == 0 || room <= used) return;
    // Tracks of 30 and 50 in a room of 100, both expanding, gain 10 each and become 40 and 60.
    const float extra = (room - used) / static_cast<float>(count);
    for (std::size_t i = 0; i < tracks.size(); ++i)
        if (expand[i]) tracks[i] += extra;
}

}  // namespace

void GridContainer::layout_children() {
    const auto kids = layout_children_list();
    // Also guards the track counts minus one below, which would wrap for an empty grid.
    if (kids.empty()) return;
    Tracks t = measure();
    const float hs = theme_constant("h_separation"), vs = theme_constant("v_separation");
    // Gaps are taken off first, since spread() compares the room with the tracks alone.
    spread(t.widths, t.expand_col, size().x - hs * static_cast<float>(t.widths.size() - 1));
    spread(t.heights, t.expand_row, size().y - vs * static_cast<float>(t.heights.size() - 1));
    const std::size_t cols = static_cast<std::size_t>(m_columns);
    float y = 0.0f;
    for (std::size_t r = 0; r < t.heights.size(); ++r) {
        float x = 0.0f;
        for (std::size_t c = 0; c < t.widths.size(); ++c) {
            const std::size_t i = r * cols + c;
            // The last row may be short, so its remaining cells stay empty.
            if (i >= kids.size()) break;
            fit_child_in_rect(*kids[i], Rect2(x, y, t.widths[c], t.heights[r]));
            x += t.widths[c] + hs;
        }
        y += t.heights[r] + vs;
    }
}

}  // namespace vaq::engine
