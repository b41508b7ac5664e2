/*
 * Turns on drag scrolling for a container, then walks its descendants so that presses on them
 * reach it. The walk covers just the children present at that moment, so content added later needs
 * another call.
 */
#include "ui/kit/touch_scroll.h"

#include "engine/core/scene_tree.h"
#include "engine/gui/line_edit.h"
#include "engine/gui/range.h"
#include "engine/gui/text_edit.h"

namespace vaq::ui::touch_scroll {

using vaq::engine::Control;
using vaq::engine::MouseFilter;
using vaq::engine::Node;
using vaq::engine::ScrollContainer;

namespace {

// Controls that need the pointer for their own dragging or caret placement.
bool keeps_pointer(const Node& node) {
  return dynamic_cast<const vaq::engine::Range*>(&node) || dynamic_cast<const vaq::engine::LineEdit*>(&node) ||
         dynamic_cast<const vaq::engine::TextEdit*>(&node);
}

void pass_through(Node& node) {
  for (const auto& child : node.children()) {
    Node& c = *child;
    if (keeps_pointer(c)) continue;
    // The nested area runs its own walk through configure, so this one must not descend into it as
    // well.
    if (auto* nested = dynamic_cast<ScrollContainer*>(&c)) {
      configure(*nested);
      continue;
    }
    // Ignore is left alone; turning it into Pass would make a control that lets the pointer
    // through start receiving it.
    if (Control* control = vaq::engine::as_control(&c); control && control->mouse_filter() == MouseFilter::Stop)
      control->set_mouse_filter(MouseFilter::Pass);
    pass_through(c);
  }
}

}  // namespace

void configure(ScrollContainer& scroll) {
  scroll.set_drag_to_scroll(true);
  scroll.set_deadzone(DEADZONE);
  scroll.set_follow_focus(false);
  if (scroll.tree() && scroll.tree()->platform_family() == vaq::engine::PlatformFamily::Android)
    scroll.set_scrollbar_visible(false);
  pass_through(scroll);
}

void queue_configure(ScrollContainer& scroll) {
  // A weak handle, since a captured reference would dangle if the area were freed before the
  // deferred call runs.
  auto handle = scroll.weak<ScrollContainer>();
  scroll.call_deferred([handle] {
    if (ScrollContainer* area = handle.get(); area && !area->is_queued_for_deletion()) configure(*area);
  });
}

}  // namespace vaq::ui::touch_scroll
