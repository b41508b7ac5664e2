#pragma once
// The headless driver for view tests: a scene tree with its gui on a fake clock, frame and time
// stepping, lookups by name, path, type and visible text, player actions sent through the real
// input router, reads of what the player would see, a text dump of the tree and a screenshot.
//
// Texts compare after normalize(): word joiners (U+2060) removed, no-break spaces as spaces.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/clock.h"
#include "engine/core/scene_tree.h"
#include "engine/gui/control.h"
#include "engine/gui/gui_root.h"
#include "engine/render/draw_list.h"
#include "engine/render/rgba_pixels.h"

namespace vaq::engine {

class OptionButton;

class Driver {
public:
    explicit Driver(Vec2 window_size = {1280, 720});
    ~Driver();

    FakeClock& clock() { return m_clock; }
    SceneTree& tree() { return *m_tree; }
    GuiRoot& gui() { return *m_gui; }
    Node& root() { return m_tree->root(); }

    // --- Time ---
    // Runs frames, each after moving the clock by the frame time (16 ms unless set).
    void frame(int count = 1);
    // Runs frames until the clock has moved on by seconds.
    void advance(double seconds);
    void set_frame_ms(int ms) { m_frame_ms = ms; }

    // --- Window ---
    void set_window_size(Vec2 size);
    void set_platform(PlatformFamily family) { m_tree->set_platform_family(family); }

    // --- Lookups (visible controls only unless said otherwise) ---
    static std::string normalize(std::string_view text);
    // The text a control shows (label, button, field, drop-down), normalised; empty for others.
    static std::string text_of(const Control& control);
    Control* by_name(std::string_view name) const;
    Control* by_path(std::string_view path) const;
    Control* by_text(std::string_view text) const;
    // The first visible control under a node (an overlay, a dialog) showing the text.
    Control* by_text_under(const Node& scope, std::string_view text) const;
    std::vector<Control*> all_by_text(std::string_view text) const;
    // Controls whose shown text contains the fragment.
    std::vector<Control*> all_containing(std::string_view fragment) const;
    std::vector<Control*> all_by_type(std::string_view type_name) const;
    template <typename T>
    T* first() const {
        T* found = nullptr;
        each_visible([&](Control& c) {
            if (!found) found = dynamic_cast<T*>(&c);
        });
        return found;
    }
    template <typename T>
    std::vector<T*> all() const {
        std::vector<T*> out;
        each_visible([&](Control& c) {
            if (auto* t = dynamic_cast<T*>(&c)) out.push_back(t);
        });
        return out;
    }

    // --- Player actions (through the input router; false when something else takes the
    // pointer at the control's centre, or the control is not shown) ---
    bool press(Control& control);
    bool press_text(std::string_view text);
    bool press_down(Control& control);
    // A touch-screen tap (the first finger down and up at the control's centre).
    bool tap(Control& control);
    void release();
    void hover(Control& control);
    void hover_at(Vec2 window_point);
    // Mouse drag in steps of at most 4 pixels (so dead zones are crossed as a player would).
    void drag(Vec2 from, Vec2 to, bool release_at_end = true);
    // Touch drag with the first finger.
    void touch_drag(Vec2 from, Vec2 to);
    // Two fingers around center, spread from distance to distance × factor.
    void pinch(Vec2 center, float factor, float distance = 100.0f);
    void wheel(Control& control, float steps);
    // Clicks the field (focusing it) and types text.
    bool type(Control& field, std::string_view text);
    void type_text(std::string_view text);
    void compose(std::string_view ime_text);
    bool submit(Control& field);
    void key(Key key, Modifiers modifiers = {});
    // Opens the drop-down and clicks the item (by index or by its text).
    bool select(OptionButton& option, int index);
    bool select(OptionButton& option, std::string_view item_text);

    // --- Reads ---
    static bool is_enabled(const Control& control) { return !control.is_disabled(); }
    static bool is_shown(const Control& control);
    static Rect2 rect_of(const Control& control) { return control.global_rect(); }
    // The colour its text is drawn in (labels, buttons in their current state, fields).
    static Color text_color(const Control& control);
    // The tint a control is drawn with: its own tint times everything inherited.
    static Color effective_tint(const Control& control);
    Vec2 center_of(const Control& control) const;

    // One line per node, indented: type, name, rect, text and flags.
    std::string dump(const Node* from = nullptr) const;
    // Paints the gui with draw records on (what each primitive drew, for colour checks).
    const DrawList& draw();
    // Renders the gui through the off-screen GL backend; empty pixels (and error set) when no
    // GL context can be made.
    RgbaPixels screenshot(std::string* error = nullptr);

private:
    void each_visible(const std::function<void(Control&)>& fn) const;
    void prepare();
    bool hits(Control& target, Vec2 at) const;
    void send(const InputEvent& e);

    FakeClock m_clock;
    std::unique_ptr<SceneTree> m_tree;
    std::unique_ptr<GuiRoot> m_gui;
    DrawList m_list;
    Vec2 m_pointer;
    int m_frame_ms = 16;
};

}  // namespace vaq::engine
