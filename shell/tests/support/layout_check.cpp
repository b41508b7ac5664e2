/*
 * Walks the tree under a scope, collects the visible controls that a player reads or presses, and
 * turns each layout problem into one line of text. Collected controls are first tested one by one,
 * against the window, their own box and the frame around them, and then pair by pair for overlap.
 * An empty list of faults means the layout holds, and the two assertion wrappers build their
 * messages from that list. The page-level wrapper reopens the page at each window shape and
 * gathers the faults of all shapes into a single result. Nothing is stepped during one check, so
 * the control pointers it collects are used only while the tree stands still.
 */
#include "shell/tests/support/layout_check.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <sstream>

#include "engine/core/scene_tree.h"
#include "engine/gui/base_button.h"
#include "engine/gui/button.h"
#include "engine/gui/label.h"
#include "engine/gui/line_edit.h"
#include "engine/gui/panel_container.h"
#include "engine/gui/sub_viewport.h"
#include "engine/gui/text_edit.h"
#include "engine/gui/texture_rect.h"
#include "engine/testing/driver.h"
#include "shell/main.h"
#include "shell/tests/support/shell_rig.h"

namespace vaq::shell::testing {

using namespace vaq::engine;

namespace {

// Rounding of positions and glyph edges: less than this in window pixels is no fault.
constexpr float SLACK = 1.5f;

struct shown_control {
  const Control* control;
  Rect2 drawn;  // window pixels, cut by the window and every clipping ancestor
};

std::string label_of(const Control& c) {
  std::ostringstream out;
  out << c.type_name();
  if (!c.name().empty()) out << " " << c.name();
  const std::string text = Driver::text_of(c);
  if (!text.empty()) out << " \"" << text << "\"";
  return out.str();
}

// Rounded to whole pixels for reading only, while the checks use the exact values. A rectangle at
// 10.4, 20.6 sized 99.6 by 30 prints as [10,21 100×30].
std::string rect_text(const Rect2& r) {
  std::ostringstream out;
  out << "[" << std::lround(r.position.x) << "," << std::lround(r.position.y) << " " << std::lround(r.size.x) << "×"
      << std::lround(r.size.y) << "]";
  return out.str();
}

// The name and the text are both tried, so a named control can also be matched by what it shows.
// "Row*" fits "Row" and "Row12", and a lone "*" fits any control with a name or a text. An empty
// value fits nothing, so a control with neither is never matched.
bool matches(const std::string& pattern, const Control& c) {
  const std::string text = Driver::text_of(c);
  auto fits = [&](const std::string& value) {
    if (value.empty()) return false;
    if (!pattern.empty() && pattern.back() == '*') return value.starts_with(pattern.substr(0, pattern.size() - 1));
    return value == pattern;
  };
  return fits(c.name()) || fits(text);
}

// A pair holds in either order, because the order in which two controls were found depends on the
// tree.
bool declared_pair(const std::vector<overlap_pair>& declared, const Control& a, const Control& b) {
  for (const auto& [first, second] : declared)
    if ((matches(first, a) && matches(second, b)) || (matches(first, b) && matches(second, a))) return true;
  return false;
}

// Buttons and text fields count even when empty, since they can still be pressed or typed into. A
// label counts only if some text is left after normalizing.
bool counts(const Control& c) {
  if (dynamic_cast<const BaseButton*>(&c) || dynamic_cast<const LineEdit*>(&c) || dynamic_cast<const TextEdit*>(&c))
    return true;
  if (auto* label = dynamic_cast<const Label*>(&c)) return !Driver::normalize(label->text()).empty();
  return false;
}

// Shown at all: in the tree, visible, not fading to nothing.
bool shown(const Control& c) {
  if (!Driver::is_shown(c)) return false;
  // At an alpha of 0.02 or less the control is treated as gone, so the tail of a fade-out causes
  // no faults.
  return Driver::effective_tint(c).a > 0.02f;
}

// Clipping starts at the parent, so the control's own clip setting is not applied here;
// layout_faults does that itself for labels. A row from y 700 to 800 in a window 750 high comes
// back 50 high.
Rect2 drawn_rect(const Control& c, const Rect2& global, Vec2 window) {
  Rect2 r = global.intersection(Rect2({0, 0}, window));
  for (const Control* p = c.parent_control(); p && r.has_area(); p = p->parent_control())
    if (p->clip_contents()) r = r.intersection(p->global_rect());
  return r;
}

bool is_ancestor(const Control& maybe, const Control& of) {
  // Starts at the parent, so a control is not its own ancestor, and goes through plain nodes as
  // well as controls.
  for (const Node* n = of.parent(); n; n = n->parent())
    if (n == &maybe) return true;
  return false;
}

// Where the control's text is drawn, in its own coordinates (empty: it draws none).
std::optional<Rect2> text_rect(const Control& c) {
  auto block = [](const TextLayout& l, Vec2 at) -> std::optional<Rect2> {
    if (l.lines.empty()) return std::nullopt;
    // The limits start crossed over. If no line has glyphs they stay that way, and the test below
    // reports that no text is drawn.
    float left = 1e9f, right = -1e9f;
    for (const TextLine& line : l.lines) {
      if (line.glyphs.empty()) continue;
      left = std::min(left, line.x);
      right = std::max(right, line.x + line.width);
    }
    if (right < left) return std::nullopt;
    // The width spans the outermost lines: one at x 10 with width 80 and one at x 0 with width 100
    // give 0 to 100. The height is that of the whole layout, blank lines included.
    return Rect2(at.x + left, at.y, right - left, l.size.y);
  };
  if (auto* label = dynamic_cast<const Label*>(&c)) {
    if (label->text().empty()) return std::nullopt;
    const TextLayout& l = label->layout();
    const Vec2 size = label->size();
    float y = 0.0f;
    // Text taller than the label gets a negative offset: 50 in a box of 40 starts at -5. It
    // therefore sticks out at both ends and is reported as outside its control.
    if (label->vertical_alignment() == VAlign::Center) y = std::floor((size.y - l.size.y) * 0.5f);
    if (label->vertical_alignment() == VAlign::Bottom) y = size.y - l.size.y;
    float x = 0.0f;
    // Only a layout without a set width is shifted as a block. With a width set, the block starts
    // at 0 and each line's own x places it.
    if (l.options.width < 0) {
      if (label->horizontal_alignment() == TextAlign::Center) x = std::floor((size.x - l.size.x) * 0.5f);
      if (label->horizontal_alignment() == TextAlign::Right) x = size.x - l.size.x;
    }
    return block(l, {x, y});
  }
  if (auto* button = dynamic_cast<const Button*>(&c)) {
    if (button->text().empty()) return std::nullopt;
    const TextLayout& l = button->text_layout();
    const Vec2 size = button->size();
    const StyleBoxRef margins = button->theme_stylebox("normal");
    const Rect2 whole({0, 0}, size);
    // A flat button, or one without a style box, has no margins to take off, so its whole area
    // holds the text.
    const Rect2 inner = margins && !button->flat() ? margins->content_rect(whole) : whole;
    // Alignment inside the box: where the text stands matters less than whether it fits the box.
    float x = inner.position.x;
    if (button->text_alignment() == TextAlign::Center) x += std::floor((inner.size.x - l.size.x) * 0.5f);
    if (button->text_alignment() == TextAlign::Right) x += inner.size.x - l.size.x;
    // Must come after the two shifts above, because it cancels them: with a set width the line
    // positions alone place the text.
    if (l.options.width >= 0) x = inner.position.x;
    const float y = inner.position.y + std::floor((inner.size.y - l.size.y) * 0.5f);
    return block(l, {x, y});
  }
  // Text fields end up here, so the text checks skip them and only their rectangle is tested.
  return std::nullopt;
}

// The box a text is read against: the control itself, and the nearest framed ancestor (a button,
// a panel) the text sits in.
const Control* framing_ancestor(const Control& c, const Node& scope) {
  // The walk stops below the scope, so the scope itself is never taken as a frame.
  for (const Control* p = c.parent_control(); p && static_cast<const Node*>(p) != &scope; p = p->parent_control()) {
    // Tested before clipping, so a panel that also clips its content still counts as a frame.
    if (dynamic_cast<const BaseButton*>(p) || dynamic_cast<const Panel*>(p) || dynamic_cast<const PanelContainer*>(p))
      return p;
    if (p->clip_contents()) return nullptr;  // a scroll area: its content is cut, not framed
  }
  return nullptr;
}

bool inside(const Rect2& inner, const Rect2& outer) {
  return inner.position.x >= outer.position.x - SLACK && inner.position.y >= outer.position.y - SLACK &&
         inner.end().x <= outer.end().x + SLACK && inner.end().y <= outer.end().y + SLACK;
}

// A button without text of its own is a frame (an icon link, a counter): a label whose text it
// holds wholly is its caption, not a collision.
bool caption_of(const Control& label, const Control& frame) {
  auto* button = dynamic_cast<const BaseButton*>(&frame);
  // The two arguments have fixed roles, label first and button second, so the caller has to try
  // both orders. Labels placed inside the button are already let through by the ancestor test;
  // this covers labels that merely lie over it.
  if (!button || !dynamic_cast<const Label*>(&label) || !Driver::normalize(Driver::text_of(frame)).empty()) return false;
  const auto local = text_rect(label);
  return local && inside(label.global_transform().apply(*local), frame.global_rect());
}

}  // namespace

const std::vector<window_shape>& window_shapes() {
  // Built on first use and kept until the program ends, so the returned reference stays valid.
  // 863×750 gives about 1.151 and 1149×1000 gives 1.149, which puts one shape on each side of the
  // 1.15 limit in window_shape::wide().
  static const std::vector<window_shape> shapes = {
      {"1.15", {863, 750}},   {"1.2", {900, 750}},    {"4:3", {1000, 750}},  {"16:10", {1200, 750}},
      {"16:9", {1334, 750}},  {"21:9", {1750, 750}},  {"32:9", {2667, 750}}, {"1.149", {1149, 1000}},
      {"1:1", {1000, 1000}},  {"9:16", {720, 1280}},  {"9:20", {648, 1440}},
  };
  return shapes;
}

std::vector<std::string> layout_faults(const Node& scope, const std::vector<overlap_pair>& declared) {
  std::vector<std::string> faults;
  // Reported as a fault, because an empty list would read as a layout that holds.
  if (!scope.is_inside_tree()) return {"the checked control is not shown"};
  const Vec2 window = scope.tree()->window_size();
  const Rect2 whole({0, 0}, window);
  std::vector<shown_control> found;
  std::vector<const Node*> stack{&scope};
  while (!stack.empty()) {
    const Node* n = stack.back();
    stack.pop_back();
    // Skipping a node before its children are pushed drops its whole subtree. The same goes for a
    // control that has faded out, below.
    if (!n->visible() || n->is_queued_for_deletion()) continue;
    // An off-screen viewport's controls are painted into a texture that a picture shows (a card's
    // face): they have no place of their own in the window.
    if (n != &scope && dynamic_cast<const SubViewport*>(n)) continue;
    if (const Control* c = as_control(n)) {
      if (!shown(*c)) continue;
      if (counts(*c)) {
        // A label has no box of its own on screen: what the player sees of it is its text.
        Rect2 extent = c->global_rect();
        if (dynamic_cast<const Label*>(c))
          if (const auto text = text_rect(*c)) {
            // A label that clips is cut to its own box here, since drawn_rect only looks at its
            // ancestors.
            extent = c->global_transform().apply(*text);
            if (c->clip_contents() || static_cast<const Label*>(c)->clip_text())
              extent = extent.intersection(c->global_rect());
          }
        const Rect2 drawn = drawn_rect(*c, extent, window);
        // Rows scrolled out of a list have no area left and drop out here, so none of the later
        // checks see them.
        if (drawn.has_area()) found.push_back({c, drawn});
      }
    }
    // Pushed in reverse so that the first child is popped first, which lists the faults in tree
    // order.
    for (auto it = n->children().rbegin(); it != n->children().rend(); ++it) stack.push_back(it->get());
  }

  for (const shown_control& s : found) {
    const Control& c = *s.control;
    // Off the window: only what a clipping ancestor cuts may leave it.
    Rect2 unclipped = c.global_rect();
    bool cut = false;
    for (const Control* p = c.parent_control(); p; p = p->parent_control())
      if (p->clip_contents()) {
        // With a list ending at y 700 in a window 750 high, a row from 680 to 760 is cut to 680 to
        // 700 and passes. Uncut, it would be reported as leaving the window.
        unclipped = unclipped.intersection(p->global_rect());
        cut = true;
      }
    if (!inside(cut ? unclipped : c.global_rect(), whole))
      faults.push_back("outside the window " + rect_text(whole) + ": " + label_of(c) + " " + rect_text(c.global_rect()));

    if (const auto local = text_rect(c)) {
      const Rect2 text = c.global_transform().apply(*local);
      // The frame is looked at only when the text fits its own control, so one text gives at most
      // one of these two faults. The second case catches a label whose own box is large enough but
      // reaches past the button or panel around it.
      if (!inside(text, c.global_rect())) {
        faults.push_back("text outside its control: " + label_of(c) + " " + rect_text(c.global_rect()) + ", text " +
                         rect_text(text));
      } else if (const Control* frame = framing_ancestor(c, scope); frame && !inside(text, frame->global_rect())) {
        faults.push_back("text outside its box: " + label_of(c) + " text " + rect_text(text) + " in " + label_of(*frame) +
                         " " + rect_text(frame->global_rect()));
      }
    }
  }

  for (std::size_t i = 0; i < found.size(); ++i)
    for (std::size_t j = i + 1; j < found.size(); ++j) {
      const Control& a = *found[i].control;
      const Control& b = *found[j].control;
      const Rect2 both = found[i].drawn.intersection(found[j].drawn);
      // Both sides of the shared area must exceed SLACK: a strip of 40×1 is let through, while 2×2
      // is an overlap. This runs first, so names and texts are compared only for controls that
      // really meet.
      if (both.size.x <= SLACK || both.size.y <= SLACK) continue;
      if (is_ancestor(a, b) || is_ancestor(b, a)) continue;
      if (declared_pair(declared, a, b)) continue;
      if (caption_of(a, b) || caption_of(b, a)) continue;
      faults.push_back("overlap: " + label_of(a) + " " + rect_text(found[i].drawn) + " and " + label_of(b) + " " +
                       rect_text(found[j].drawn));
    }
  return faults;
}

::testing::AssertionResult layout_holds(const Node& scope, const std::vector<overlap_pair>& declared) {
  const std::vector<std::string> faults = layout_faults(scope, declared);
  if (faults.empty()) return ::testing::AssertionSuccess();
  // A scope outside the tree also gets this far, with its single fault, and has no tree to ask for
  // a window size.
  const Vec2 window = scope.is_inside_tree() ? scope.tree()->window_size() : Vec2();
  auto failure = ::testing::AssertionFailure();
  failure << "at " << window.x << "×" << window.y << ":";
  for (const std::string& f : faults) failure << "\n  " << f;
  return failure;
}

::testing::AssertionResult holds_at_every_shape(shell_rig& rig, const std::string& title, const shape_options& options) {
  const std::vector<window_shape>& shapes = options.shapes.empty() ? window_shapes() : options.shapes;
  std::ostringstream report;
  bool held = true;
  for (const window_shape& shape : shapes) {
    Control* view = rig.open(title, shape.size);
    if (!view) {
      // A page that does not open fails the result, but the loop goes on, so one run reports every
      // shape that has a problem.
      held = false;
      report << "\n" << title << " at " << shape.name << ": the page did not open (" << rig.shell().status() << ")";
      continue;
    }
    const Node* scope = &rig.driver().root();
    // Runs after the page is open and before anything is measured, so whatever it opens or fills
    // is part of the check. A null return keeps the whole window as the scope.
    if (options.before_check)
      if (const Node* narrower = options.before_check(rig, shape)) scope = narrower;
    // Copied afresh for each shape, so the page's own pairs are added once and do not pile up over
    // the loop.
    std::vector<overlap_pair> declared = options.extra;
    if (const page_entry* entry = rig.shell().pages.find(title))
      declared.insert(declared.end(), entry->overlaps.begin(), entry->overlaps.end());
    const std::vector<std::string> faults = layout_faults(*scope, declared);
    if (faults.empty()) continue;
    held = false;
    report << "\n" << title << " at " << shape.name << " (" << shape.size.x << "×" << shape.size.y << "):";
    for (const std::string& f : faults) report << "\n  " << f;
  }
  if (held) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << report.str();
}

}  // namespace vaq::shell::testing
