#include "shell/game_audio.h"

namespace vaq::shell {

void game_audio::play_outcome(const std::string& action, const std::string& error, bool foil) {
  if (!error.empty()) {
    played.push_back("error");
    return;
  }
  played.push_back(action);
  if (foil) played.push_back("foil");
}

}  // namespace vaq::shell
