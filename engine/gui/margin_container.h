#pragma once
// Children fill the container less its margins (theme constants margin_left/top/right/bottom).

#include "engine/gui/container.h"

namespace vaq::engine {

class MarginContainer : public Container {
public:
    std::string_view type_name() const override { return "MarginContainer"; }
    void set_margins(float left, float top, float right, float bottom);
    void set_margins(float all) { set_margins(all, all, all, all); }
    Margins margins() const;

protected:
    Vec2 minimum_size() const override;
    void layout_children() override;
};

}  // namespace vaq::engine
