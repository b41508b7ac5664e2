/*
 * Stores effect parameters as a short list searched by name, for the live Effect and for the
 * EffectState copy a draw carries. Changes to an Effect go through set_param, which also moves its
 * version.
 */
#include "engine/render/effect.h"

namespace vaq::engine {

void Effect::set_param(std::string_view name, EffectParam value) {
    for (auto& [key, v] : m_params) {
        if (key == name) {
            // An unchanged value keeps the version, so copies made for it stay current. The held
            // type counts too: int 1 after float 1 is a change.
            if (v == value) return;
            v = value;
            ++m_version;
            return;
        }
    }
    // Appending can move the list, so pointers from param() must not be kept across this.
    m_params.emplace_back(std::string(name), value);
    ++m_version;
}

const EffectParam* Effect::param(std::string_view name) const {
    for (const auto& [key, v] : m_params)
        if (key == name) return &v;
    return nullptr;
}

float Effect::param_float(std::string_view name, float fallback) const {
    const EffectParam* p = param(name);
    if (!p) return fallback;
    if (const float* f = std::get_if<float>(p)) return *f;
    if (const int* i = std::get_if<int>(p)) return static_cast<float>(*i);
    return fallback;
}

Vec2 Effect::param_vec2(std::string_view name, Vec2 fallback) const {
    const EffectParam* p = param(name);
    // Only a stored Vec2 counts; numbers are not widened.
    if (const Vec2* v = p ? std::get_if<Vec2>(p) : nullptr) return *v;
    return fallback;
}

const EffectParam* EffectState::param(std::string_view key) const {
    for (const auto& [k, v] : params)
        if (k == key) return &v;
    return nullptr;
}

}  // namespace vaq::engine
