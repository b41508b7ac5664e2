/*
 * Drives the gui of one scene tree from its frame phases: Process drops dead popups and times the
 * tooltip, Layout places the controls, Draw paints them. Both placing and painting walk layers()
 * from the lowest up, while hit tests and Tab walk the same list from the top down. A painting is
 * first recorded in a draw list; the renderer gets it only if the policy allows it and the picture
 * differs from the one last presented. Focus, popups, viewports and the tooltip are held as Weak,
 * so each use has to check that the target still exists.
 */
#include "engine/gui/gui_root.h"

#include <algorithm>

#include "engine/gui/label.h"
#include "engine/gui/panel_container.h"
#include "engine/gui/sub_viewport.h"
#include "engine/render/painter.h"

namespace vaq::engine {

namespace {
// Layers sort by number, so popups lie above every layer numbered below 1000 and are hit before
// it; a layer with a higher number would cover them.
constexpr int POPUP_LAYER = 1000;
}  // namespace

GuiRoot::GuiRoot(SceneTree& tree) : m_tree(tree), m_router(*this) {
    m_tree.set_gui(this);
    m_tree.set_input_handler([this](const InputEvent& e) { m_router.handle(e); });
    m_layout_hook = m_tree.add_hook(FramePhase::Layout, [this](double) { layout(); });
    m_draw_hook = m_tree.add_hook(FramePhase::Draw, [this](double) { draw_frame(); });
    m_process_hook = m_tree.add_hook(FramePhase::Process, [this](double) {
        prune_popups();
        update_tooltip();
    });
    // Finds the canvas layers that joined before this object existed; the node_added connection
    // below catches those that come later.
    m_tree.root().walk([this](Node& n) {
        if (CanvasLayer* layer = as_canvas_layer(&n)) m_layer_nodes.emplace_back(layer);
        return true;
    });
    m_tree.node_added.connect([this](Node& n) {
        if (CanvasLayer* layer = as_canvas_layer(&n)) m_layer_nodes.emplace_back(layer);
        if (n.is_kind(node_kind::SUB_VIEWPORT)) m_viewports.emplace_back(as_control(&n));
    });
    m_due_source = m_tree.add_due_source([this] { return next_due(); });
    m_tree.window_resized.connect([this](Vec2) {
        for (const Layer& layer : layers())
            for (const auto& child : layer.node->children())
                if (auto* c = as_control(child.get())) c->queue_layout();
    });
}

GuiRoot::~GuiRoot() {
    m_tree.remove_hook(FramePhase::Layout, m_layout_hook);
    m_tree.remove_hook(FramePhase::Draw, m_draw_hook);
    m_tree.remove_hook(FramePhase::Process, m_process_hook);
    m_tree.remove_due_source(m_due_source);
    m_tree.set_input_handler(nullptr);
    // Cleared only if the tree still points here, so another GuiRoot registered in the meantime
    // keeps its place.
    if (m_tree.gui() == this) m_tree.set_gui(nullptr);
}

void GuiRoot::set_theme(ThemeRef theme) {
    m_theme = std::move(theme);
    for (const auto& child : m_tree.root().children())
        child->walk([](Node& n) {
            if (Control* c = as_control(&n)) {
                c->propagate_theme_changed();
                return false;  // that call covered the subtree
            }
            // Not a control: the walk goes on down until it meets the topmost control of each
            // branch.
            return true;
        });
}

// --- Layers ---

std::vector<GuiRoot::Layer> GuiRoot::layers() const {
    std::vector<Layer> out;
    // The root goes in first, so the stable sort keeps it below other layers numbered 0. With
    // layers 5, -1 and 0 the result is -1, root, 0, 5.
    out.push_back({0, &m_tree.root(), {}});
    // The list is mutable so that this const method can prune it. A layer that left the tree is
    // listed again by node_added when it rejoins.
    std::erase_if(m_layer_nodes, [](const Weak<CanvasLayer>& w) { return !w || !w->is_inside_tree(); });
    for (std::size_t i = 0; i < m_layer_nodes.size(); ++i) {
        CanvasLayer* layer = m_layer_nodes[i].get();
        // A layer that left and joined again is listed twice; keep its first entry.
        bool seen = false;
        for (std::size_t k = 0; k < i && !seen; ++k) seen = m_layer_nodes[k].get() == layer;
        if (!seen && layer->is_visible_in_tree()) out.push_back({layer->layer(), layer, layer->offset()});
    }
    std::stable_sort(out.begin(), out.end(),
                     [](const Layer& a, const Layer& b) { return a.number < b.number; });
    return out;
}

// Made on first use, and made anew if the earlier layer has been destroyed. The reference should
// not be kept across frames for that reason.
CanvasLayer& GuiRoot::popup_layer() {
    if (CanvasLayer* layer = m_popup_layer.get()) return *layer;
    auto& layer = m_tree.root().add<CanvasLayer>(POPUP_LAYER);
    layer.set_name("PopupLayer");
    m_popup_layer = Weak<CanvasLayer>(&layer);
    return layer;
}

// --- Layout ---

void GuiRoot::layout() {
    // Layout works in window units; draw_frame() scales the painting when the renderer's output
    // has another size.
    const Vec2 window = m_tree.window_size();
    // Layout may change minimum sizes (wrapped text gets its width); a second pass settles it.
    for (int pass = 0; pass < 2; ++pass)
        for (const Layer& layer : layers()) layout_node(*layer.node, window);
}

// Descends only through plain nodes and stops at the first control of each branch, which lays out
// its own content. Nested canvas layers are skipped because layers() lists them separately;
// entering them here would lay them out twice. The child count is read again at each step, so the
// index stays in range if layout adds or removes children.
void GuiRoot::layout_node(Node& node, Vec2 area) {
    for (std::size_t i = 0; i < node.child_count(); ++i) {
        Node* child = node.child(i);
        if (!child->visible() || as_canvas_layer(child)) continue;
        if (auto* c = as_control(child)) {
            c->apply_anchors_from_root(area);
            c->layout_if_needed();
        } else {
            // A plain node has no size of its own, so controls below it are anchored to the same
            // full area.
            layout_node(*child, area);
        }
    }
}

// --- Painting ---

void GuiRoot::render_viewports() {
    std::erase_if(m_viewports, [](const Weak<Control>& w) { return !w || !w->is_inside_tree(); });
    // Nested viewports come later in the list (they joined after their parent): render
    // innermost first so a parent's picture shows its children's latest pictures.
    for (auto it = m_viewports.rbegin(); it != m_viewports.rend(); ++it) {
        auto* v = static_cast<SubViewport*>(it->get());
        // A hidden viewport stays listed and is considered again once it is visible.
        if (!v->is_visible_in_tree()) continue;
        // render_if_needed() may do nothing, so the counter tells whether a new picture was made.
        // shows_already() needs that number, since the draw list alone would look the same.
        const int before = v->render_count();
        v->render_if_needed(*m_renderer);
        if (v->render_count() != before) ++m_viewport_renders;
    }
}

void GuiRoot::paint(Painter& painter) {
    // Viewports render before the layers are painted, so that the painting refers to their current
    // pictures.
    if (m_renderer) render_viewports();
    for (const Layer& layer : layers()) {
        Painter::Scope scope(painter);
        // control_at() subtracts this same offset; the two must stay in step or clicks miss what
        // is drawn.
        painter.translate(layer.offset);
        paint_node(*layer.node, painter);
    }
}

void GuiRoot::paint_node(Node& node, Painter& painter) {
    std::vector<Control*> controls;
    for (std::size_t i = 0; i < node.child_count(); ++i) {
        Node* child = node.child(i);
        if (!child->visible() || as_canvas_layer(child)) continue;
        if (auto* c = as_control(child)) {
            controls.push_back(c);
        } else {
            paint_node(*child, painter);
        }
    }
    // Siblings with equal z keep tree order, the later one on top: z values 0, 2, 0 for A, B, C
    // paint as A, C, B. The order counts only among the controls gathered from this one node.
    std::stable_sort(controls.begin(), controls.end(),
                     [](const Control* a, const Control* b) { return a->z_index() < b->z_index(); });
    for (Control* c : controls) c->paint(painter, Color::white());
}

void GuiRoot::set_renderer(Renderer* renderer, Color clear) {
    // A plain pointer that is not owned: the renderer must stay alive until it is replaced. Null
    // stops both window drawing and viewport rendering.
    m_renderer = renderer;
    m_clear = clear;
}

void GuiRoot::draw_frame() {
    if (!m_renderer) return;
    const std::int64_t now = m_tree.clock().monotonic_ms();
    // The last paint time starts at -1, so the first painting is never held back. With an interval
    // of 16, a last painting at 1000 and now 1010, this frame only notes the debt and next_due()
    // reports 1016.
    if (m_policy.min_interval_ms > 0 && m_last_paint_ms >= 0 && now - m_last_paint_ms < m_policy.min_interval_ms) {
        m_paint_owed = true;
        return;
    }
    m_paint_owed = false;
    // Set even if the painting turns out unchanged, so the interval runs between paintings, not
    // between presented frames.
    m_last_paint_ms = now;
    // Must be zeroed before paint(), which counts the viewports rendered during this painting.
    m_viewport_renders = 0;
    m_draw_list.clear();
    const Vec2 size = m_renderer->output_size();
    Painter painter(m_draw_list, size);
    const Vec2 window = m_tree.window_size();
    // A window of 800x600 with an output of 1600x1200 is painted at scale 2. The check for
    // positive sizes avoids a division by zero.
    if (window.x > 0 && window.y > 0 && size != window) painter.scale(size / window);
    paint(painter);
    if (m_policy.skip_unchanged && shows_already(size, m_viewport_renders)) {
        ++m_unchanged;
        return;
    }
    // Cleared only on the way to the renderer, so a frame held back by the interval does not lose
    // a redraw request.
    m_redraw = false;
    m_renderer->render(m_draw_list, {}, size, m_clear);
    m_renderer->present();
    ++m_presented;
    if (!m_policy.skip_unchanged) return;
    // A copy is needed because m_draw_list is cleared and refilled by the next painting.
    m_shown_list = m_draw_list;
    m_shown_size = size;
    // One entry per batch in batch order, 0 for a batch without texture, so shows_already() can
    // compare by index.
    m_shown_versions.clear();
    for (const DrawBatch& batch : m_draw_list.batches())
        m_shown_versions.push_back(batch.texture ? batch.texture->version() : 0);
}

bool GuiRoot::shows_already(const Vec2& size, int viewport_renders) const {
    // A viewport that rendered changed a picture the painting only names.
    if (m_redraw || viewport_renders > 0 || size != m_shown_size || !m_draw_list.same_drawing(m_shown_list))
        return false;
    // The drawings matched above, so batch i belongs to m_shown_versions[i]. A texture updated in
    // place, say from version 3 to 4, leaves the drawing the same but still needs a new frame.
    const auto& batches = m_draw_list.batches();
    for (std::size_t i = 0; i < batches.size(); ++i)
        if ((batches[i].texture ? batches[i].texture->version() : 0) != m_shown_versions[i]) return false;
    return true;
}

std::optional<std::int64_t> GuiRoot::next_due() const {
    // Ends up as the earlier of the two deadlines, or stays empty when nothing is waiting for time
    // to pass.
    std::optional<std::int64_t> due;
    auto at = [&due](std::int64_t ms) {
        if (!due || ms < *due) due = ms;
    };
    if (m_paint_owed) at(m_last_paint_ms + m_policy.min_interval_ms);
    // A tooltip waiting for the pointer to rest long enough.
    const Control* hovered = m_router.hovered();
    // The start time belongs to m_tooltip_for, so it says nothing about a control hovered since
    // then until update_tooltip() restarts it. A rest begun at 2000 with a delay of 0.5 seconds is
    // due at 2500.
    if (!tooltip() && hovered && !hovered->tooltip_text().empty() && !m_router.is_pointer_down() &&
        hovered == m_tooltip_for.get())
        at(m_tooltip_since + static_cast<std::int64_t>(m_tooltip_delay * 1000.0));
    return due;
}

// --- Hit tests ---

Control* GuiRoot::control_at(Vec2 window_point) const {
    const auto all = layers();
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        if (Control* hit = hit_node(*it->node, window_point - it->offset)) return hit;
    }
    return nullptr;
}

