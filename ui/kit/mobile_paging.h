#pragma once
// The compact look of the "上一页", "下一页", "跳转" buttons and the page-number field of the
// landscape pages.
#include "engine/gui/control.h"

namespace vaq::ui::mobile_paging {

inline constexpr float HEIGHT = 56.0f;
inline constexpr float GAP = 40.0f;  // between paging controls laid out in a row
inline constexpr float FONT = 28.0f;
inline constexpr float BUTTON_WIDTH = 130.0f;
inline constexpr float FIELD_WIDTH = 86.0f;

enum class kind { button, field };

void apply(vaq::engine::Control& control, kind what = kind::button);

}  // namespace vaq::ui::mobile_paging
