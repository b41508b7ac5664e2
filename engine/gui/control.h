#pragma once
// The base of every widget. Sections: geometry and anchors, minimum size and size flags,
// transform, tint and drawing, pointer and focus, theme lookups, hooks for subclasses.
// Coordinates are the parent control's (or the canvas layer's for a top-level control).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/input_event.h"
#include "engine/core/node.h"
#include "engine/core/signal.h"
#include "engine/core/types.h"
#include "engine/gui/style_box.h"
#include "engine/gui/theme.h"
#include "engine/render/painter.h"

namespace vaq::engine {

class GuiRoot;

enum class MouseFilter { Stop, Pass, Ignore };
enum class FocusMode { None, Click, All };
enum class CursorShape { Arrow, PointingHand, IBeam, Move, Drag, Busy, Forbidden, ResizeH, ResizeV };

// Size flags: how a container places a child along one axis.
namespace size_flags {
inline constexpr int SHRINK_BEGIN = 0;
inline constexpr int FILL = 1;
inline constexpr int EXPAND = 2;
inline constexpr int SHRINK_CENTER = 4;
inline constexpr int SHRINK_END = 8;
inline constexpr int EXPAND_FILL = FILL | EXPAND;
}  // namespace size_flags

enum class AnchorPreset { TopLeft, FullRect, Center, TopWide, BottomWide, LeftWide, RightWide };

// A gui event: the input event with positions in the receiving control's local coordinates.
struct GuiEvent {
    InputEvent event;
    bool accepted = false;
};

class Control : public Node {
public:
    Control();
    ~Control() override;
    std::string_view type_name() const override { return "Control"; }

    // --- Geometry ---
    Vec2 position() const { return m_position; }
    Vec2 size() const { return m_size; }
    Rect2 rect() const { return {m_position, m_size}; }
    void set_position(Vec2 p);
    // The size never drops below the combined minimum size.
    void set_size(Vec2 s);
    void set_rect(const Rect2& r) {
        set_position(r.position);
        set_size(r.size);
    }
    // Anchors: fractions of the parent's size for each edge, plus offsets in units. A control
    // whose parent is not a container follows its anchors whenever the parent resizes.
    void set_anchors_preset(AnchorPreset preset, float margin = 0.0f);
    void set_anchors(float left, float top, float right, float bottom);
    void set_offsets(float left, float top, float right, float bottom);
    bool uses_anchors() const { return m_anchored; }

    // --- Minimum size and size flags ---
    Vec2 custom_minimum_size() const { return m_custom_min; }
    void set_custom_minimum_size(Vec2 s);
    // max(custom minimum, content minimum).
    Vec2 combined_minimum_size() const;
    // Call when the content's minimum size changed (text, children …).
    void update_minimum_size();
    int size_flags_horizontal() const { return m_flags_h; }
    int size_flags_vertical() const { return m_flags_v; }
    void set_size_flags_horizontal(int f);
    void set_size_flags_vertical(int f);
    float stretch_ratio() const { return m_stretch_ratio; }
    void set_stretch_ratio(float r);

    // --- Transform ---
    Vec2 scale() const { return m_scale; }
    void set_scale(Vec2 s) { m_scale = s; }
    float rotation() const { return m_rotation; }
    void set_rotation(float radians) { m_rotation = radians; }
    Vec2 pivot_offset() const { return m_pivot; }
    void set_pivot_offset(Vec2 p) { m_pivot = p; }
    // Local → parent.
    Transform2D transform() const;
    // Local → window pixels (canvas layer offset included).
    Transform2D global_transform() const;
    Vec2 global_position() const { return global_transform().origin(); }
    Rect2 global_rect() const { return global_transform().apply(Rect2({0, 0}, m_size)); }
    Vec2 to_local(Vec2 window_point) const { return global_transform().inverse().apply(window_point); }
    // Shown and at least partly inside the window and every clipping ancestor.
    bool is_visible_on_screen() const;
    int z_index() const { return m_z_index; }
    void set_z_index(int z) { m_z_index = z; }

    // --- Tint and drawing ---
    // modulate tints this control and its children; self_modulate only this control.
    Color modulate() const { return m_modulate; }
    void set_modulate(Color c) { m_modulate = c; }
    Color self_modulate() const { return m_self_modulate; }
    void set_self_modulate(Color c) { m_self_modulate = c; }
    float opacity() const { return m_modulate.a; }
    void set_opacity(float a) { m_modulate.a = a; }
    bool clip_contents() const { return m_clip; }
    void set_clip_contents(bool clip) { m_clip = clip; }
    // Custom drawing after the control's own, in local coordinates.
    std::function<void(Control&, Painter&)> on_draw;
    // The tint the current draw runs with (inherited modulate × self_modulate).
    Color draw_tint() const { return m_draw_tint; }

    // --- Pointer and focus ---
    MouseFilter mouse_filter() const { return m_mouse_filter; }
    void set_mouse_filter(MouseFilter f) { m_mouse_filter = f; }
    FocusMode focus_mode() const { return m_focus_mode; }
    void set_focus_mode(FocusMode m) { m_focus_mode = m; }
    CursorShape cursor_shape() const { return m_cursor; }
    void set_cursor_shape(CursorShape c) { m_cursor = c; }
    const std::string& tooltip_text() const { return m_tooltip; }
    void set_tooltip_text(std::string t) { m_tooltip = std::move(t); }
    // Disabled controls ignore the pointer and keys and cannot take focus.
    virtual bool is_disabled() const { return false; }
    bool can_take_focus() const;
    // Text fields ask the platform for text input (and its IME) while focused.
    virtual bool wants_text_input() const { return false; }
    bool has_focus() const;
    void grab_focus();
    void release_focus();
    bool is_hovered() const;
    // Local point inside the control (subclasses may shape it).
    virtual bool has_point(Vec2 local) const { return Rect2({0, 0}, m_size).has_point(local); }
    // The gui root this control is drawn and routed by (nullptr outside a tree).
    GuiRoot* gui() const;
    // The nearest control ancestor within the same canvas layer.
    Control* parent_control() const;

