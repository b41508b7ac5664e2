#pragma once
// Sine, cosine, exponential and hypotenuse from basic arithmetic only. The C library picks its
// own variants of these at run time by processor (with or without fused multiply-add), which
// may differ in the last bit; the generated pictures and sounds must not.

namespace vaq::content {

double det_sin(double x);
double det_cos(double x);
double det_exp(double x);
double det_exp2(double x);
double det_hypot(double x, double y);

inline float det_sin(float x) { return static_cast<float>(det_sin(static_cast<double>(x))); }
inline float det_cos(float x) { return static_cast<float>(det_cos(static_cast<double>(x))); }
inline float det_hypot(float x, float y) {
  return static_cast<float>(det_hypot(static_cast<double>(x), static_cast<double>(y)));
}

}  // namespace vaq::content
