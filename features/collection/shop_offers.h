#pragma once
// What the mint shop offers: the priced catalog cards grouped by the sets of the model's set
// list, the current set kept to an offered one and the page arithmetic. Plain values.
#include <cstdint>
#include <string>
#include <vector>

#include "model/game_state.h"

namespace vaq::features {

struct shop_offers {
  static constexpr int PAGE_SIZE = 6;

  struct set_entry {
    std::string id;
    std::string name;
  };
  struct offer {
    std::string id;
    std::int64_t price = 0;
  };

  std::vector<set_entry> sets;  // offered sets, in the model's set order
  std::string set_id;           // the current set after the fall-back, empty when none is offered
  std::vector<offer> offers;    // of the current set, in price-table order
  int pages = 1;
  int page = 0;

  // `wanted_set` and `wanted_page` are the shell's `shop_set_id` and `shop_page_index`.
  static shop_offers of(const vaq::model::game_state& game, const std::string& wanted_set, std::int64_t wanted_page);
  // The price of a card id now, 0 when it is not priced.
  static std::int64_t price(const vaq::model::game_state& game, const std::string& id);
  std::string set_name() const;
};

}  // namespace vaq::features
