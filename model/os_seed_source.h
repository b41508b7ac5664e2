#pragma once
// Seed bytes from the operating system's random source.

#include "model/seed_source.h"

namespace vaq::model {

class OsSeedSource final : public SeedSource {
 public:
  SeedBytes seed_bytes() override;
};

}  // namespace vaq::model
