#pragma once
// The shell fields of the album, bag and shop pages ("记忆集卡册", "随身记忆", "定型屋").
#include <cstdint>
#include <string>

#include "engine/io/json.h"

namespace vaq::shell {

struct collection_fields {
  vaq::engine::Json album_options = {{"mode", "mine"}, {"filter", "all"}, {"query", ""}, {"page", 0}, {"cards_page", 0}};
  std::string album_set_id = "0";
  std::string album_variant = "normal";
  std::string shop_set_id = "0";
  std::int64_t shop_page_index = 0;
  std::string bag_filter = "all";
  vaq::engine::Json bag_options = {{"set", "all"}, {"rarity", "all"}, {"query", ""}, {"sort", 0}, {"page", 0},
                                   {"selected", vaq::engine::Json::array()}};
};

}  // namespace vaq::shell