// Takes the point in the parent's space and returns the topmost control below it, trying the
// children before the node itself.
Control* GuiRoot::hit_node(Node& node, Vec2 point) const {
    auto* control = as_control(&node);
    Vec2 local = point;
    if (control) {
        local = control->transform().inverse().apply(point);
        // A clipping control hides its whole subtree outside its bounds. Without clipping the
        // search goes on, as children may reach beyond their parent.
        if (control->clip_contents() && !control->has_point(local)) return nullptr;
        // What a viewport renders is a picture: its children are not under the pointer.
        if (control->is_kind(node_kind::SUB_VIEWPORT)) return nullptr;
    }
    // Later siblings (and higher z) are on top, so they are tried first.
    bool layered = false;
    // If no child control has a z index, plain reverse sibling order is enough and the copy and
    // sort below are saved.
    for (const auto& child : node.children())
        if (const Control* c = as_control(child.get()); c && c->z_index() != 0) layered = true;
    if (!layered) {
        for (std::size_t i = node.child_count(); i-- > 0;) {
            Node* child = node.child(i);
            if (!child->visible() || as_canvas_layer(child)) continue;
            if (Control* hit = hit_node(*child, local)) return hit;
        }
    } else {
        std::vector<Node*> kids;
        for (std::size_t i = 0; i < node.child_count(); ++i) {
            Node* child = node.child(i);
            if (child->visible() && !as_canvas_layer(child)) kids.push_back(child);
        }
        // Plain nodes count as z 0. The stable sort read backwards tries the later of two equal
        // siblings first.
        std::stable_sort(kids.begin(), kids.end(), [](Node* a, Node* b) {
            const Control* ca = as_control(a);
            const Control* cb = as_control(b);
            return (ca ? ca->z_index() : 0) < (cb ? cb->z_index() : 0);
        });
        for (auto it = kids.rbegin(); it != kids.rend(); ++it)
            if (Control* hit = hit_node(**it, local)) return hit;
    }
    // Ignore rules out only this control; its children were already tried above.
    if (control && control->mouse_filter() != MouseFilter::Ignore &&
        control->has_point(local))
        return control;
    return nullptr;
}

