#pragma once
// A drawing layer: everything under it draws above lower layers and is hit first. The root draws
// at layer 0; dialogs and overlays use higher numbers (50, 120, 250 …).

#include "engine/core/node.h"
#include "engine/core/types.h"

namespace vaq::engine {

class CanvasLayer : public Node {
public:
    explicit CanvasLayer(int layer = 1) : m_layer(layer) {}
    std::string_view type_name() const override { return "CanvasLayer"; }

    int layer() const { return m_layer; }
    void set_layer(int layer) { m_layer = layer; }
    // Offset of the layer's content in window pixels.
    Vec2 offset() const { return m_offset; }
    void set_offset(Vec2 offset) { m_offset = offset; }

private:
    int m_layer;
    Vec2 m_offset;
};

}  // namespace vaq::engine
