/*
 * Lays out equal-height rows under one scroll offset and uses that layout for both drawing and
 * hit-testing. popup_at measures, places and shows the list, then registers it with the GuiRoot
 * along with a callback that marks it closed. Pointer and key input move m_hover, and a choice
 * goes through choose, which closes the list first and emits index_pressed last. That signal
 * carries the row's position in m_items, not the item's id.
 */
#include "engine/gui/popup_menu.h"

#include <algorithm>
#include <cmath>

#include "engine/gui/gui_root.h"
#include "engine/text/text_painter.h"
#include "engine/text/text_shaper.h"

namespace vaq::engine {

PopupMenu::PopupMenu() {
    set_visible(false);
    set_clip_contents(true);
    set_focus_mode(FocusMode::None);
}

void PopupMenu::set_items(std::vector<MenuItem> items) {
    m_items = std::move(items);
    update_minimum_size();
}

float PopupMenu::item_height() const {
    return std::ceil(TextShaper::line_height(theme_font(), theme_font_size()) + 12.0f);
}

Vec2 PopupMenu::minimum_size() const {
    float w = 0.0f;
    TextOptions o;
    o.size = theme_font_size();
    for (const MenuItem& item : m_items) w = std::max(w, TextShaper::shared().measure(item.text, theme_font(), o).size.x);
    const StyleBoxRef box = theme_stylebox("panel");
    const Vec2 margins = box ? box->minimum_size() : Vec2();
    // The height is capped by m_max_height, so a long list gets a shorter box and the wheel
    // reaches the rest; the width has no cap here.
    return {std::ceil(w) + 24.0f + margins.x, std::min(total_height(), m_max_height)};
}

float PopupMenu::total_height() const {
    const StyleBoxRef box = theme_stylebox("panel");
    const float margins = box ? box->minimum_size().y : 0.0f;
    return item_height() * static_cast<float>(m_items.size()) + margins;
}

void PopupMenu::popup_at(Vec2 window_point, float min_width, int highlighted, float scale) {
    GuiRoot* g = gui();
    if (!g) return;
    scale = scale > 0.0f ? scale : 1.0f;
    const Vec2 window = g->tree().window_size();
    // The cap is in the menu's own units, before scaling, and must be set before measuring: a 600
    // pixel window at scale 2 allows 300 units, drawn as 600.
    m_max_height = window.y / scale;
    update_minimum_size();
    Vec2 s = combined_minimum_size();
    s.x = std::max(s.x, min_width / scale);
    const Vec2 shown = s * scale;
    Vec2 p = window_point;
    if (p.y + shown.y > window.y) p.y = std::max(0.0f, window.y - shown.y);
    if (p.x + shown.x > window.x) p.x = std::max(0.0f, window.x - shown.x);
    set_scale({scale, scale});
    set_position(p);
    set_size(s);
    m_scroll = 0.0f;
    m_hover = highlighted;
    m_open = true;
    show();
    Weak<PopupMenu> self(this);
    g->open_popup(*this, [self] {
        if (PopupMenu* m = self.get()) {
            m->m_open = false;
            m->hide();
            m->closed.emit();
        }
    });
}

void PopupMenu::close() {
    if (!m_open) return;
    if (GuiRoot* g = gui()) g->close_popup(*this);
    // The callback given to open_popup may already have cleared m_open. Checking again keeps
    // closed from being emitted twice, and still closes a menu that has no GuiRoot.
    if (m_open) {
        m_open = false;
        hide();
        closed.emit();
    }
}

Rect2 PopupMenu::item_rect(int index) const {
    const StyleBoxRef box = theme_stylebox("panel");
    const float top = box ? box->content_margin.top : 0.0f;
    const float left = box ? box->content_margin.left : 0.0f;
    const float right = box ? box->content_margin.right : 0.0f;
    const Rect2 local(left, top + item_height() * static_cast<float>(index) - m_scroll,
                      size().x - left - right, item_height());
    return global_transform().apply(local);
}

int PopupMenu::index_at(Vec2 local) const {
    const StyleBoxRef box = theme_stylebox("panel");
    const float top = box ? box->content_margin.top : 0.0f;
    const float y = local.y - top + m_scroll;
    // Tested before the cast, which rounds toward zero and would turn a point just above the first
    // row into index 0.
    if (y < 0 || local.x < 0 || local.x >= size().x) return -1;
    const int index = static_cast<int>(y / item_height());
    return index < static_cast<int>(m_items.size()) ? index : -1;
}

void PopupMenu::choose(int index) {
    if (index < 0 || index >= static_cast<int>(m_items.size()) || m_items[index].disabled) return;
    Weak<PopupMenu> self(this);
    // A closed handler may destroy the menu, so the weak handle is checked before index_pressed is
    // emitted.
    close();
    if (self) index_pressed.emit(index);
}

void PopupMenu::move_hover(int step) {
    const int n = static_cast<int>(m_items.size());
    for (int tries = 0, i = m_hover; tries < n; ++tries) {
        // Wraps at both ends and passes over disabled rows; adding n lets a step up from row 0
        // wrap: with 4 rows, (0 - 1 + 4) % 4 = 3. If every row is disabled, m_hover stays as it
        // was.
        i = (i + step + n) % n;
        if (!m_items[i].disabled) {
            m_hover = i;
            return;
        }
    }
}

void PopupMenu::on_hover_changed(bool hovered) {
    if (!hovered) m_hover = -1;
}

void PopupMenu::on_gui_input(GuiEvent& ge) {
    ge.accepted = true;
    if (auto* m = std::get_if<MouseMotionEvent>(&ge.event)) {
        m_hover = index_at(m->position);
    } else if (auto* b = std::get_if<MouseButtonEvent>(&ge.event)) {
        // Chooses on release, not on press; a release off the rows gives -1, which choose ignores.
        if (b->button == MouseButton::Left && !b->pressed) choose(index_at(b->position));
    } else if (auto* w = std::get_if<MouseWheelEvent>(&ge.event)) {
        // Ten rows of 30 in a box 200 high without margins can scroll by 100; a list that fits has
        // limit 0.
        const float limit = std::max(0.0f, total_height() - size().y);
        m_scroll = std::clamp(m_scroll - w->delta.y * item_height(), 0.0f, limit);
    } else if (auto* k = std::get_if<KeyEvent>(&ge.event)) {
        if (!k->pressed) return;
        if (k->key == Key::Down) move_hover(1);
        else if (k->key == Key::Up) move_hover(-1);
        else if (k->is_enter() || k->key == Key::Space) choose(m_hover);
        else if (k->key == Key::Escape) close();
    }
}

void PopupMenu::draw(Painter& painter) {
    const Rect2 whole({0, 0}, size());
    if (const StyleBoxRef box = theme_stylebox("panel")) box->draw(painter, whole, draw_tint());
    const Transform2D inv = global_transform().inverse();
    TextOptions o;
    o.size = theme_font_size();
    for (int i = 0; i < static_cast<int>(m_items.size()); ++i) {
        // item_rect answers in window coordinates while drawing needs local ones, hence the
        // inverse.
        const Rect2 r = inv.apply(item_rect(i));
        if (r.end().y < 0 || r.position.y > size().y) continue;
        if (i == m_hover && !m_items[i].disabled)
            if (const StyleBoxRef hover = theme_stylebox("hover")) hover->draw(painter, r, draw_tint());
        const TextLayoutRef text = TextShaper::shared().layout(m_items[i].text, theme_font(), o);
        const Color c = theme_color(m_items[i].disabled ? "font_disabled_color" : "font_color");
        draw_text(painter, *text, {r.position.x + 12.0f, r.position.y + std::floor((r.size.y - text->size.y) * 0.5f)},
                  c * draw_tint());
    }
}

}  // namespace vaq::engine
