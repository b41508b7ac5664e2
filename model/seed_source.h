#pragma once
// Where the model's generator gets its seed; the program passes the OS source, tests a fixed one.

#include <array>
#include <cstdint>

namespace vaq::model {

using SeedBytes = std::array<std::uint8_t, 16>;

class SeedSource {
 public:
  virtual ~SeedSource() = default;
  virtual SeedBytes seed_bytes() = 0;
};

// Always the same bytes: the draws of a test repeat.
class FixedSeedSource final : public SeedSource {
 public:
  explicit FixedSeedSource(SeedBytes bytes = {}) : m_bytes(bytes) {}
  SeedBytes seed_bytes() override { return m_bytes; }

 private:
  SeedBytes m_bytes;
};

}  // namespace vaq::model
