#pragma once
// Keeps its children at a fixed width ÷ height ratio (9:16 …), as large as fits, centred.

#include "engine/gui/container.h"

namespace vaq::engine {

class AspectRatioContainer : public Container {
public:
    explicit AspectRatioContainer(float ratio = 1.0f) : m_ratio(ratio) {}
    std::string_view type_name() const override { return "AspectRatioContainer"; }
    float ratio() const { return m_ratio; }
    void set_ratio(float r) {
        m_ratio = r > 0 ? r : 1.0f;
        queue_layout();
    }

protected:
    Vec2 minimum_size() const override;
    void layout_children() override;

private:
    float m_ratio;
};

class CenterContainer : public Container {
public:
    std::string_view type_name() const override { return "CenterContainer"; }

protected:
    Vec2 minimum_size() const override;
    void layout_children() override;
};

}  // namespace vaq::engine
