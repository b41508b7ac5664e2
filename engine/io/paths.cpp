/*
 * Decides where user data and bundled resources live and builds paths below those folders. The
 * data folder is worked out on every call, from the override if one is set, then the environment,
 * then a relative fallback, so the override should be set before files are opened.
 */
#include "engine/io/paths.h"

#include <cstdlib>
#include <filesystem>
#include <mutex>

namespace vaq::engine {
namespace {

std::mutex g_mutex;
// Guarded by g_mutex; empty means no override.
std::string g_data_override;

std::string env(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}

bool climbs_out(std::string_view rel) {
  std::filesystem::path p{std::string(rel)};
  if (p.is_absolute()) return true;
  // Compares whole components, so "a..b" passes, while "a/../b" is refused although it would stay
  // inside.
  for (const auto& part : p) {
    if (part == "..") return true;
  }
  return false;
}

}  // namespace

std::string Paths::data_dir() {
  {
    std::lock_guard lock(g_mutex);
    if (!g_data_override.empty()) return g_data_override;
  }
  if (auto v = env("VAQ_DATA_DIR"); !v.empty()) return v;
  // A relative XDG_DATA_HOME is skipped, as the XDG specification asks.
  if (auto xdg = env("XDG_DATA_HOME"); !xdg.empty() && xdg.front() == '/') return xdg + "/vaqcard";
  if (auto home = env("HOME"); !home.empty()) return home + "/.local/share/vaqcard";
  return "./vaqcard-data";
}

void Paths::set_data_dir(std::string path) {
  std::lock_guard lock(g_mutex);
  g_data_override = std::move(path);
}

bool Paths::apply_arguments(int argc, const char* const* argv) {
  const std::string_view flag = "--data-dir";
  for (int i = 1; i < argc; ++i) {
    std::string_view a = argv[i];
    if (a == flag && i + 1 < argc) {
      set_data_dir(argv[i + 1]);
      return true;
    }
    // At least one character must follow the '='. "--data-dir=/x" has 13 characters against 11 and
    // gives "/x"; "--data-dir=" is passed over.
    if (a.size() > flag.size() + 1 && a.substr(0, flag.size()) == flag && a[flag.size()] == '=') {
      set_data_dir(std::string(a.substr(flag.size() + 1)));
      return true;
    }
  }
  return false;
}

std::string Paths::user_file(std::string_view name) {
  return data_dir() + "/" + std::string(name);
}

bool Paths::ensure_data_dir() {
  std::error_code ec;
  std::filesystem::create_directories(data_dir(), ec);
  return std::filesystem::is_directory(data_dir(), ec);
}

std::string Paths::resource_root() {
  if (auto v = env("VAQ_RESOURCE_DIR"); !v.empty()) return v;
#ifdef VAQ_RESOURCE_DIR
  return VAQ_RESOURCE_DIR;
#else
  return "res";
#endif
}

std::string Paths::resolve(std::string_view path) {
  constexpr std::string_view scheme = "res://";
  // Paths without the scheme are returned unchanged and unchecked; an empty result means a refused
  // resource path.
  if (path.substr(0, scheme.size()) != scheme) return std::string(path);
  std::string_view rel = path.substr(scheme.size());
  if (climbs_out(rel)) return {};
  return resource_root() + "/" + std::string(rel);
}

}  // namespace vaq::engine
