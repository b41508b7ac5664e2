#pragma once
// The connection file: {url, publishable_key}. The per-user copy, when it exists, replaces the
// packaged one entirely; nothing is checked here (every exchange checks it).
#include <string>

namespace vaq::services {

struct connection_settings {
  std::string project_url;
  std::string public_key;
};

connection_settings read_connection_file(const std::string& user_path, const std::string& packaged_path);

}  // namespace vaq::services
