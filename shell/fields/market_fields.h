#pragma once
// The shell fields of the card market page ("印象集市").
#include <cstdint>
#include <string>

#include "engine/io/json.h"

namespace vaq::shell {

struct market_fields {
  std::string market_tab = "浏览商品";
  std::int64_t market_page = 0;
  std::string market_card;
  std::int64_t market_quantity = 1;
  std::int64_t market_price = 10;
  vaq::engine::Json market_options = {{"query", ""}, {"set", "all"}, {"variant", "all"}, {"local_page", 0}};
};

}  // namespace vaq::shell
