#pragma once
// First-craft reward notices ("首次合成奖励"): each event of the own workshop's `recipe_rewards`
// that carries a bonus recipe is shown once per player and device, one notice per check, on the
// home page and the workshop pages while nothing else goes on. The events seen are kept per user
// in "recipe_rewards_<user id>.cfg" of the per-user data folder.
#include <string>

#include "engine/io/json.h"

namespace vaq::shell {
class main;
}

namespace vaq::features {

class recipe_reward_notices {
 public:
  static constexpr const char* TITLE = "首次合成奖励";

  // One check at most once a second; returns at once otherwise.
  void tick(vaq::shell::main& shell);
  static std::string seen_file(const vaq::shell::main& shell, const std::string& user_id);

 private:
  void load(const vaq::shell::main& shell, const std::string& user_id);

  std::string m_owner;
  vaq::engine::Json m_seen = vaq::engine::Json::object();
  double m_next_check = 0;  // milliseconds since start
};

}  // namespace vaq::features
