#pragma once
// Placeholder for the sound player until its own module lands: it keeps the calls the shell makes
// (outcome sounds, previews, the unread count and duel memories) and records what would play.
#include <string>
#include <vector>

#include "engine/core/node.h"

namespace vaq::shell {

class main;

class game_audio : public vaq::engine::Node {
 public:
  game_audio() { set_name("game_audio"); }
  std::string_view type_name() const override { return "game_audio"; }

  main* host = nullptr;
  int last_unread = -1;

  // The sound for an action's outcome: the action's own, the error sound, then the foil sound.
  void play_outcome(const std::string& action, const std::string& error, bool foil);
  void play_preview(const std::string& key) { played.push_back("preview:" + key); }
  void forget_duels() { played.push_back("forget_duels"); }

  // What would have played, in order (read by tests).
  std::vector<std::string> played;
};

}  // namespace vaq::shell
