#pragma once
// A row or column of children with a separation between them. Children with the expand flag
// share the room left over by stretch ratio (none below its minimum); without expanders the
// alignment places the group.

#include "engine/gui/container.h"

namespace vaq::engine {

enum class BoxAlignment { Begin, Center, End };

class BoxContainer : public Container {
public:
    explicit BoxContainer(bool vertical) : m_vertical(vertical) {}
    std::string_view type_name() const override { return m_vertical ? "VBoxContainer" : "HBoxContainer"; }

    bool vertical() const { return m_vertical; }
    BoxAlignment alignment() const { return m_alignment; }
    void set_alignment(BoxAlignment a) {
        m_alignment = a;
        queue_layout();
    }
    // The "separation" theme constant.
    void set_separation(float s) { add_theme_constant_override("separation", s); }
    float separation() const { return theme_constant("separation"); }

protected:
    Vec2 minimum_size() const override;
    void layout_children() override;

private:
    bool m_vertical;
    BoxAlignment m_alignment = BoxAlignment::Begin;
};

class VBoxContainer : public BoxContainer {
public:
    VBoxContainer() : BoxContainer(true) {}
};

class HBoxContainer : public BoxContainer {
public:
    HBoxContainer() : BoxContainer(false) {}
};

}  // namespace vaq::engine
