/*
 * Plays a user against a scene tree and gui that run on a fake clock. Lookups walk the visible
 * controls and compare normalised text. Pointer actions lay the gui out, work out a point, and
 * send events through the tree's input dispatch. m_pointer carries the mouse position from one
 * action to the next, so motion deltas and release() depend on what was done before. Drawing and
 * screenshots share one draw list.
 */
#include "engine/testing/driver.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "engine/gui/button.h"
#include "engine/gui/label.h"
#include "engine/gui/line_edit.h"
#include "engine/gui/option_button.h"
#include "engine/gui/text_edit.h"
#include "engine/render/offscreen_gl.h"
#include "engine/render/painter.h"

namespace vaq::engine {

// The tree is built on the clock and the gui on the tree, so the member order in the class
// matters. The first frame runs after the window size is set, without moving the clock.
Driver::Driver(Vec2 window_size)
    : m_tree(std::make_unique<SceneTree>(m_clock)), m_gui(std::make_unique<GuiRoot>(*m_tree)) {
    m_tree->set_window_size(window_size);
    m_tree->frame();
}

Driver::~Driver() {
    // The gui holds on to the tree it was built with, so it goes first.
    m_gui.reset();
    m_tree.reset();
}

// --- Time and window ---

void Driver::frame(int count) {
    for (int i = 0; i < count; ++i) {
        m_clock.advance_ms(m_frame_ms);
        m_tree->frame();
    }
}

void Driver::advance(double seconds) {
    // The target is rounded to whole milliseconds and the last step is cut short to land on it.
    // With 16 ms frames, advance(0.49) runs 30 full frames and one of 10 ms. The frame time must
    // be above zero for the loop to end.
    const std::int64_t target = m_clock.monotonic_ms() + static_cast<std::int64_t>(std::llround(seconds * 1000.0));
    while (m_clock.monotonic_ms() < target) {
        m_clock.advance_ms(std::min<std::int64_t>(m_frame_ms, target - m_clock.monotonic_ms()));
        m_tree->frame();
    }
}

void Driver::set_window_size(Vec2 size) {
    m_tree->set_window_size(size);
    // Laying out here makes rects fit the new size without running a frame.
    m_gui->layout();
}

void Driver::prepare() { m_gui->layout(); }

// --- Lookups ---

std::string Driver::normalize(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        // The comparison is on UTF-8 bytes. Near the end of the text compare() sees a shorter
        // piece, which simply does not match.
        if (text.compare(i, 3, "\xE2\x81\xA0") == 0) {  // U+2060 word joiner
            i += 3;
        } else if (text.compare(i, 2, "\xC2\xA0") == 0) {  // U+00A0 no-break space
            out += ' ';
            i += 2;
        } else {
            out += text[i++];
        }
    }
    return out;
}

std::string Driver::text_of(const Control& c) {
    if (auto* l = dynamic_cast<const Label*>(&c)) return normalize(l->text());
    if (auto* b = dynamic_cast<const Button*>(&c)) return normalize(b->text());
    if (auto* e = dynamic_cast<const LineEdit*>(&c)) return normalize(e->text());
    if (auto* t = dynamic_cast<const TextEdit*>(&c)) return normalize(t->text());
    return {};
}

void Driver::each_visible(const std::function<void(Control&)>& fn) const {
    m_tree->root().walk([&](Node& n) {
        if (!n.visible() || n.is_queued_for_deletion()) return false;
        if (auto* c = dynamic_cast<Control*>(&n)) fn(*c);
        return true;
    });
}

Control* Driver::by_name(std::string_view name) const {
    Control* found = nullptr;
    each_visible([&](Control& c) {
        // The walk goes on after a match, so the check on found keeps the first control in walk
        // order.
        if (!found && c.name() == name) found = &c;
    });
    return found;
}

Control* Driver::by_path(std::string_view path) const {
    // This lookup does not go through each_visible, so it can return a hidden control. A node that
    // is not a control gives null.
    return dynamic_cast<Control*>(m_tree->root().get_node(path));
}

Control* Driver::by_text(std::string_view text) const {
    auto all = all_by_text(text);
    return all.empty() ? nullptr : all.front();
}

Control* Driver::by_text_under(const Node& scope, std::string_view text) const {
    // The scope itself counts as a match too, not just the nodes below it.
    for (Control* c : all_by_text(text))
        if (scope.is_ancestor_of(*c) || c == &scope) return c;
    return nullptr;
}

std::vector<Control*> Driver::all_by_text(std::string_view text) const {
    const std::string wanted = normalize(text);
    std::vector<Control*> out;
    each_visible([&](Control& c) {
        if (text_of(c) == wanted) out.push_back(&c);
    });
    return out;
}

std::vector<Control*> Driver::all_containing(std::string_view fragment) const {
    const std::string wanted = normalize(fragment);
    std::vector<Control*> out;
    each_visible([&](Control& c) {
        const std::string t = text_of(c);
        // Controls without text are left out, otherwise an empty fragment would match them.
        if (!t.empty() && t.find(wanted) != std::string::npos) out.push_back(&c);
    });
    return out;
}

