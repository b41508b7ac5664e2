#pragma once
// The card detail overlay: one card large with its name and description over a paper page,
// built through the drawing operations of the view it is given (so the view's redefinitions
// apply). Each call adds a new overlay; "返回" frees it.
#include "model/json.h"

namespace vaq::ui {
class album_view;
}

namespace vaq::ui::card_detail {

inline constexpr int DRAW_ORDER = 100;

void show(album_view& view, const vaq::model::Json& data);

}  // namespace vaq::ui::card_detail
