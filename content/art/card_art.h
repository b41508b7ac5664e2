#pragma once
// One card picture: the set's palette and pattern, a framed motif, the rarity plaque.

#include <string>

#include "content/art/canvas.h"
#include "content/json.h"

namespace vaq::content {

constexpr int CARD_WIDTH = 720;
constexpr int CARD_HEIGHT = 1280;

// `palette` is the set's entry of content/art/palettes.json; `motif` a name of motifs().
Canvas render_card(const Json& card, const Json& palette, const std::string& motif);

}  // namespace vaq::content
