/*
 * Turns INI-like text into an ordered JSON object that holds one object per section, and back
 * again. Loading reads a size-capped file and passes its text to the parser, which cuts it into
 * lines, tracks the current section and hands each value to the JSON parser; any error leaves the
 * object empty. Queries and edits work directly on that object in memory, and the disk changes
 * only on a save, which replaces the whole file. No lock is taken here, so threads sharing an
 * instance need their own.
 */
#include "engine/io/config_file.h"

#include "engine/io/files.h"
#include "engine/io/utf8.h"

namespace vaq::engine {
namespace {

// Applies to files only; text given straight to parse() has no size limit.
constexpr std::int64_t kMaxConfigBytes = 16 * 1024 * 1024;
constexpr int kMaxValueLines = 4096;

// Stripping '\r' as well lets files with CRLF line ends parse the same as those with LF.
std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// Tells which keys may stand without quotes. Spaces, '=', quotes and non-ASCII bytes are refused,
// so a bare key can't be confused with the separator. Reading and writing share this test; a
// character dropped from it makes existing files with such bare keys unreadable.
bool plain_key(std::string_view key) {
  if (key.empty()) return false;
  for (char c : key) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              c == '_' || c == '-' || c == '.' || c == '/' || c == ':';
    if (!ok) return false;
  }
  return true;
}

// The views point into text and are valid only while its buffer lives. A final newline yields one
// more empty line: "a\n" gives "a" and "", which is why start may equal the size.
std::vector<std::string_view> split_lines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t nl = text.find('\n', start);
    if (nl == std::string_view::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, nl - start));
    start = nl + 1;
  }
  return lines;
}

// Splits "key=value"; a quoted key may hold any character.
bool split_entry(std::string_view line, std::string& key, std::string_view& value) {
  if (!line.empty() && line.front() == '"') {
    // A backslash skips the character after it, so an escaped quote doesn't end the key. For
    // "a\"b"=1 the index goes 1, 2, 4, 5 and stops at the closing quote. A trailing backslash can
    // carry it past the end, hence the >= test below.
    std::size_t i = 1;
    while (i < line.size() && line[i] != '"') i += (line[i] == '\\') ? 2 : 1;
    if (i >= line.size()) return false;
    auto parsed = parse_json(line.substr(0, i + 1));
    if (!parsed || !parsed->is_string()) return false;
    key = parsed->get<std::string>();
    std::string_view rest = trim(line.substr(i + 1));
    if (rest.empty() || rest.front() != '=') return false;
    value = trim(rest.substr(1));
    return true;
  }
  // The first '=' separates, so later ones stay in the value: url="x=y" gives the key url and the
  // value "x=y".
  std::size_t eq = line.find('=');
  if (eq == std::string_view::npos) return false;
  key = std::string(trim(line.substr(0, eq)));
  value = trim(line.substr(eq + 1));
  return plain_key(key);
}

}  // namespace

std::string ConfigFile::load(const std::string& path) {
  auto text = Files::read(path, kMaxConfigBytes);
  if (!text.ok()) {
    clear();
    return text.error;
  }
  return parse(text.value);
}

std::string ConfigFile::parse(std::string_view text) {
  clear();
  std::string error = parse_lines(text);
  // Sections read before the bad line are already stored at this point and must go too.
  if (!error.empty()) clear();
  return error;
}

std::string ConfigFile::parse_lines(std::string_view text) {
  if (!is_valid_utf8(text)) return "config text is not UTF-8";
  // A byte order mark passes the UTF-8 check but isn't trimmed as a blank, so it would stick to
  // the first header or key and make that line fail.
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  auto lines = split_lines(text);
  std::string section;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::string_view line = trim(lines[i]);
    if (line.empty() || line.front() == ';' || line.front() == '#') continue;
    if (line.front() == '[') {
      // "[]" is how keys before any header are written back, so it names that section.
      if (line.back() != ']' || line.size() < 2) return "bad section header at line " + std::to_string(i + 1);
      section = std::string(trim(line.substr(1, line.size() - 2)));
      // A repeated header reopens its section and keeps the entries read so far.
      if (!m_sections.contains(section)) m_sections[section] = Json::object();
      continue;
    }
    std::string key;
    std::string_view first;
    if (!split_entry(line, key, first)) return "bad entry at line " + std::to_string(i + 1);
    // A map or list may continue over following lines.
    std::string value(first);
    auto parsed = parse_json(value);
    std::size_t j = i;
    // Raw lines are added until the text parses as a whole. With "a=[1," at index 4 and "2]" at 5,
    // the second try reads "[1,\n2]", j becomes 5, and the outer loop goes on at 6. Comment lines
    // inside a value aren't skipped and make it fail. The cap bounds the repeated parsing, and a
    // failure is reported at the line with the key.
    while (!parsed && (value.front() == '{' || value.front() == '[') && j + 1 < lines.size() &&
           static_cast<int>(j - i) < kMaxValueLines) {
      value += '\n';
      value += lines[++j];
      parsed = parse_json(value);
    }
    if (!parsed) return "bad value at line " + std::to_string(i + 1);
    i = j;
    // Entries before any header go to the section with the empty name. A repeated key takes the
    // last value but keeps its first position.
    m_sections[section][key] = std::move(*parsed);
  }
  return {};
}

std::string ConfigFile::save(const std::string& path) const {
  return Files::write_atomic(path, to_text());
}

std::string ConfigFile::to_text() const {
  std::string out;
  bool first = true;
  for (const auto& [section, entries] : m_sections.items()) {
    if (!first) out += '\n';
    first = false;
    // The unnamed section needs its "[]" because it may come after others, where bare entries
    // would be read back into the section above. Named sections are written even when empty, so
    // they survive a round trip.
    if (!section.empty() || !entries.empty()) out += "[" + section + "]\n";
    for (const auto& [key, value] : entries.items()) {
      out += plain_key(key) ? key : to_json_text(Json(key));
      out += '=';
      out += to_json_text(value);
      out += '\n';
    }
  }
  return out;
}

bool ConfigFile::has_section(const std::string& section) const {
  return m_sections.contains(section);
}

bool ConfigFile::has_key(const std::string& section, const std::string& key) const {
  return has_section(section) && m_sections.at(section).contains(key);
}

std::optional<Json> ConfigFile::get(const std::string& section, const std::string& key) const {
  if (!has_key(section, key)) return std::nullopt;
  return m_sections.at(section).at(key);
}

// A stored null counts as present and is returned instead of the fallback.
Json ConfigFile::get(const std::string& section, const std::string& key, const Json& fallback) const {
  auto v = get(section, key);
  return v ? *v : fallback;
}

void ConfigFile::set(const std::string& section, const std::string& key, Json value) {
  m_sections[section][key] = std::move(value);
}

void ConfigFile::erase(const std::string& section, const std::string& key) {
  // Without the check, operator[] would add a null section, and erasing a key from null throws.
  if (has_section(section)) m_sections[section].erase(key);
}

void ConfigFile::erase_section(const std::string& section) {
  m_sections.erase(section);
}

std::vector<std::string> ConfigFile::sections() const {
  std::vector<std::string> out;
  for (const auto& [name, _] : m_sections.items()) out.push_back(name);
  return out;
}

std::vector<std::string> ConfigFile::keys(const std::string& section) const {
  std::vector<std::string> out;
  if (!has_section(section)) return out;
  for (const auto& [name, _] : m_sections.at(section).items()) out.push_back(name);
  return out;
}

}  // namespace vaq::engine
