#pragma once
// The INI-like configuration file: "[section]" headers and "key=value" lines whose values are
// typed (true/false, whole and real numbers, "quoted text", maps {…} and lists […], written in
// JSON notation). Sections and keys keep their order. Reading refuses a file with any line it
// cannot understand, so callers fall back to their defaults instead of half a file.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/io/json.h"

namespace vaq::engine {

class ConfigFile {
 public:
  // Replaces the content with the file's; returns the error (the content is then empty).
  std::string load(const std::string& path);
  std::string parse(std::string_view text);
  // Writes through path + ".tmp" and a rename.
  std::string save(const std::string& path) const;
  std::string to_text() const;

  bool has_section(const std::string& section) const;
  bool has_key(const std::string& section, const std::string& key) const;
  std::optional<Json> get(const std::string& section, const std::string& key) const;
  Json get(const std::string& section, const std::string& key, const Json& fallback) const;
  void set(const std::string& section, const std::string& key, Json value);
  void erase(const std::string& section, const std::string& key);
  void erase_section(const std::string& section);
  void clear() { m_sections = Json::object(); }
  std::vector<std::string> sections() const;
  std::vector<std::string> keys(const std::string& section) const;

 private:
  std::string parse_lines(std::string_view text);

  Json m_sections = Json::object();
};

}  // namespace vaq::engine
