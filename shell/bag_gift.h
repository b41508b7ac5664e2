#pragma once
// The bag's two links to the trading features: the page that shows the gift sheet (the social
// family's `_open_gift` opens it after its checks) and the start of a market listing.
#include <string>

#include "model/json.h"

namespace vaq::shell {

class main;

// A page that can show the gift sheet for one card (the bag).
class gift_picker_surface {
 public:
  virtual ~gift_picker_surface() = default;
  // `friends`: the accepted friend relations, in the social reply's order.
  virtual void open_gift_picker(const std::string& card_id, const vaq::model::Json& friends) = 0;
};

// Opens the market's publish tab with this card; the market page checks everything itself.
void _market_from_bag(main& shell, const std::string& card_id);

}  // namespace vaq::shell
