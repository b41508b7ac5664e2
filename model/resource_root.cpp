/*
 * Chooses the folder of the packaged files and maps names to paths below it; an environment
 * variable that is set but empty counts as unset.
 */
#include "model/resource_root.h"

#include <cstdlib>

namespace vaq::model {

std::string packaged_resource_root() {
  const char* override_root = std::getenv("VAQ_RESOURCE_DIR");
  if (override_root && *override_root) return override_root;
  return VAQ_RESOURCE_DIR;
}

std::string resource_path(const std::string& root, const std::string& packaged_path) {
  constexpr std::string_view SCHEME = "res://";
  std::string_view path = packaged_path;
  if (path.substr(0, SCHEME.size()) == SCHEME) path.remove_prefix(SCHEME.size());
  return root + "/" + std::string(path);
}

}  // namespace vaq::model
