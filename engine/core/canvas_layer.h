#pragma once
// A drawing layer: everything under it draws above lower layers and is hit first. The root draws
// at layer 0; dialogs and overlays use higher numbers (50, 120, 250 …).

#include "engine/core/node.h"
#include "engine/core/types.h"

namespace vaq::engine {

class CanvasLayer : public Node {
public:
    explicit CanvasLayer(int layer = 1) : m_layer(layer) { add_kind(node_kind::CANVAS_LAYER); }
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

inline CanvasLayer* as_canvas_layer(Node* n) {
    return n && n->is_kind(node_kind::CANVAS_LAYER) ? static_cast<CanvasLayer*>(n) : nullptr;
}
inline const CanvasLayer* as_canvas_layer(const Node* n) {
    return n && n->is_kind(node_kind::CANVAS_LAYER) ? static_cast<const CanvasLayer*>(n) : nullptr;
}

}  // namespace vaq::engine
