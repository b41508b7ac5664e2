#pragma once
// The three music loops. Each track's length is a whole number of bars and its echo tail wraps
// to the start, so the end flows into the beginning when the player loops it.

#include <string>
#include <vector>

#include "content/audio/synth.h"

namespace vaq::content {

struct Sound {
  std::string name;  // file name without extension
  Track track;
};

std::vector<Sound> music_tracks();

}  // namespace vaq::content