// --- Focus ---

void GuiRoot::set_focus(Control* control) {
    // A control that cannot take focus leaves the present owner in place; null goes on and clears
    // the focus.
    if (control && !control->can_take_focus()) return;
    Control* old = m_focus.get();
    if (old == control) return;
    // The new owner is stored before anyone is told, so handlers that ask focus_owner() see it.
    // The old control's handler may itself move the focus, hence the check before the new one is
    // notified.
    m_focus = Weak<Control>(control);
    if (old) old->notify_focus(false);
    if (control && m_focus.get() == control) control->notify_focus(true);
    focus_changed.emit(m_focus.get());
}

std::optional<Rect2> GuiRoot::text_input_area() const {
    Control* f = m_focus.get();
    if (!f || !f->wants_text_input() || !f->is_visible_in_tree()) return std::nullopt;
    return f->global_rect();
}

// Lists controls in tree order, parents before children, and descends even below those that do not
// qualify. Only FocusMode::All is taken, so a control may accept focus from a press and still be
// passed over by Tab.
void GuiRoot::collect_focusable(Node& node, std::vector<Control*>& out) const {
    for (std::size_t i = 0; i < node.child_count(); ++i) {
        Node* child = node.child(i);
        if (!child->visible() || as_canvas_layer(child)) continue;
        auto* c = as_control(child);
        if (c && c->focus_mode() == FocusMode::All && c->can_take_focus()) out.push_back(c);
        collect_focusable(*child, out);
    }
}

