/*
 * Steps a 64-bit state and scrambles its previous value into 32 bits; the wider, bounded and
 * fractional draws are all built on next_u32 and share m_state. How many steps a call takes is
 * part of the sequence, so changing it shifts every later draw of a seed.
 */
#include "model/rng.h"

namespace vaq::model {

void Rng::seed(std::uint64_t seed, std::uint64_t sequence) {
  m_state.state = 0;
  // The increment must be odd for the state to reach its full period.
  m_state.inc = (sequence << 1u) | 1u;
  next_u32();
  m_state.state += seed;
  next_u32();
}

void Rng::seed_bytes(std::span<const std::uint8_t> bytes) {
  std::uint64_t words[2] = {0, 0};
  for (std::size_t i = 0; i < bytes.size() && i < 16; ++i) {
    words[i / 8] |= static_cast<std::uint64_t>(bytes[i]) << (8 * (i % 8));
  }
  seed(words[0], words[1]);
}

std::uint32_t Rng::next_u32() {
  std::uint64_t old = m_state.state;
  m_state.state = old * 6364136223846793005ULL + m_state.inc;
  auto xorshifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
  auto rot = static_cast<std::uint32_t>(old >> 59u);
  return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

std::uint64_t Rng::next_u64() {
  // Drawn in its own statement to fix which half comes first; within one expression the order of
  // two calls is unspecified.
  std::uint64_t high = next_u32();
  return (high << 32u) | next_u32();
}

std::uint64_t Rng::range(std::uint64_t n) {
  if (n == 0) return 0;
  if (n <= 0x1'0000'0000ULL) {
    // 2^32 does not fit `bound`: the cast would give 0 and the modulo would divide by it.
    if (n == 0x1'0000'0000ULL) return next_u32();
    // For n = 10 the threshold is 2^32 mod 10 = 6, so draws 0 to 5 are repeated and the rest split
    // evenly over ten residues.
    auto bound = static_cast<std::uint32_t>(n);
    // Values below the threshold would make the low residues more likely; draw again.
    std::uint32_t threshold = static_cast<std::uint32_t>(-bound) % bound;
    for (;;) {
      std::uint32_t r = next_u32();
      if (r >= threshold) return r % bound;
    }
  }
  std::uint64_t threshold = (0 - n) % n;
  for (;;) {
    std::uint64_t r = next_u64();
    if (r >= threshold) return r % n;
  }
}

std::int64_t Rng::randi_range(std::int64_t low, std::int64_t high) {
  if (high < low) return low;
  // Unsigned arithmetic avoids signed overflow. For the full int64 range span + 1 would wrap to 0,
  // hence the direct draw.
  std::uint64_t span = static_cast<std::uint64_t>(high) - static_cast<std::uint64_t>(low);
  std::uint64_t offset = span == UINT64_MAX ? next_u64() : range(span + 1);
  return static_cast<std::int64_t>(static_cast<std::uint64_t>(low) + offset);
}

double Rng::randf() { return static_cast<double>(next_u64() >> 11u) * 0x1.0p-53; }

}  // namespace vaq::model
