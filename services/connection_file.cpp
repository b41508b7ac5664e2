/*
 * Reads the backend address and key from one JSON file, giving empty settings when it cannot be
 * read or parsed or holds no object.
 */
#include "services/connection_file.h"

#include "engine/io/files.h"
#include "engine/io/json.h"
#include "services/json_text.h"

namespace vaq::services {

namespace {

constexpr std::int64_t CONNECTION_FILE_MAX = 64 * 1024;

}  // namespace

connection_settings read_connection_file(const std::string& user_path, const std::string& packaged_path) {
  // Existence alone decides: a user file that is present but unreadable gives empty settings, not
  // the packaged ones.
  const std::string& path = vaq::engine::Files::exists(user_path) ? user_path : packaged_path;
  connection_settings settings;
  const auto text = vaq::engine::Files::read(path, CONNECTION_FILE_MAX);
  if (!text.ok()) return settings;
  const auto parsed = vaq::engine::parse_json(text.value);
  if (!parsed || !parsed->is_object()) return settings;
  settings.project_url = member_text(*parsed, "url");
  settings.public_key = member_text(*parsed, "publishable_key");
  return settings;
}

}  // namespace vaq::services
