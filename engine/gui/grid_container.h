#pragma once
// Children in rows of a fixed number of columns. A column is as wide as its widest child, a row
// as high as its highest; columns (rows) holding a child that expands share the spare room.

#include "engine/gui/container.h"

namespace vaq::engine {

class GridContainer : public Container {
public:
    std::string_view type_name() const override { return "GridContainer"; }

    int columns() const { return m_columns; }
    void set_columns(int columns);
    // The "h_separation" and "v_separation" theme constants.
    void set_gaps(float h, float v) {
        add_theme_constant_override("h_separation", h);
        add_theme_constant_override("v_separation", v);
    }

protected:
    Vec2 minimum_size() const override;
    void layout_children() override;

private:
    struct Tracks {
        std::vector<float> widths, heights;
        std::vector<bool> expand_col, expand_row;
    };
    Tracks measure() const;
    int m_columns = 1;
};

}  // namespace vaq::engine
