#pragma once
// A container that draws its "panel" style box and keeps children inside the box's margins.

#include "engine/gui/container.h"

namespace vaq::engine {

class PanelContainer : public Container {
public:
    PanelContainer() { set_mouse_filter(MouseFilter::Stop); }
    std::string_view type_name() const override { return "PanelContainer"; }

protected:
    Vec2 minimum_size() const override;
    void layout_children() override;
    void draw(Painter& painter) override;
};

}  // namespace vaq::engine
