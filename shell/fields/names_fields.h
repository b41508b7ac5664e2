#pragma once
// The shell fields of the echo-name and name auction pages ("回响名", "回响拍卖").
#include <cstdint>
#include <string>

#include "engine/io/json.h"

namespace vaq::shell {

struct names_fields {
  std::string echo_tab = "抽取";
  vaq::engine::Json echo_selected = vaq::engine::Json::array();
  std::string auction_tab = "拍卖大厅";
  std::int64_t auction_page = 0;
  std::string auction_echo;
  std::int64_t auction_price = 10;
};

}  // namespace vaq::shell
