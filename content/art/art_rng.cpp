/*
 * Turns a 64-bit seed into a repeatable stream of numbers, and text into such a seed; each draw
 * advances the one stored state, so the order of calls decides every value.
 */
#include "content/art/art_rng.h"

namespace vaq::content {

ArtRng::ArtRng(std::uint64_t seed) : m_state(seed * 6364136223846793005ULL + 1442695040888963407ULL) {
  next();
}

std::uint32_t ArtRng::next() {
  const std::uint64_t old = m_state;
  m_state = old * 6364136223846793005ULL + 1442695040888963407ULL;
  const std::uint32_t xorshifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
  const std::uint32_t rot = static_cast<std::uint32_t>(old >> 59u);
  return (xorshifted >> rot) | (xorshifted << ((-rot) & 31));
}

float ArtRng::uniform(float lo, float hi) {
  // Keeps 24 bits, which a float holds exactly, so the fraction stays below 1.
  return lo + (hi - lo) * static_cast<float>(next() >> 8) / 16777216.0f;
}

int ArtRng::below(int n) {
  return n <= 0 ? 0 : static_cast<int>(next() % static_cast<std::uint32_t>(n));
}

std::uint64_t hash_text(const std::string& text) {
  std::uint64_t h = 1469598103934665603ULL;
  for (unsigned char ch : text) {
    h ^= ch;
    h *= 1099511628211ULL;
  }
  return h;
}

}  // namespace vaq::content
