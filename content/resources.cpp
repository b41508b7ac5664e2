#include "content/resources.h"

#include <cstdlib>

namespace vaq::content {

std::filesystem::path resource_root() {
  if (const char* env = std::getenv("VAQ_RESOURCE_DIR"); env && *env) return env;
  return VAQ_RESOURCE_DIR;
}

std::filesystem::path resolve_resource(const std::filesystem::path& root, const std::string& address) {
  static const std::string PREFIX = "res://";
  if (address.rfind(PREFIX, 0) != 0) return {};
  const std::filesystem::path relative = address.substr(PREFIX.size());
  // Only plain relative paths: an address must never leave the resource root.
  if (relative.empty() || relative.is_absolute()) return {};
  for (const auto& part : relative) {
    if (part == "..") return {};
  }
  return root / relative;
}

}  // namespace vaq::content