std::vector<Control*> Driver::all_by_type(std::string_view type_name) const {
    std::vector<Control*> out;
    each_visible([&](Control& c) {
        if (c.type_name() == type_name) out.push_back(&c);
    });
    return out;
}

// --- Actions ---

namespace {

MouseButtonEvent left_button(Vec2 at, bool pressed) {
    MouseButtonEvent e;
    e.position = at;
    e.pressed = pressed;
    return e;
}

}  // namespace

void Driver::send(const InputEvent& e) { m_tree->dispatch_input(e); }

Vec2 Driver::center_of(const Control& c) const {
    // Half the size is a point in the control's own space; the transform takes it to window space,
    // so moved or scaled controls are still met in the middle.
    return c.global_transform().apply(c.size() * 0.5f);
}

bool Driver::hits(Control& target, Vec2 at) const {
    Control* hit = m_gui->control_at(at);
    if (!hit) return false;
    // A hit on a descendant counts as a hit on the target, for example a label placed inside a
    // button.
    if (hit == &target || target.is_ancestor_of(*hit)) return true;
    // A control that lets the pointer through is pressed through the control beneath it.
    return target.mouse_filter() == MouseFilter::Ignore && hit->is_ancestor_of(target);
}

bool Driver::press(Control& control) {
    // A failed press_down has sent no event, so there is nothing to release. On success it has set
    // m_pointer, which is where release() lets go.
    if (!press_down(control)) return false;
    release();
    return true;
}

bool Driver::press_text(std::string_view text) {
    Control* c = by_text(text);
    return c && press(*c);
}

bool Driver::press_down(Control& control) {
    // Layout comes first because the centre and the hit test both read the current rects.
    prepare();
    if (!is_shown(control)) return false;
    const Vec2 at = center_of(control);
    if (!hits(control, at)) return false;
    // The pointer moves to the spot before the button goes down, as with a real mouse, and
    // m_pointer is left there for release().
    hover_at(at);
    send(left_button(at, true));
    return true;
}

bool Driver::tap(Control& control) {
    prepare();
    if (!is_shown(control)) return false;
    const Vec2 at = center_of(control);
    if (!hits(control, at)) return false;
    send(TouchEvent{0, at, true});
    send(TouchEvent{0, at, false});
    // The mouse position follows the tap, so the next motion delta is measured from here.
    m_pointer = at;
    return true;
}

// Lets go wherever the pointer was last put, so after a drag with release_at_end false that is the
// end of the drag.
void Driver::release() { send(left_button(m_pointer, false)); }

void Driver::hover(Control& control) {
    prepare();
    hover_at(center_of(control));
}

void Driver::hover_at(Vec2 at) {
    // The delta needs the old m_pointer, so the event is sent before the position is overwritten.
    send(MouseMotionEvent{at, at - m_pointer, 0});
    m_pointer = at;
}

void Driver::drag(Vec2 from, Vec2 to, bool release_at_end) {
    prepare();
    hover_at(from);
    send(left_button(from, true));
    const float distance = (to - from).length();
    // A 200 pixel drag is sent as 50 moves of 4 pixels. A drag of zero length still sends one
    // move, and steps is never zero in the division below.
    const int steps = std::max(1, static_cast<int>(std::ceil(distance / 4.0f)));
    Vec2 last = from;
    for (int i = 1; i <= steps; ++i) {
        // Each point is computed from the start rather than from the previous point, so rounding
        // errors do not add up along the way.
        const Vec2 p = from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps));
        send(MouseMotionEvent{p, p - last, 1});
        last = p;
    }
    // Must be set before release(), which sends its event at m_pointer.
    m_pointer = to;
    if (release_at_end) release();
}

void Driver::touch_drag(Vec2 from, Vec2 to) {
    prepare();
    send(TouchEvent{0, from, true});
    const float distance = (to - from).length();
    const int steps = std::max(1, static_cast<int>(std::ceil(distance / 4.0f)));
    Vec2 last = from;
    for (int i = 1; i <= steps; ++i) {
        const Vec2 p = from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps));
        send(TouchDragEvent{0, p, p - last});
        last = p;
    }
    send(TouchEvent{0, to, false});
    m_pointer = to;
}

void Driver::pinch(Vec2 center, float factor, float distance) {
    prepare();
    const Vec2 half(distance * 0.5f, 0);
    send(TouchEvent{0, center - half, true});
    send(TouchEvent{1, center + half, true});
    const int steps = 8;
    for (int i = 1; i <= steps; ++i) {
        // This is half the gap between the fingers. With distance 100 and factor 2 it starts at
        // 50, is 56.25 after the first step and reaches 100 after the eighth.
        const float d = distance * (1.0f + (factor - 1.0f) * static_cast<float>(i) / steps) * 0.5f;
        send(TouchDragEvent{0, center - Vec2(d, 0), {}});
        send(TouchDragEvent{1, center + Vec2(d, 0), {}});
    }
    const Vec2 end_half(distance * factor * 0.5f, 0);
    // The second finger lifts first, and m_pointer is left as it was before the pinch.
    send(TouchEvent{1, center + end_half, false});
    send(TouchEvent{0, center - end_half, false});
}