void GuiRoot::focus_next(bool backwards) {
    const auto all = layers();
    std::vector<Control*> focusable;
    // The search ends at the topmost layer with a candidate, so a popup with focusable controls
    // keeps Tab to itself.
    for (auto it = all.rbegin(); it != all.rend() && focusable.empty(); ++it)
        collect_focusable(*it->node, focusable);
    if (focusable.empty()) return;
    auto at = std::find(focusable.begin(), focusable.end(), m_focus.get());
    std::size_t index = 0;
    if (at != focusable.end()) {
        const std::size_t i = static_cast<std::size_t>(at - focusable.begin());
        const std::size_t n = focusable.size();
        // Adding n first keeps the unsigned index from wrapping below zero: with 3 controls, going
        // back from 0 gives (0 + 3 - 1) % 3 = 2.
        index = backwards ? (i + n - 1) % n : (i + 1) % n;
    } else if (backwards) {
        index = focusable.size() - 1;
    }
    set_focus(focusable[index]);
}

// --- Popups ---

void GuiRoot::open_popup(Control& popup, std::function<void()> on_close) {
    // Reopening an open popup first closes it, running its earlier callback, so it is never listed
    // twice.
    close_popup(popup);
    // Ends a press still held, so its release does not reach the controls that were pressed before
    // the popup opened.
    m_router.cancel_pointer();
    m_popups.push_back({Weak<Control>(&popup), std::move(on_close)});
}

