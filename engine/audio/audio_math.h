#pragma once
#include <algorithm>
#include <cmath>

namespace vaq::engine {

// Decibels to an amplitude factor; -80 dB and below count as silence.
inline float db_to_gain(double db) {
  if (db <= -80.0) return 0.0f;
  return static_cast<float>(std::pow(10.0, db / 20.0));
}

// A level from 0 to 1 to decibels with a floor of -80 dB (0.0001).
inline double level_to_db(double level) { return 20.0 * std::log10(std::max(level, 0.0001)); }

}  // namespace vaq::engine
