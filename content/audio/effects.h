#pragma once
// The eleven interface sounds, one short sound per event.

#include <vector>

#include "content/audio/music.h"

namespace vaq::content {

std::vector<Sound> effect_sounds();

}  // namespace vaq::content
