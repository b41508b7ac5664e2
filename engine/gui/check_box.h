#pragma once
// A toggle button drawn as a box with a tick before its text.

#include "engine/gui/button.h"

namespace vaq::engine {

class CheckBox : public Button {
public:
    explicit CheckBox(std::string text = {});
    std::string_view type_name() const override { return "CheckBox"; }

protected:
    Vec2 minimum_size() const override;
    void draw(Painter& painter) override;
    float reserved_width() const override;
    float box_size() const;
};

// A toggle button drawn as a sliding switch before its text.
class ToggleSwitch : public Button {
public:
    explicit ToggleSwitch(std::string text = {});
    std::string_view type_name() const override { return "ToggleSwitch"; }

protected:
    Vec2 minimum_size() const override;
    void draw(Painter& painter) override;
    float reserved_width() const override;
};

}  // namespace vaq::engine
