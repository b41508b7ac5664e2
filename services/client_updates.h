#pragma once
// The update service: whether this build may still play and the state of the game content.
// The request pipeline reads `required`; a 426 reply sets it; every accepted game record hands
// over its content version.
#include <cstdint>
#include <string>

#include "engine/core/signal.h"
#include "engine/io/json.h"

namespace vaq::services {

class supabase_client;

class client_updates {
 public:
  static constexpr const char* UPDATE_REQUIRED_TEXT = "请更新客户端后继续游戏。";

  vaq::engine::Json manifest = vaq::engine::Json::object();
  bool checking = false;
  bool required = false;
  std::string message = "尚未检查更新。";
  std::string content_version;
  std::string content_message = "正在检查卡牌数据…";
  bool syncing_content = false;
  bool startup_ready = false;
  bool checking_apk = false;
  std::int64_t seen_sequence = 0;
  vaq::engine::Json installer_state = vaq::engine::Json::object();

  // Emitted after every change of the fields above that the screens show.
  vaq::engine::Signal<> changed;

  // The server refused this build (426): routine and function calls stop for the rest of the run.
  void mark_update_required();
  // Takes the content version of an accepted game record.
  void accept_content(const vaq::engine::Json& data);
  // Fetches the artwork list of a content version for the card art cache.
  void content_resources(supabase_client& cloud, const std::string& version);
};

}  // namespace vaq::services
