#include "content/det_math.h"

#include <cmath>

namespace vaq::content {

namespace {

constexpr double PI = 3.14159265358979323846;
constexpr double TWO_PI = 2 * PI;
constexpr double LN2 = 0.69314718055994530942;

// Taylor series of sin on [-pi/2, pi/2]; the error stays below 1e-13 there.
double sin_core(double x) {
  const double x2 = x * x;
  double term = x, sum = x;
  for (int n = 1; n <= 9; ++n) {
    term *= -x2 / ((2 * n) * (2 * n + 1));
    sum += term;
  }
  return sum;
}

}  // namespace

double det_sin(double x) {
  if (!std::isfinite(x)) return x - x;
  // std::nearbyint and the steps below are exact or correctly rounded on every processor.
  x -= TWO_PI * std::nearbyint(x / TWO_PI);
  if (x > PI / 2) x = PI - x;
  if (x < -PI / 2) x = -PI - x;
  return sin_core(x);
}

double det_cos(double x) { return det_sin(x + PI / 2); }

double det_exp(double x) {
  if (std::isnan(x)) return x;
  if (x > 709) return HUGE_VAL;
  if (x < -745) return 0;
  const double k = std::nearbyint(x / LN2);
  const double r = x - k * LN2;
  double term = 1, sum = 1;
  for (int n = 1; n <= 14; ++n) {
    term *= r / n;
    sum += term;
  }
  return std::ldexp(sum, static_cast<int>(k));
}

double det_exp2(double x) { return det_exp(x * LN2); }

double det_hypot(double x, double y) { return std::sqrt(x * x + y * y); }

}  // namespace vaq::content
