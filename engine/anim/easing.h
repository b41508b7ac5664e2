#pragma once
// Easing curves: a transition shape (linear, sine, quad, cubic, back) and its direction.

namespace vaq::engine {

enum class Trans { Linear, Sine, Quad, Cubic, Back };
enum class Ease { In, Out, InOut };

// Maps progress t in [0, 1] to eased progress (back curves overshoot outside [0, 1]).
float ease(Trans trans, Ease ease, float t);

}  // namespace vaq::engine
