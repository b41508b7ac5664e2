#pragma once
// The model's pseudo-random generator: PCG32 (XSH-RR, 64-bit state) with our own unbiased range
// reduction. Server and client run the same code, so a seed gives the same draws everywhere;
// standard-library distributions are avoided for that reason.

#include <cstdint>
#include <span>

namespace vaq::model {

struct RngState {
  std::uint64_t state = 0x853c49e6748fea9bULL;
  std::uint64_t inc = 0xda3e39cb94b95bdbULL;
  bool operator==(const RngState&) const = default;
};

class Rng {
 public:
  Rng() = default;
  explicit Rng(std::uint64_t seed, std::uint64_t sequence = 54) { this->seed(seed, sequence); }

  void seed(std::uint64_t seed, std::uint64_t sequence);
  // Seeds from up to 16 bytes (the first 8 the seed, the next 8 the sequence, little-endian).
  void seed_bytes(std::span<const std::uint8_t> bytes);

  RngState get_state() const { return m_state; }
  void set_state(const RngState& state) { m_state = state; }

  std::uint32_t next_u32();
  std::uint64_t next_u64();
  // Uniform in [0, n); 0 when n is 0.
  std::uint64_t range(std::uint64_t n);
  // Uniform whole number in [low, high]; `low` when high < low.
  std::int64_t randi_range(std::int64_t low, std::int64_t high);
  // Uniform in [0, 1) with 53 random bits.
  double randf();

 private:
  RngState m_state;
};

}  // namespace vaq::model
