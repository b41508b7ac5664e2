#pragma once
// The shell fields of the dream duel page ("梦境对战").
#include <cstdint>
#include <string>

#include "engine/core/weak.h"
#include "engine/gui/label.h"
#include "engine/io/json.h"

namespace vaq::shell {

struct duel_fields {
  std::string dream_room, dream_code, dream_preset_name;
  vaq::engine::Json dream_deck = vaq::engine::Json::array();
  vaq::engine::Json dream_pick = vaq::engine::Json::array();
  vaq::engine::Json dream_preset_cards = vaq::engine::Json::array();
  std::int64_t dream_round = -1;
  std::int64_t dream_page = 0, dream_preset_slot = 0, dream_preset_revision = 0;
  double dream_next = 0, dream_server = 0, dream_received = 0;
  std::string dream_tab = "大厅";
  bool dream_editing = false, dream_refreshing = false;
  // Keys (user id, ":", room id) of rooms already seen finished in this run.
  vaq::engine::Json dream_reward_synced = vaq::engine::Json::object();
  // The battle board's clock label while a board stands; the frame loop writes the countdown.
  vaq::engine::Weak<vaq::engine::Label> dream_clock;
};

}  // namespace vaq::shell
