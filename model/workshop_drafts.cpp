/*
 * Edits the rows in which cards wait for a craft and works out how many copies of a card are still
 * free. The operations reach a slot through rows, which creates a missing list, so even calls that
 * only ask for something can add to the drafts. Slots compete for the same cards, while the
 * inventory is only read: nothing is taken from it here.
 */
#include "model/workshop_drafts.h"

#include <string>

#include "model/rule_values.h"

namespace vaq::model::workshop_drafts {
namespace {

Json empty_rows() {
  Json list = Json::array();
  for (std::size_t i = 0; i < DEFAULT_ROWS; ++i) list.push_back(Json::object());
  return list;
}

// A row that holds a card: its id, or nothing for an empty row.
const std::string* row_card(const Json& row) {
  const Json* id = find(row, "id");
  return id && id->is_string() && !id->get_ref<const std::string&>().empty()
             ? &id->get_ref<const std::string&>()
             : nullptr;
}

std::int64_t row_qty(const Json& row) { return rules::whole_or(row, "qty", 0); }

}  // namespace

// Drafts that are not an object, or a slot entry that is not a list, are replaced, so the caller
// gets a list in either case.
Json& rows(Json& drafts, std::int64_t slot) {
  if (!drafts.is_object()) drafts = Json::object();
  Json& list = drafts[std::to_string(slot)];
  if (!list.is_array()) list = empty_rows();
  return list;
}

Json materials(Json& drafts, std::int64_t slot) {
  Json result = Json::object();
  for (const auto& row : rows(drafts, slot)) {
    const std::string* id = row_card(row);
    if (!id) continue;
    // Rows with the same card add up: quantities 1 and 2 give one entry of 3.
    result[*id] = get_int(result, *id, 0) + row_qty(row);
  }
  return result;
}

std::int64_t available(const Json& inventory, Json& drafts, std::string_view id,
                       std::int64_t slot, std::int64_t index) {
  // Called for its effect: afterwards drafts is an object that can be walked.
  rows(drafts, slot);
  std::int64_t left = rules::count_in(inventory, id);
  std::string own_slot = std::to_string(slot);
  for (const auto& [key, list] : drafts.items()) {
    if (!list.is_array()) continue;
    for (std::size_t i = 0; i < list.size(); ++i) {
      // The row being set is left out because its content will be replaced. With 3 held, 2 in this
      // row and 1 in another, 2 are available here.
      if (key == own_slot && static_cast<std::int64_t>(i) == index) continue;
      const std::string* card = row_card(list[i]);
      if (card && *card == id) left -= row_qty(list[i]);
    }
  }
  return std::max<std::int64_t>(0, left);
}

bool choose(const Json& inventory, Json& drafts, std::int64_t slot, std::int64_t index,
            std::string_view id, std::int64_t qty) {
  // Fetching the list first means that available, which calls rows again, finds it present and
  // adds nothing while this reference is in use.
  Json& list = rows(drafts, slot);
  if (index < 0 || index >= static_cast<std::int64_t>(list.size()) || qty < 1) return false;
  if (available(inventory, drafts, id, slot, index) < qty) return false;
  list[static_cast<std::size_t>(index)] = Json{{"id", std::string(id)}, {"qty", qty}};
  return true;
}

void fill(Json& drafts, std::int64_t slot, const Json& inputs) {
  Json list = Json::array();
  if (inputs.is_object()) {
    for (const auto& [id, quantity] : inputs.items()) {
      std::int64_t units = rules::trunc_whole(number_of(quantity).value_or(0.0));
      // The limit covers all inputs together: 60 units of one card and 70 of the next make 60 and
      // 40 rows.
      for (std::int64_t i = 0; i < units && static_cast<std::int64_t>(list.size()) < MAX_FILL_ROWS; ++i) {
        list.push_back(Json{{"id", id}, {"qty", 1}});
      }
    }
  }
  while (list.size() < DEFAULT_ROWS) list.push_back(Json::object());
  rows(drafts, slot) = std::move(list);
}

}  // namespace vaq::model::workshop_drafts
