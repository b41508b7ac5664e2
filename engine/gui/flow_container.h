#pragma once
// Children left to right, wrapping into rows at the container's width. Its minimum height is the
// height its rows take at its current width (so a page around it grows with the rows).

#include "engine/gui/box_container.h"
#include "engine/gui/container.h"

namespace vaq::engine {

class FlowContainer : public Container {
public:
    std::string_view type_name() const override { return "FlowContainer"; }

    BoxAlignment alignment() const { return m_alignment; }
    void set_alignment(BoxAlignment a) {
        m_alignment = a;
        queue_layout();
    }
    void set_gaps(float h, float v) {
        add_theme_constant_override("h_separation", h);
        add_theme_constant_override("v_separation", v);
    }
    int row_count() const { return m_rows; }

protected:
    Vec2 minimum_size() const override;
    void layout_children() override;

private:
    BoxAlignment m_alignment = BoxAlignment::Begin;
    float m_content_height = 0.0f;
    int m_rows = 0;
};

}  // namespace vaq::engine
