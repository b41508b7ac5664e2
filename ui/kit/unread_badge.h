#pragma once
// The red count pill on the mailbox link, the chat link and friend rows. Runs every frame on the
// home page, so it changes nothing unless one of its inputs did.
#include <cstdint>

#include "engine/gui/label.h"

namespace vaq::ui::unread_badge {

inline constexpr const char* BADGE_COLOR = "d94b50";

// Shows count as a pill whose right edge is at `right` and top edge at `top`, in the label's
// parent's coordinates; hidden and empty when count is 0.
void update(vaq::engine::Label& label, std::int64_t count, float right, float top, float height = 40.0f,
            float font_size = 26.0f);

}  // namespace vaq::ui::unread_badge
