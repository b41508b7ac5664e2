#pragma once
// The GLSL sources of the GL backend, built into the library from engine/render/shaders.

#include <string_view>
#include <vector>

namespace vaq::engine {

struct ShaderSource {
    std::string_view file;  // "common.frag", "card_foil.glsl", …
    std::string_view text;
};

const std::vector<ShaderSource>& shader_sources();

}  // namespace vaq::engine
