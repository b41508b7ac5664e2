/*
 * Breaks children into rows by their minimum widths, then places each row, sharing spare width
 * among expanding children or using it for alignment. The height found this way is stored and
 * reported as the minimum height, so it reflects the last layout and is zero before the first.
 */
#include "engine/gui/flow_container.h"

#include <algorithm>
#include <cmath>

namespace vaq::engine {

Vec2 FlowContainer::minimum_size() const {
    float w = 0.0f;
    for (const Control* c : layout_children_list()) w = std::max(w, c->combined_minimum_size().x);
    return {w, m_content_height};
}

void FlowContainer::layout_children() {
    const auto kids = layout_children_list();
    const float hs = theme_constant("h_separation"), vs = theme_constant("v_separation");
    const float width = size().x;
    struct Row {
        std::size_t first = 0, count = 0;
        float width = 0.0f, height = 0.0f;
        int expanders = 0;
    };
    std::vector<Row> rows;
    for (std::size_t i = 0; i < kids.size(); ++i) {
        const Vec2 m = kids[i]->combined_minimum_size();
        // With width 100, gap 4 and children 40 wide, two fit (84) and a third would reach 128, so
        // it starts a new row. A child wider than the container gets a row to itself and
        // overflows.
        if (rows.empty() || (rows.back().count > 0 && rows.back().width + hs + m.x > width)) {
            rows.push_back({i, 0, 0.0f, 0.0f, 0});
        }
        Row& row = rows.back();
        row.width += (row.count > 0 ? hs : 0.0f) + m.x;
        row.height = std::max(row.height, m.y);
        if (kids[i]->size_flags_horizontal() & size_flags::EXPAND) ++row.expanders;
        ++row.count;
    }
    float y = 0.0f;
    for (const Row& row : rows) {
        // The row width already includes its gaps. Two expanders in a row of 84 out of 100 gain 8
        // each.
        const float spare = std::max(0.0f, width - row.width);
        float x = 0.0f;
        const float extra = row.expanders > 0 ? spare / static_cast<float>(row.expanders) : 0.0f;
        if (row.expanders == 0) {
            if (m_alignment == BoxAlignment::Center) x = std::floor(spare * 0.5f);
            if (m_alignment == BoxAlignment::End) x = spare;
        }
        for (std::size_t k = 0; k < row.count; ++k) {
            Control& c = *kids[row.first + k];
            float w = c.combined_minimum_size().x;
            if (c.size_flags_horizontal() & size_flags::EXPAND) w += extra;
            fit_child_in_rect(c, Rect2(x, y, w, row.height));
            x += w + hs;
        }
        y += row.height + vs;
    }
    // Takes off the gap added after the last row.
    const float height = rows.empty() ? 0.0f : y - vs;
    m_rows = static_cast<int>(rows.size());
    // Announced only on a change, so a repeated layout with the same rows does not ask for yet
    // another.
    if (height != m_content_height) {
        m_content_height = height;
        update_minimum_size();
    }
}

}  // namespace vaq::engine