    // --- Theme ---
    const ThemeRef& theme() const { return m_theme; }
    // Text and sizes of the whole subtree follow the new theme.
    void set_theme(ThemeRef theme);
    // Re-reads theme values in this control and its descendants (after a theme was edited).
    void propagate_theme_changed();
    // Type used for lookups; defaults to type_name().
    std::string_view theme_type() const;
    void set_theme_type_variation(std::string type) { m_theme_type = std::move(type); }
    void add_theme_color_override(const std::string& name, Color c);
    void add_theme_stylebox_override(const std::string& name, StyleBoxRef box);
    void add_theme_stylebox_override(const std::string& name, const StyleBox& box) {
        add_theme_stylebox_override(name, make_style(box));
    }
    void add_theme_font_override(const std::string& name, Font font);
    void add_theme_font_size_override(const std::string& name, float size);
    void add_theme_constant_override(const std::string& name, float value);
    void remove_theme_overrides();
    bool has_theme_stylebox_override(const std::string& name) const;
    Color theme_color(std::string_view name) const;
    StyleBoxRef theme_stylebox(std::string_view name) const;
    Font theme_font(std::string_view name = "font") const;
    float theme_font_size(std::string_view name = "font_size") const;
    float theme_constant(std::string_view name) const;

    // --- Signals ---
    Signal<> resized;
    Signal<> minimum_size_changed;
    Signal<> mouse_entered;
    Signal<> mouse_exited;
    Signal<> focus_entered;
    Signal<> focus_exited;
    Signal<GuiEvent&> gui_input;

    // --- Used by the gui root ---
    void deliver_input(GuiEvent& event);
    void notify_hover(bool hovered);
    void notify_focus(bool focused);
    // A drag that started on this control was taken over (by a scroll area): forget the press.
    virtual void cancel_press() {}
    void paint(Painter& painter, Color inherited_tint);
    void layout_if_needed();
    bool layout_dirty() const { return m_layout_dirty; }
    // Top-level controls follow their anchors over the window.
    void apply_anchors_from_root(Vec2 area) { apply_anchors(area); }
    void queue_layout() { m_layout_dirty = true; }

protected:
    // Content minimum size (without the custom minimum).
    virtual Vec2 minimum_size() const { return {}; }
    // Places children; the default applies anchors to control children.
    virtual void layout_children();
    virtual void draw(Painter&) {}
    // Paints the control children in z order (a sub-viewport renders them elsewhere).
    virtual void paint_children(Painter& painter, Color tint);
    // Drawn over the children (scroll bars, focus rings).
    virtual void draw_over(Painter&) {}
    virtual void on_gui_input(GuiEvent&) {}
    virtual void on_resized() {}
    virtual void on_hover_changed(bool) {}
    virtual void on_focus_changed(bool) {}
    virtual void on_theme_changed() {}
    void on_child_added(Node& child) override;
    void on_child_removed(Node& child) override;
    void on_visibility_changed() override;
    void on_exit_tree() override;
    // True when the parent is a container that places this control.
    bool placed_by_container() const;
    void apply_anchors(Vec2 parent_size);

private:
    void invalidate_minimum();
    template <typename T>
    const T* own_override(const std::vector<std::pair<std::string, T>>& list, std::string_view name) const;

    Vec2 m_position;
    Vec2 m_size;
    Vec2 m_custom_min;
    mutable std::optional<Vec2> m_cached_min;
    float m_anchor[4] = {0, 0, 0, 0};
    float m_offset[4] = {0, 0, 0, 0};
    bool m_anchored = false;
    int m_flags_h = size_flags::FILL;
    int m_flags_v = size_flags::FILL;
    float m_stretch_ratio = 1.0f;
    Vec2 m_scale{1.0f, 1.0f};
    float m_rotation = 0.0f;
    Vec2 m_pivot;
    int m_z_index = 0;
    Color m_modulate;
    Color m_self_modulate;
    Color m_draw_tint;
    bool m_clip = false;
    bool m_layout_dirty = true;
    MouseFilter m_mouse_filter = MouseFilter::Stop;
    FocusMode m_focus_mode = FocusMode::None;
    CursorShape m_cursor = CursorShape::Arrow;
    std::string m_tooltip;
    ThemeRef m_theme;
    std::string m_theme_type;
    std::vector<std::pair<std::string, Color>> m_color_overrides;
    std::vector<std::pair<std::string, StyleBoxRef>> m_stylebox_overrides;
    std::vector<std::pair<std::string, Font>> m_font_overrides;
    std::vector<std::pair<std::string, float>> m_font_size_overrides;
    std::vector<std::pair<std::string, float>> m_constant_overrides;
};

inline Control* as_control(Node* n) {
    return n && n->is_kind(node_kind::CONTROL) ? static_cast<Control*>(n) : nullptr;
}
inline const Control* as_control(const Node* n) {
    return n && n->is_kind(node_kind::CONTROL) ? static_cast<const Control*>(n) : nullptr;
}

}  // namespace vaq::engine
