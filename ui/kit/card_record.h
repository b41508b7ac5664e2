#pragma once
// Shows a card record (`name`, `value`, `foil`, `foil_pattern`, `artwork`) on a card component:
// what `album_view::card` does to a new card, for a card that a reused list row shows again.
#include "model/json.h"

namespace vaq::ui {

class memory_card;

namespace card_record {

void show(memory_card& card, const vaq::model::Json& data);

}  // namespace card_record
}  // namespace vaq::ui
