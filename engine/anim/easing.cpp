/*
 * Turns linear progress into eased progress. ease clamps the input and builds the out and in-out
 * directions by mirroring ease_in, so a new shape needs only its "in" formula.
 */
#include "engine/anim/easing.h"

#include <algorithm>
#include <cmath>

namespace vaq::engine {

namespace {

constexpr float PI = 3.14159265358979f;
constexpr float BACK = 1.70158f;

// The "in" form of each curve; out and in-out derive from it.
float ease_in(Trans trans, float t) {
    switch (trans) {
        case Trans::Linear: return t;
        case Trans::Sine: return 1.0f - std::cos(t * PI * 0.5f);
        case Trans::Quad: return t * t;
        case Trans::Cubic: return t * t * t;
        case Trans::Back: return t * t * ((BACK + 1.0f) * t - BACK);
    }
    return t;
}

}  // namespace

float ease(Trans trans, Ease e, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    switch (e) {
        case Ease::In: return ease_in(trans, t);
        case Ease::Out: return 1.0f - ease_in(trans, 1.0f - t);
        case Ease::InOut:
            // Each half runs the curve at double speed and half height: quad at 0.75 gives 1 -
            // 0.25 * 0.5 = 0.875.
            return t < 0.5f ? ease_in(trans, t * 2.0f) * 0.5f
                            : 1.0f - ease_in(trans, (1.0f - t) * 2.0f) * 0.5f;
    }
    return t;
}

}  // namespace vaq::engine
