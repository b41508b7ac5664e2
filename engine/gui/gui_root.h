#pragma once
// The gui layer of a scene tree: canvas layers in order, the layout pass, painting, focus,
// popups and the input router. Made once per tree; controls find it through their tree.

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/canvas_layer.h"
#include "engine/core/scene_tree.h"
#include "engine/gui/control.h"
#include "engine/gui/input_router.h"
#include "engine/gui/theme.h"
#include "engine/render/draw_list.h"
#include "engine/render/renderer.h"

namespace vaq::engine {

class GuiRoot {
public:
    explicit GuiRoot(SceneTree& tree);
    ~GuiRoot();
    GuiRoot(const GuiRoot&) = delete;
    GuiRoot& operator=(const GuiRoot&) = delete;

    SceneTree& tree() { return m_tree; }
    InputRouter& input() { return m_router; }

    // --- Theme: the tree's theme, under every page theme ---
    const ThemeRef& theme() const { return m_theme; }
    void set_theme(ThemeRef theme);

    // --- Layers ---
    struct Layer {
        int number = 0;
        Node* node = nullptr;  // the tree root or a CanvasLayer
        Vec2 offset;
    };
    // Visible layers, lowest first (the tree root is layer 0; ties keep tree order).
    std::vector<Layer> layers() const;
    // The layer popups, dropdown lists and tooltips open on.
    CanvasLayer& popup_layer();

    // --- Layout and painting ---
    // Lays out everything that changed (the frame loop does it in its layout phase).
    void layout();
    void paint(Painter& painter);
    // With a renderer set, each frame's draw phase paints into the window through it.
    void set_renderer(Renderer* renderer, Color clear = Color::white());
    const DrawList& last_frame() const { return m_draw_list; }
    Renderer* renderer() const { return m_renderer; }

    // --- Drawing only what changed (a window's loop turns this on; tests draw every frame) ---
    struct DrawPolicy {
        // A frame that paints what the window already shows is not rendered or presented.
        bool skip_unchanged = false;
        // Painting waits at least this long after the last painting (ms of the tree's clock);
        // frames in between still run their update. 0: every frame paints.
        std::int64_t min_interval_ms = 0;
    };
    void set_draw_policy(DrawPolicy policy) { m_policy = policy; }
    // The next painting is rendered even when unchanged (the window was uncovered or resized).
    void redraw() { m_redraw = true; }
    // Paintings rendered into the window, and those skipped as unchanged.
    std::uint64_t frames_presented() const { return m_presented; }
    std::uint64_t frames_unchanged() const { return m_unchanged; }

    // --- Tooltips: shown after the pointer rests on a control with a tooltip text ---
    void set_tooltip_delay(double seconds) { m_tooltip_delay = seconds; }
    // The tooltip showing now, or nullptr.
    Control* tooltip() const;

    // --- Hit tests ---
    // The control that takes the pointer at a window point (filters, clipping, layers).
    Control* control_at(Vec2 window_point) const;

    // --- Focus ---
    Control* focus_owner() const { return m_focus.get(); }
    void set_focus(Control* control);
    // Moves focus to the next (or previous) focusable control of the top layer that has one.
    void focus_next(bool backwards = false);
    Signal<Control*> focus_changed;
    // Window rectangle of the focused text field, where the platform's IME window should go;
    // empty when no text field has focus (the platform then stops text input).
    std::optional<Rect2> text_input_area() const;

    // --- Popups ---
    // A popup closes on a press outside it (which it swallows) or on Escape.
    void open_popup(Control& popup, std::function<void()> on_close = {});
    void close_popup(Control& popup);
    void close_all_popups();
    Control* top_popup() const;
    bool has_popup() const { return top_popup() != nullptr; }

    // --- State read by others ---
    Control* hovered() const { return m_router.hovered(); }
    CursorShape cursor_shape() const;
    // The pointer is held or a touch drag runs.
    bool is_interacting() const { return m_router.is_pointer_down(); }

    // --- Clipboard: the platform layer plugs the system clipboard in; by default it is a
    // string kept here ---
    std::function<std::string()> clipboard_get;
    std::function<void(const std::string&)> clipboard_set;
    std::string clipboard_text() const { return clipboard_get ? clipboard_get() : m_clipboard; }
    void set_clipboard_text(const std::string& text) {
        if (clipboard_set) clipboard_set(text);
        else m_clipboard = text;
    }

    // Called by controls leaving the tree.
    void forget(Control& control);

private:
    struct OpenPopup {
        Weak<Control> popup;
        std::function<void()> on_close;
    };
    void layout_node(Node& node, Vec2 area);
    void paint_node(Node& node, Painter& painter);
    Control* hit_node(Node& node, Vec2 point) const;
    void collect_focusable(Node& node, std::vector<Control*>& out) const;
    void draw_frame();
    bool shows_already(const Vec2& size, int viewport_renders) const;
    std::optional<std::int64_t> next_due() const;
    void prune_popups();
    void update_tooltip();
    void render_viewports();

    SceneTree& m_tree;
    InputRouter m_router;
    std::string m_clipboard;
    ThemeRef m_theme;
    Weak<Control> m_focus;
    Weak<CanvasLayer> m_popup_layer;
    // Canvas layers seen joining the tree (kept so a frame need not search the tree for them).
    mutable std::vector<Weak<CanvasLayer>> m_layer_nodes;
    std::vector<Weak<Control>> m_viewports;
    std::vector<OpenPopup> m_popups;
    Renderer* m_renderer = nullptr;
    Color m_clear;
    DrawList m_draw_list;
    // What the window shows: the painting last presented, its size and its textures' versions.
    DrawList m_shown_list;
    Vec2 m_shown_size;
    std::vector<std::uint64_t> m_shown_versions;
    DrawPolicy m_policy;
    bool m_redraw = true;
    bool m_paint_owed = false;
    std::int64_t m_last_paint_ms = -1;
    std::uint64_t m_presented = 0;
    std::uint64_t m_unchanged = 0;
    ConnectionId m_due_source = 0;
    int m_viewport_renders = 0;  // in the painting under way
    ConnectionId m_layout_hook = 0;
    ConnectionId m_draw_hook = 0;
    ConnectionId m_process_hook = 0;
    double m_tooltip_delay = 0.5;
    Weak<Control> m_tooltip_for;
    Weak<Control> m_tooltip;
    Vec2 m_tooltip_pointer;
    std::int64_t m_tooltip_since = 0;
};

}  // namespace vaq::engine
