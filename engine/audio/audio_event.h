#pragma once
#include <string>

namespace vaq::engine {

// What a player was asked to do; the null device keeps these for tests.
struct AudioEvent {
  enum class Kind { play, stop };
  Kind kind = Kind::play;
  std::string clip;
  std::string bus;
  double volume_db = 0.0;
  bool loop = false;
  double from_seconds = 0.0;
};

}  // namespace vaq::engine
