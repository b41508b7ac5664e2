#pragma once
// Ear clipping for simple polygons (either winding). Returns index triples into points;
// empty for degenerate input.

#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/types.h"

namespace vaq::engine {

std::vector<std::uint32_t> triangulate(std::span<const Vec2> points);

}  // namespace vaq::engine
