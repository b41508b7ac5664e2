#include "model/os_seed_source.h"

#include <sys/random.h>

#include <chrono>
#include <cstring>

namespace vaq::model {

SeedBytes OsSeedSource::seed_bytes() {
  SeedBytes bytes{};
  std::size_t filled = 0;
  while (filled < bytes.size()) {
    ssize_t got = getrandom(bytes.data() + filled, bytes.size() - filled, 0);
    if (got <= 0) break;
    filled += static_cast<std::size_t>(got);
  }
  if (filled < bytes.size()) {
    // getrandom cannot fail on a supported kernel; if it does, the time still varies the seed.
    auto now = std::chrono::high_resolution_clock::now().time_since_epoch().count();
    std::memcpy(bytes.data(), &now, sizeof now);
  }
  return bytes;
}

}  // namespace vaq::model
