/*
 * Reads and writes whole files as raw bytes, and replaces an output by renaming a finished
 * neighbour over it.
 */
#include "content/files.h"

#include <fstream>
#include <sstream>
#include <system_error>

namespace vaq::content {

namespace fs = std::filesystem;

std::optional<std::string> read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream out;
  out << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return out.str();
}

bool write_file(const fs::path& path, std::string_view bytes) {
  std::error_code ec;
  if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);
  // The temporary name lies beside the target ("a/b.json" gives "a/b.json.part"), so the rename
  // stays inside one folder.
  fs::path temporary = path;
  temporary += ".part";
  {
    // The enclosing block ends the stream's life, which closes the file before it is renamed.
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) return false;
  }
  fs::rename(temporary, path, ec);
  return !ec;
}

bool write_if_changed(const fs::path& path, std::string_view bytes) {
  auto current = read_file(path);
  if (current && *current == bytes) return true;
  return write_file(path, bytes);
}

}  // namespace vaq::content
