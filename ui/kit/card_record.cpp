/*
 * Writes all five properties on every call, using a default for a missing field, so nothing of the
 * previous record stays on a reused card; a value of 12.9 shows as 12.
 */
#include "ui/kit/card_record.h"

#include <cmath>

#include "ui/kit/memory_card.h"

namespace vaq::ui::card_record {

void show(memory_card& card, const vaq::model::Json& data) {
  card.set_card_name(vaq::model::get_text(data, "name", "历史卡牌"));
  card.set_face_value(static_cast<std::int64_t>(std::floor(vaq::model::get_number(data, "value", 0))));
  card.set_foil_enabled(vaq::model::get_bool(data, "foil", false));
  card.set_foil_pattern(vaq::model::get_text(data, "foil_pattern", "rainbow"));
  card.set_artwork_source(vaq::model::get_text(data, "artwork", ""));
}

}  // namespace vaq::ui::card_record