// Removes the entry and runs its callback; hiding the control is left to that callback. A popup
// that is not listed is ignored.
void GuiRoot::close_popup(Control& popup) {
    for (auto it = m_popups.begin(); it != m_popups.end(); ++it) {
        if (it->popup.get() == &popup) {
            // The callback is moved out and the entry erased before the call, because the callback
            // may open or close popups and so change m_popups.
            auto on_close = std::move(it->on_close);
            m_popups.erase(it);
            if (on_close) on_close();
            return;
        }
    }
}

void GuiRoot::close_all_popups() {
    while (Control* p = top_popup()) close_popup(*p);
}

Control* GuiRoot::top_popup() const {
    for (auto it = m_popups.rbegin(); it != m_popups.rend(); ++it)
        if (Control* p = it->popup.get(); p && p->is_visible_in_tree() && !p->is_queued_for_deletion())
            return p;
    return nullptr;
}

void GuiRoot::prune_popups() {
    // Popups that are gone are dropped without running their callbacks.
    std::erase_if(m_popups, [](const OpenPopup& p) {
        return !p.popup || p.popup->is_queued_for_deletion();
    });
}

// --- Tooltips ---

Control* GuiRoot::tooltip() const {
    Control* t = m_tooltip.get();
    return t && t->visible() ? t : nullptr;
}

void GuiRoot::update_tooltip() {
    Control* hovered = m_router.hovered();
    const Vec2 pointer = m_router.pointer_position();
    const std::int64_t now = m_tree.clock().monotonic_ms();
    Control* shown = tooltip();
    // Measured from where the rest began, not from the last frame, so slow drift adds up: two
    // steps of 2 the same way make 4 and restart the wait. Once the tooltip shows, movement within
    // the control no longer matters.
    const bool moved = (pointer - m_tooltip_pointer).length() > 3.0f;
    if (hovered != m_tooltip_for.get() || m_router.is_pointer_down() || (moved && !shown)) {
        m_tooltip_for = Weak<Control>(hovered);
        m_tooltip_pointer = pointer;
        // Runs on each frame while the pointer is down, so the wait starts only after the release.
        m_tooltip_since = now;
        if (shown) shown->hide();
        return;
    }
    if (shown || !hovered || hovered->tooltip_text().empty()) return;
    if (static_cast<double>(now - m_tooltip_since) < m_tooltip_delay * 1000.0) return;
    auto* panel = dynamic_cast<PanelContainer*>(m_tooltip.get());
    // The panel is built once and then only hidden and shown; it is built again if it was
    // destroyed.
    if (!panel) {
        panel = &popup_layer().add<PanelContainer>();
        panel->set_name("Tooltip");
        panel->set_theme_type_variation("Tooltip");
        // Otherwise the panel could become the hovered control itself and so dismiss the tooltip.
        panel->set_mouse_filter(MouseFilter::Ignore);
        auto& label = panel->add<Label>();
        label.set_theme_type_variation("Tooltip");
        m_tooltip = Weak<Control>(panel);
    }
    auto* label = dynamic_cast<Label*>(panel->child(0));
    label->set_text(hovered->tooltip_text());
    panel->show();
    panel->set_size({0, 0});
    const Vec2 size = panel->combined_minimum_size();
    const Vec2 window = m_tree.window_size();
    Vec2 at = pointer + Vec2(12, 18);
    // Keeps the panel inside the window: at pointer x 780, width 100 and window 800, 792 becomes
    // 700. A panel wider than the window ends at 0, so its left edge stays visible.
    at.x = std::max(0.0f, std::min(at.x, window.x - size.x));
    at.y = std::max(0.0f, std::min(at.y, window.y - size.y));
    panel->set_position(at);
    panel->queue_layout();
}

CursorShape GuiRoot::cursor_shape() const {
    Control* c = m_router.hovered();
    return c ? c->cursor_shape() : CursorShape::Arrow;
}

void GuiRoot::forget(Control& control) {
    if (m_focus.get() == &control) {
        // Focus is cleared first, so the control and the listeners already find no owner when they
        // are told.
        m_focus.reset();
        control.notify_focus(false);
        focus_changed.emit(nullptr);
    }
}

}  // namespace vaq::engine
