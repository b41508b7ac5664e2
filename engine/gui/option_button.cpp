/*
 * Holds a list of items and a selected index, -1 for none, and offers them in a PopupMenu created
 * on first use. A press opens the menu through show_popup(); its index_pressed signal comes back
 * to choose(), which selects and emits. The menu lives on the GuiRoot's popup layer, not under the
 * button, so it is held weakly and freed when the button goes.
 */
#include "engine/gui/option_button.h"

#include <cmath>

#include "engine/gui/gui_root.h"

namespace vaq::engine {

OptionButton::OptionButton() {
    set_action_mode(ActionMode::Press);
    set_text_alignment(TextAlign::Left);
    pressed.connect([this] { show_popup(); });
}

OptionButton::~OptionButton() {
    if (PopupMenu* p = m_popup.get(); p && p->parent()) p->queue_free();
}

void OptionButton::on_exit_tree() {
    Button::on_exit_tree();
    if (PopupMenu* p = m_popup.get()) {
        p->close();
        p->queue_free();
    }
    // Forgetting the menu makes the next show_popup() build a new one, on the popup layer of
    // whichever GuiRoot the button is then in.
    m_popup.reset();
}

void OptionButton::add_item(std::string text, int id) {
    MenuItem item;
    item.text = std::move(text);
    // A negative id becomes the item's index, so a third item gets 2.
    item.id = id >= 0 ? id : static_cast<int>(m_items.size());
    m_items.push_back(std::move(item));
    // A drop-down shows its first item until something else is chosen.
    if (m_selected < 0) select(0);
}

void OptionButton::clear() {
    m_items.clear();
    m_selected = -1;
    refresh_text();
}

void OptionButton::set_item_disabled(int index, bool disabled) { m_items.at(index).disabled = disabled; }

void OptionButton::set_item_metadata(int index, std::any data) { m_items.at(index).metadata = std::move(data); }

int OptionButton::index_of_id(int id) const {
    for (int i = 0; i < item_count(); ++i)
        if (m_items[i].id == id) return i;
    return -1;
}

// Changes the selection without emitting; -1 clears it and other indices out of range are ignored.
void OptionButton::select(int index) {
    if (index < -1 || index >= item_count()) return;
    m_selected = index;
    refresh_text();
}

// The path for user choices: it refuses disabled items and emits after the text is updated, also
// when the same item is chosen again.
bool OptionButton::choose(int index) {
    if (index < 0 || index >= item_count() || m_items[index].disabled || disabled()) return false;
    select(index);
    item_selected.emit(index);
    return true;
}

void OptionButton::refresh_text() { set_text(m_selected >= 0 ? m_items[m_selected].text : std::string()); }

void OptionButton::show_popup() {
    GuiRoot* g = gui();
    if (!g || m_items.empty() || disabled()) return;
    PopupMenu* menu = m_popup.get();
    if (!menu) {
        menu = &g->popup_layer().add<PopupMenu>();
        menu->set_name("OptionPopup");
        // The list lives on the popup layer; it takes the theme the button sees.
        for (const Node* n = this; n; n = n->parent())
            if (auto* c = as_control(n); c && c->theme()) {
                menu->set_theme(c->theme());
                break;
            }
        // The menu is freed through a queue and can outlast the button, so the handler checks that
        // the button still exists.
        Weak<OptionButton> self(this);
        menu->index_pressed.connect([self](int index) {
            if (OptionButton* o = self.get()) o->choose(index);
        });
        m_popup = Weak<PopupMenu>(menu);
    }
    // Font size and items are passed at each opening, so a reused menu shows later changes.
    menu->add_theme_font_size_override("font_size", theme_font_size());
    menu->set_items(m_items);
    const Rect2 r = global_rect();
    // A page drawn at a scale gets its list at the same scale.
    const Transform2D t = global_transform();
    // The length of the transformed axis gives the scale whatever the rotation: both (2, 0) and
    // (0, 2) give 2.
    const float scale = Vec2(t.a, t.b).length();
    menu->popup_at({r.position.x, r.end().y}, r.size.x, m_selected, scale);
}

void OptionButton::draw(Painter& painter) {
    Button::draw(painter);
    // A small chevron at the right edge.
    const float cx = size().x - 14.0f, cy = std::floor(size().y * 0.5f);
    StrokeStyle stroke;
    stroke.color = current_font_color() * draw_tint();
    stroke.width = 1.5f;
    const Vec2 pts[3] = {{cx - 5, cy - 2}, {cx, cy + 3}, {cx + 5, cy - 2}};
    painter.draw_polyline(pts, stroke);
}

}  // namespace vaq::engine
