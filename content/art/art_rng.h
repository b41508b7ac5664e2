#pragma once

#include <cstdint>
#include <string>

namespace vaq::content {

// A small deterministic generator (PCG32) so pictures never depend on the standard library.
class ArtRng {
 public:
  explicit ArtRng(std::uint64_t seed);
  std::uint32_t next();
  float uniform(float lo, float hi);  // [lo, hi)
  int below(int n);                   // [0, n)

 private:
  std::uint64_t m_state;
};

std::uint64_t hash_text(const std::string& text);

}  // namespace vaq::content
