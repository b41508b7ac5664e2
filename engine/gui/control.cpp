/*
 * Keeps geometry, minimum sizes, painting and theme values consistent while the control tree
 * changes. A change drops the cached minimum and sets m_layout_dirty on the control and up through
 * its containers; children are placed later, when layout_if_needed walks down the tree, and a
 * child given a new size becomes dirty in its turn. Painting takes the same way down and passes
 * the tint along. Theme lookups go the other way, from a control's own overrides outwards to the
 * default theme. Focus and hover are held by GuiRoot, so outside a tree with a GUI there is
 * neither.
 */
#include "engine/gui/control.h"

#include <algorithm>
#include <cmath>

#include "engine/core/canvas_layer.h"
#include "engine/core/scene_tree.h"
#include "engine/gui/container.h"
#include "engine/gui/gui_root.h"

namespace vaq::engine {

Control::Control() { add_kind(node_kind::CONTROL); }
Control::~Control() = default;

// --- Geometry ---

void Control::set_position(Vec2 p) { m_position = p; }

void Control::set_size(Vec2 s) {
    // No caller can go below the minimum: asking for 10 by 50 with a minimum of 40 by 20 gives 40
    // by 50.
    s = s.max(combined_minimum_size());
    // Without this, every layout pass would mark the control dirty again and emit resized for
    // nothing.
    if (s == m_size) return;
    m_size = s;
    m_layout_dirty = true;
    on_resized();
    resized.emit();
}

// The size is read at the time of the call, so a preset that keeps a width or height needs that
// size set beforehand.
void Control::set_anchors_preset(AnchorPreset preset, float margin) {
    // Edges that share an anchor keep the control's current size between them.
    const float w = m_size.x, h = m_size.y, m = margin;
    switch (preset) {
        case AnchorPreset::TopLeft:
            set_anchors(0, 0, 0, 0);
            set_offsets(m, m, m + w, m + h);
            break;
        case AnchorPreset::FullRect:
            set_anchors(0, 0, 1, 1);
            // The edges hang on opposite sides of the parent, so the offsets act as insets: a
            // margin of 10 in a parent 200 wide spans 10 to 190.
            set_offsets(m, m, -m, -m);
            break;
        case AnchorPreset::Center:
            set_anchors(0.5f, 0.5f, 0.5f, 0.5f);
            // Half the size to each side of the parent's centre; margin plays no part.
            set_offsets(-w * 0.5f, -h * 0.5f, w * 0.5f, h * 0.5f);
            break;
        case AnchorPreset::TopWide:
            set_anchors(0, 0, 1, 0);
            set_offsets(m, m, -m, m + h);
            break;
        case AnchorPreset::BottomWide:
            set_anchors(0, 1, 1, 1);
            set_offsets(m, -m - h, -m, -m);
            break;
        case AnchorPreset::LeftWide:
            set_anchors(0, 0, 0, 1);
            set_offsets(m, m, m + w, -m);
            break;
        case AnchorPreset::RightWide:
            set_anchors(1, 0, 1, 1);
            set_offsets(-m - w, m, -m, -m);
            break;
    }
}

void Control::set_anchors(float left, float top, float right, float bottom) {
    m_anchor[0] = left;
    m_anchor[1] = top;
    m_anchor[2] = right;
    m_anchor[3] = bottom;
    // Switches apply_anchors on for this control; until then a position and size set by hand are
    // left alone.
    m_anchored = true;
    if (Control* p = parent_control()) p->queue_layout();
}

void Control::set_offsets(float left, float top, float right, float bottom) {
    m_offset[0] = left;
    m_offset[1] = top;
    m_offset[2] = right;
    m_offset[3] = bottom;
    m_anchored = true;
    if (Control* p = parent_control()) p->queue_layout();
}

void Control::apply_anchors(Vec2 parent_size) {
    if (!m_anchored) return;
    // An edge is a fraction of the parent plus an offset: anchors of 0.5 with offsets -50 and 50
    // in a parent 400 wide give 150 and 250.
    const float l = m_anchor[0] * parent_size.x + m_offset[0];
    const float t = m_anchor[1] * parent_size.y + m_offset[1];
    const float r = m_anchor[2] * parent_size.x + m_offset[2];
    const float b = m_anchor[3] * parent_size.y + m_offset[3];
    set_position({l, t});
    // Crossed edges count as zero, and set_size then raises the result to the minimum. The
    // position is already fixed, so the extra size extends to the right and downwards.
    set_size({std::max(0.0f, r - l), std::max(0.0f, b - t)});
}

// --- Minimum size ---

void Control::set_custom_minimum_size(Vec2 s) {
    if (s == m_custom_min) return;
    m_custom_min = s;
    update_minimum_size();
}

Vec2 Control::combined_minimum_size() const {
    // The value stays until invalidate_minimum drops it, so whatever a minimum_size override
    // depends on must lead to that call when it changes.
    if (!m_cached_min) m_cached_min = minimum_size().max(m_custom_min);
    return *m_cached_min;
}

void Control::update_minimum_size() {
    invalidate_minimum();
    const Vec2 min = combined_minimum_size();
    // Passing the present size is enough, since set_size raises it to the minimum. A control
    // larger than its new minimum is not shrunk here.
    if (m_size.x < min.x || m_size.y < min.y) set_size(m_size);
    minimum_size_changed.emit();
}

void Control::invalidate_minimum() {
    m_cached_min.reset();
    m_layout_dirty = true;
    // Containers derive their minimum from their children.
    for (Control* p = parent_control(); p; p = p->parent_control()) {
        p->m_layout_dirty = true;
        // The first parent that is no container is marked dirty, so it places its children again,
        // but it keeps its cached minimum and the climb ends there.
        if (!p->is_kind(node_kind::CONTAINER)) break;
        p->m_cached_min.reset();
    }
}

void Control::set_size_flags_horizontal(int f) {
    m_flags_h = f;
    // Flags change how the parent places the control, not the control's minimum, so no cached
    // minimum has to go. The same holds for the stretch ratio.
    if (Control* p = parent_control()) p->queue_layout();
}
void Control::set_size_flags_vertical(int f) {
    m_flags_v = f;
    if (Control* p = parent_control()) p->queue_layout();
}
void Control::set_stretch_ratio(float r) {
    m_stretch_ratio = r;
    if (Control* p = parent_control()) p->queue_layout();
}

// --- Transform ---

Transform2D Control::transform() const {
    Transform2D t = Transform2D::translation(m_position);
    if (m_scale == Vec2(1, 1) && m_rotation == 0.0f) return t;
    // Applied from right to left: the pivot goes to the origin, the control is scaled, then
    // rotated, then moved back and to its position. The pivot therefore stays fixed under scaling
    // and rotation.
    return t * Transform2D::translation(m_pivot) * Transform2D::rotation(m_rotation) *
           Transform2D::scaling(m_scale) * Transform2D::translation(-m_pivot);
}

Transform2D Control::global_transform() const {
    Transform2D t = transform();
    for (const Node* n = parent(); n; n = n->parent()) {
        if (auto* c = as_control(n)) {
            // Parents multiply from the left, because their transform applies after the child's.
            t = c->transform() * t;
        } else if (auto* layer = as_canvas_layer(n)) {
            t = Transform2D::translation(layer->offset()) * t;
            // A layer has its own space: controls above it in the tree don't move what lies on it.
            break;
        }
    }
    return t;
}

bool Control::is_visible_on_screen() const {
    if (!is_inside_tree() || !is_visible_in_tree()) return false;
    Rect2 shown = global_rect();
    const Vec2 window = tree()->window_size();
    shown = shown.intersection(Rect2({0, 0}, window));
    // Each clipping ancestor can only make the rectangle smaller, so the loop may stop as soon as
    // no area is left.
    for (const Control* c = parent_control(); c && shown.has_area(); c = c->parent_control())
        if (c->clip_contents()) shown = shown.intersection(c->global_rect());
    return shown.has_area();
}

Control* Control::parent_control() const {
    for (Node* n = parent(); n; n = n->parent()) {
        if (auto* c = as_control(n)) return c;
        // A layer cuts the chain, so layout requests and minimum changes don't pass from its
        // controls to those above it. Plain nodes are looked through.
        if (as_canvas_layer(n)) return nullptr;
    }
    return nullptr;
}

bool Control::placed_by_container() const {
    return parent() && parent()->is_kind(node_kind::CONTAINER);
}

// --- Layout ---

namespace {

// Control children, looking through plain nodes that only group them (not through layers).
template <typename Fn>
void each_control_child(const Node& node, Fn&& fn) {
    for (const auto& child : node.children()) {
        if (Control* c = as_control(child.get())) {
            fn(*c);
        } else if (child->visible() && !as_canvas_layer(child.get())) {
            // A hidden plain node takes its whole branch out. Hidden controls are still passed to
            // fn; layout_if_needed and paint test visibility themselves.
            each_control_child(*child, fn);
        }
    }
}

}  // namespace


void Control::layout_children() {
    for (const auto& child : children()) {
        // Reaches direct children only, and apply_anchors leaves those without anchors where they
        // are.
        if (auto* c = as_control(child.get())) c->apply_anchors(m_size);
    }
}

void Control::layout_if_needed() {
    if (m_layout_dirty) {
        // Cleared before the work, so a change made during layout sets it again and the next pass
        // picks it up.
        m_layout_dirty = false;
        set_size(m_size);  // grows to a minimum that rose meanwhile
        layout_children();
    }
    // Runs even if this control was clean, because a dirty mark doesn't climb past the first
    // parent that is no container. It comes after the control's own layout, which may have resized
    // the children.
    each_control_child(*this, [](Control& c) {
        if (c.visible()) c.layout_if_needed();
    });
}

void Control::on_child_added(Node& child) {
    if (as_control(&child)) invalidate_minimum();
}

void Control::on_child_removed(Node& child) {
    if (as_control(&child)) invalidate_minimum();
}

void Control::on_visibility_changed() {
    if (Control* p = parent_control()) {
        p->m_layout_dirty = true;
        // A container leaves hidden children out of its minimum, so its cached value and those of
        // the containers around it must go as well. Other parents only place their children again.
        if (p->is_kind(node_kind::CONTAINER)) p->invalidate_minimum();
    }
    if (!is_visible_in_tree()) {
        if (has_focus()) release_focus();
    }
}

void Control::on_exit_tree() {
    if (GuiRoot* g = gui()) g->forget(*this);
}

// --- Drawing ---

void Control::paint(Painter& painter, Color inherited_tint) {
    if (!visible()) return;
    Painter::Scope scope(painter);
    painter.transform(transform());
    const Color tint = inherited_tint * m_modulate;
    // m_self_modulate tints this control alone; the children get tint, which lacks it.
    m_draw_tint = tint * m_self_modulate;
    const Rect2 local({0, 0}, m_size);
    // Skipping the branch is right only with clipping on; otherwise children may lie outside this
    // rectangle and still show.
    if (m_clip && painter.is_clipped_out(local)) return;
    draw(painter);
    if (on_draw) on_draw(*this, painter);
    // Set after draw and on_draw, which may therefore paint beyond the rectangle, while the
    // children and draw_over are held inside it.
    if (m_clip) painter.clip(local);
    paint_children(painter, tint);
    draw_over(painter);
}

void Control::paint_children(Painter& painter, Color tint) {
    bool layered = false;
    // The list and the sort are needed only when some child has a z index other than 0; otherwise
    // tree order is already the painting order.
    each_control_child(*this, [&](Control& c) { layered = layered || c.m_z_index != 0; });
    if (!layered) {
        each_control_child(*this, [&](Control& c) { c.paint(painter, tint); });
        return;
    }
    // Children in z order, ties in tree order.
    std::vector<Control*> order;
    each_control_child(*this, [&](Control& c) { order.push_back(&c); });
    // Higher values are painted later and so lie on top. The sort must be stable, or children with
    // equal values could swap places.
    std::stable_sort(order.begin(), order.end(),
                     [](const Control* a, const Control* b) { return a->m_z_index < b->m_z_index; });
    for (Control* c : order) c->paint(painter, tint);
}

// --- Pointer and focus ---

GuiRoot* Control::gui() const { return tree() ? tree()->gui() : nullptr; }

bool Control::can_take_focus() const {
    return m_focus_mode != FocusMode::None && !is_disabled() && is_visible_in_tree() &&
           is_inside_tree();
}

bool Control::has_focus() const {
    GuiRoot* g = gui();
    return g && g->focus_owner() == this;
}

void Control::grab_focus() {
    if (GuiRoot* g = gui()) g->set_focus(this);
}

void Control::release_focus() {
    // The owner test keeps a control without focus from taking it away from another.
    if (GuiRoot* g = gui(); g && g->focus_owner() == this) g->set_focus(nullptr);
}

bool Control::is_hovered() const {
    GuiRoot* g = gui();
    return g && g->hovered() == this;
}

void Control::deliver_input(GuiEvent& event) {
    on_gui_input(event);
    // The control's own handler goes first; listeners hear of the event only if it was not
    // accepted there.
    if (!event.accepted) gui_input.emit(event);
}

void Control::notify_hover(bool hovered) {
    // The control's own hook runs before the signal, so listeners find it already updated. Focus
    // changes keep the same order.
    on_hover_changed(hovered);
    if (hovered) mouse_entered.emit();
    else mouse_exited.emit();
}

void Control::notify_focus(bool focused) {
    on_focus_changed(focused);
    if (focused) focus_entered.emit();
    else focus_exited.emit();
}

// --- Theme ---

std::string_view Control::theme_type() const {
    // A type name set on the control replaces its class name in lookups, so it can use the theme
    // entries of another type.
    return m_theme_type.empty() ? type_name() : std::string_view(m_theme_type);
}

template <typename T>
const T* Control::own_override(const std::vector<std::pair<std::string, T>>& list,
                               std::string_view name) const {
    for (const auto& [k, v] : list)
        if (k == name) return &v;
    return nullptr;
}

namespace {

template <typename T>
void set_override(std::vector<std::pair<std::string, T>>& list, const std::string& name, T value) {
    for (auto& [k, v] : list) {
        if (k == name) {
            // Replacing in place keeps each name unique; own_override returns the first match, so
            // a second entry would never be seen.
            v = std::move(value);
            return;
        }
    }
    list.emplace_back(name, std::move(value));
}

// Calls probe on each theme from the control outwards; stops at the first hit.
template <typename Probe>
auto cascade(const Control& c, Probe probe) -> decltype(probe(*Theme::default_theme())) {
    // The nearest theme with a hit wins: first the control's, then its ancestors', then the GUI
    // root's, and last the default theme. A result that tests false, such as a null pointer or an
    // empty optional, sends the search on. The walk follows parent() and doesn't stop at canvas
    // layers.
    for (const Node* n = &c; n; n = n->parent()) {
        if (auto* ctl = as_control(n); ctl && ctl->theme())
            if (auto v = probe(*ctl->theme())) return v;
    }
    if (GuiRoot* g = c.gui(); g && g->theme())
        if (auto v = probe(*g->theme())) return v;
    return probe(*Theme::default_theme());
}

}  // namespace

void Control::set_theme(ThemeRef theme) {
    m_theme = std::move(theme);
    propagate_theme_changed();
}

void Control::propagate_theme_changed() {
    walk([](Node& n) {
        if (Control* c = as_control(&n)) {
            // Two caches depend on the theme: what a subclass derived from it, such as Button's
            // shaped text, and the minimum size.
            c->on_theme_changed();
            c->invalidate_minimum();
        }
        return true;
    });
}

void Control::add_theme_color_override(const std::string& name, Color c) {
    // A colour has no effect on size, so unlike the other overrides it needs no new measuring.
    set_override(m_color_overrides, name, c);
}
void Control::add_theme_stylebox_override(const std::string& name, StyleBoxRef box) {
    set_override(m_stylebox_overrides, name, std::move(box));
    update_minimum_size();
}
void Control::add_theme_font_override(const std::string& name, Font font) {
    set_override(m_font_overrides, name, std::move(font));
    // Must come before update_minimum_size, which measures at once: Button drops its shaped text
    // in this hook and would otherwise measure the old font.
    on_theme_changed();
    update_minimum_size();
}
void Control::add_theme_font_size_override(const std::string& name, float size) {
    set_override(m_font_size_overrides, name, size);
    on_theme_changed();
    update_minimum_size();
}
void Control::add_theme_constant_override(const std::string& name, float value) {
    set_override(m_constant_overrides, name, value);
    update_minimum_size();
}
void Control::remove_theme_overrides() {
    m_color_overrides.clear();
    m_stylebox_overrides.clear();
    m_font_overrides.clear();
    m_font_size_overrides.clear();
    m_constant_overrides.clear();
    // The same order as for a single font override: dependent caches go first, then the control is
    // measured.
    on_theme_changed();
    update_minimum_size();
}

bool Control::has_theme_stylebox_override(const std::string& name) const {
    return own_override(m_stylebox_overrides, name) != nullptr;
}

Color Control::theme_color(std::string_view name) const {
    if (const Color* c = own_override(m_color_overrides, name)) return *c;
    const std::string_view type = theme_type();
    auto v = cascade(*this, [&](const Theme& t) { return t.color(type, name); });
    return v ? *v : Color::black();
}

StyleBoxRef Control::theme_stylebox(std::string_view name) const {
    // An override that holds null counts as well: it hides the theme's box and gives the caller
    // none.
    if (const StyleBoxRef* b = own_override(m_stylebox_overrides, name)) return *b;
    const std::string_view type = theme_type();
    return cascade(*this, [&](const Theme& t) { return t.stylebox(type, name); });
}

Font Control::theme_font(std::string_view name) const {
    if (const Font* f = own_override(m_font_overrides, name)) return *f;
    const std::string_view type = theme_type();
    const Font* f = cascade(*this, [&](const Theme& t) {
        const Font* found = t.font(type, name);
        // Each theme is asked for its default before the search moves outwards, so the default
        // font of a near theme beats an exact entry in a farther one.
        return found ? found : t.default_font();
    });
    return f ? *f : Font::default_font();
}

float Control::theme_font_size(std::string_view name) const {
    if (const float* s = own_override(m_font_size_overrides, name)) return *s;
    const std::string_view type = theme_type();
    auto v = cascade(*this, [&](const Theme& t) {
        auto s = t.font_size(type, name);
        // Works as for fonts: a near theme with only a default of 14 wins over an outer one that
        // has 20 for this type.
        return s ? s : t.default_font_size();
    });
    return v ? *v : 16.0f;
}

float Control::theme_constant(std::string_view name) const {
    if (const float* v = own_override(m_constant_overrides, name)) return *v;
    const std::string_view type = theme_type();
    auto v = cascade(*this, [&](const Theme& t) { return t.constant(type, name); });
    // An unknown constant counts as zero, so a box container without a "separation" entry puts its
    // children edge to edge.
    return v ? *v : 0.0f;
}

}  // namespace vaq::engine
