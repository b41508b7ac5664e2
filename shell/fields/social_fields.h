#pragma once
// The shell fields of the social pages: friends and chat, the player space, the mailbox, the
// leaderboards and the live tie-in.
#include <cstdint>
#include <string>

#include "engine/io/json.h"

namespace vaq::shell {

struct social_fields {
  std::string chat_code, profile_code, friend_search_code, gift_peer_code;
  std::string mail_selected, mail_error, mail_owner, ranking_error, ranking_owner;
  vaq::engine::Json chat_data = vaq::engine::Json::object();
  vaq::engine::Json chat_drafts = vaq::engine::Json::object();
  vaq::engine::Json chat_pending = vaq::engine::Json::object();
  vaq::engine::Json profile_draft = vaq::engine::Json::object();
  vaq::engine::Json mail_data = vaq::engine::Json::object();
  vaq::engine::Json ranking_data = vaq::engine::Json::object();
  vaq::engine::Json live_data = vaq::engine::Json::object();
  vaq::engine::Json chat_inbox = vaq::engine::Json::array();
  std::int64_t chat_before = 0, chat_epoch = 0, mail_page = 0, ranking_page = 0;
  double chat_next = 0, mail_next = 0, ranking_next = 0;
  bool chat_busy = false, profile_editing = false, profile_preview = false, mail_polling = false,
       ranking_loading = false;
  std::string ranking_kind = "coins";
};

}  // namespace vaq::shell
