#pragma once
// Base of the layout containers: they place their visible control children from the children's
// minimum sizes and size flags, whenever something changed.

#include "engine/gui/control.h"

namespace vaq::engine {

class Container : public Control {
public:
    Container();
    std::string_view type_name() const override { return "Container"; }

    // Places child inside rect following its size flags (fill, or shrink to begin/centre/end).
    static void fit_child_in_rect(Control& child, const Rect2& rect);

    // Visible control children, in order.
    std::vector<Control*> layout_children_list() const;
};

}  // namespace vaq::engine