void Driver::wheel(Control& control, float steps) {
    prepare();
    MouseWheelEvent e;
    // There is no check for covering controls here: whatever the tree finds at this point gets the
    // wheel event.
    e.position = center_of(control);
    e.delta = {0, steps};
    send(e);
}

bool Driver::type(Control& field, std::string_view text) {
    // A field that already has focus is not clicked again. If the click is refused, no text is
    // sent.
    if (!field.has_focus() && !press(field)) return false;
    type_text(text);
    return true;
}

void Driver::type_text(std::string_view text) { send(TextInputEvent{std::string(text)}); }

void Driver::compose(std::string_view ime_text) {
    // The length passed along is in bytes, not characters, so one Chinese character counts as
    // three.
    send(ImeCompositionEvent{std::string(ime_text), static_cast<int>(ime_text.size()), 0});
}

bool Driver::submit(Control& field) {
    if (!field.has_focus() && !press(field)) return false;
    key(Key::Enter);
    return true;
}

void Driver::key(Key k, Modifiers modifiers) {
    send(KeyEvent{k, true, false, modifiers});
    send(KeyEvent{k, false, false, modifiers});
}

bool Driver::select(OptionButton& option, int index) {
    if (index < 0 || index >= option.item_count()) return false;
    if (!option.is_popup_open() && !press(option)) return false;
    // Opening the list may have added controls, so they are laid out before item_rect is read.
    prepare();
    PopupMenu* menu = option.popup();
    if (!menu || !menu->is_open()) return false;
    const Vec2 at = menu->item_rect(index).center();
    hover_at(at);
    send(left_button(at, true));
    release();
    // The item is clicked without a hit test, so success is judged by the outcome: the index is
    // selected and the list has closed.
    return option.selected() == index && !option.is_popup_open();
}

bool Driver::select(OptionButton& option, std::string_view item_text) {
    const std::string wanted = normalize(item_text);
    // If several items share the text, the first one is chosen.
    for (int i = 0; i < option.item_count(); ++i)
        if (normalize(option.item_text(i)) == wanted) return select(option, i);
    return false;
}

// --- Reads ---

bool Driver::is_shown(const Control& c) {
    return c.is_inside_tree() && c.is_visible_in_tree() && !c.is_queued_for_deletion();
}

Color Driver::text_color(const Control& c) {
    // A button's colour depends on its current state, so it is asked directly; other controls use
    // their theme colour.
    if (auto* b = dynamic_cast<const Button*>(&c)) return b->current_font_color();
    return c.theme_color("font_color");
}

Color Driver::effective_tint(const Control& c) {
    // self_modulate counts only for the control itself, while modulate is multiplied in for it and
    // each control above it. Parents that are not controls add nothing.
    Color tint = c.self_modulate();
    for (const Node* n = &c; n; n = n->parent())
        if (auto* ctl = dynamic_cast<const Control*>(n)) tint = tint * ctl->modulate();
    return tint;
}

std::string Driver::dump(const Node* from) const {
    std::ostringstream out;
    const Node& start = from ? *from : m_tree->root();
    // A std::function lets the lambda call itself. Unlike the lookups, the dump includes hidden
    // nodes and marks them.
    std::function<void(const Node&, int)> visit = [&](const Node& n, int depth) {
        out << std::string(static_cast<std::size_t>(depth) * 2, ' ') << n.type_name();
        if (!n.name().empty()) out << " \"" << n.name() << "\"";
        if (auto* c = dynamic_cast<const Control*>(&n)) {
            const Rect2 r = c->rect();
            out << " [" << r.position.x << "," << r.position.y << " " << r.size.x << "x" << r.size.y << "]";
            const std::string t = text_of(*c);
            if (!t.empty()) out << " text=\"" << t << "\"";
            if (c->is_disabled()) out << " disabled";
            if (c->has_focus()) out << " focused";
        }
        if (!n.visible()) out << " hidden";
        out << "\n";
        for (const auto& child : n.children()) visit(*child, depth + 1);
    };
    visit(start, 0);
    return out.str();
}

const DrawList& Driver::draw() {
    prepare();
    // The list is reused, so the reference from an earlier draw() shows the new content after this
    // call.
    m_list.clear();
    m_list.set_recording(true);
    Painter painter(m_list, m_tree->window_size());
    m_gui->paint(painter);
    return m_list;
}

RgbaPixels Driver::screenshot(std::string* error) {
    OffscreenGl* gl = OffscreenGl::shared(error);
    if (!gl) return {};
    // Sub-viewports render their children through the gui's renderer while painting.
    Renderer* before = m_gui->renderer();
    // The off-screen renderer is set only while painting. The old one is put back before the
    // recorded list is rendered, so later draws use it again.
    m_gui->set_renderer(&gl->renderer());
    draw();
    m_gui->set_renderer(before);
    return gl->render(m_list, m_tree->window_size(), Color::white());
}

}  // namespace vaq::engine
