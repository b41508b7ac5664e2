#pragma once
// A list of items shown over everything (on the popup layer): hover highlights, a click or Enter
// chooses an enabled item and closes the list, Escape or a press outside closes it.

#include <any>
#include <string>
#include <vector>

#include "engine/gui/control.h"
#include "engine/text/text_layout.h"

namespace vaq::engine {

struct MenuItem {
    std::string text;
    int id = 0;
    bool disabled = false;
    std::any metadata;
};

class PopupMenu : public Control {
public:
    PopupMenu();
    std::string_view type_name() const override { return "PopupMenu"; }

    void set_items(std::vector<MenuItem> items);
    const std::vector<MenuItem>& items() const { return m_items; }
    // Shows the list with its top-left corner at a window point (moved to stay inside the
    // window) and at least min_width (window pixels) wide; highlighted marks the current
    // choice; scale matches the list to a scaled page's drawing.
    void popup_at(Vec2 window_point, float min_width, int highlighted = -1, float scale = 1.0f);
    void close();
    bool is_open() const { return m_open; }
    int hovered_index() const { return m_hover; }
    float item_height() const;
    // Window rectangle of an item, for tests and drivers.
    Rect2 item_rect(int index) const;

    Signal<int> index_pressed;
    Signal<> closed;

protected:
    Vec2 minimum_size() const override;
    void draw(Painter& painter) override;
    void on_gui_input(GuiEvent& event) override;
    void on_hover_changed(bool hovered) override;

private:
    int index_at(Vec2 local) const;
    void choose(int index);
    void move_hover(int step);

    float total_height() const;

    std::vector<MenuItem> m_items;
    float m_max_height = 1e9f;
    int m_hover = -1;
    float m_scroll = 0.0f;
    bool m_open = false;
};

}  // namespace vaq::engine
