#pragma once
// A named shader effect with its parameters (a "material"). A control keeps one and changes its
// parameters from frame to frame; the painter hands a copy of the current values to each draw.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "engine/core/types.h"

namespace vaq::engine {

// The effects every backend knows, by name.
namespace effects {
inline constexpr std::string_view CARD_FOIL = "card_foil";
inline constexpr std::string_view INK_ONLY = "ink_only";
inline constexpr std::string_view ALBUM_COVER = "album_cover";
inline constexpr std::string_view ALBUM_FOIL_TRIMMINGS = "album_foil_trimmings";
inline constexpr std::string_view ROUND_AVATAR = "round_avatar";
inline constexpr std::string_view CROP_PREVIEW = "crop_preview";
inline constexpr std::string_view COVER_MASK = "cover_mask";
}  // namespace effects

using EffectParam = std::variant<float, int, Vec2, Color>;

class Effect;
using EffectRef = std::shared_ptr<Effect>;

class Effect {
public:
    using Params = std::vector<std::pair<std::string, EffectParam>>;

    static EffectRef make(std::string_view name) { return std::make_shared<Effect>(std::string(name)); }
    explicit Effect(std::string name) : m_name(std::move(name)) {}

    const std::string& name() const { return m_name; }
    void set_param(std::string_view name, EffectParam value);
    // nullptr when the parameter was never set.
    const EffectParam* param(std::string_view name) const;
    float param_float(std::string_view name, float fallback = 0.0f) const;
    Vec2 param_vec2(std::string_view name, Vec2 fallback = {}) const;
    const Params& params() const { return m_params; }
    // Grows with each change, so a draw list can share one copy between draws of one frame.
    std::uint64_t version() const { return m_version; }

private:
    std::string m_name;
    Params m_params;
    std::uint64_t m_version = 1;
};

// What a draw carries: the effect's name and its parameter values at the time of drawing.
struct EffectState {
    std::string name;
    Effect::Params params;
    const EffectParam* param(std::string_view key) const;
};

}  // namespace vaq::engine
