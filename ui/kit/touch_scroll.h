#pragma once
// Makes a scroll area scroll by dragging anywhere on its content, as phones expect: a drag that
// starts on a button, a card or a panel scrolls once it passes the dead zone, and the press under
// it is cancelled. Text fields, sliders and scroll bars keep the pointer to themselves.
#include "engine/gui/scroll_container.h"

namespace vaq::ui::touch_scroll {

inline constexpr float DEADZONE = 12.0f;

void configure(vaq::engine::ScrollContainer& scroll);
// The same at the end of the frame, for callers that fill the area after the call; skipped when
// the area is gone by then.
void queue_configure(vaq::engine::ScrollContainer& scroll);

}  // namespace vaq::ui::touch_scroll
