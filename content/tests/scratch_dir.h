/*
 * Supports tests that work on changed content: copy_data fills a scratch folder from the source
 * tree, edit_json alters one file in place, and the code under test then loads that folder.
 * read_json_file also reads back what was published.
 */
#pragma once
// A temporary folder for one test, removed afterwards, with helpers to copy and edit data files.

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "content/files.h"
#include "content/json.h"

namespace vaq::content::testing {

class ScratchDir {
 public:
  ScratchDir() {
    // mkdtemp overwrites the six X's in place, so pattern then holds the real name. If it fails,
    // the path stays empty.
    std::string pattern = (std::filesystem::temp_directory_path() / "content-test-XXXXXX").string();
    if (mkdtemp(pattern.data())) m_path = pattern;
  }
  ~ScratchDir() {
    // The error_code overload reports a failed removal without throwing from the destructor.
    std::error_code ec;
    std::filesystem::remove_all(m_path, ec);
  }
  // A copy would make two destructors remove the same folder.
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::filesystem::path& path() const { return m_path; }

 private:
  std::filesystem::path m_path;
};

inline std::filesystem::path source_data() { return std::filesystem::path(VAQ_SOURCE_DIR) / "data"; }
inline std::filesystem::path resources() {
  const char* env = std::getenv("VAQ_RESOURCE_DIR");
  // A set but empty variable counts as unset and falls back to the compiled-in folder.
  return env && *env ? std::filesystem::path(env) : std::filesystem::path(VAQ_RESOURCE_DIR);
}

// Copies the packaged data files into `dir`.
inline void copy_data(const std::filesystem::path& dir) {
  std::filesystem::create_directories(dir);
  // Only the top level is copied; subfolders are skipped.
  for (const auto& entry : std::filesystem::directory_iterator(source_data())) {
    if (entry.is_regular_file())
      std::filesystem::copy_file(entry.path(), dir / entry.path().filename(),
                                 std::filesystem::copy_options::overwrite_existing);
  }
}

inline Json read_json_file(const std::filesystem::path& path) {
  // A missing file and malformed JSON both give a default Json, so the failure appears in the
  // caller's checks.
  return parse_json(read_file(path).value_or("")).value_or(Json());
}

// Rewrites one JSON file of `dir` through `edit`.
inline void edit_json(const std::filesystem::path& dir, const std::string& file, const std::function<void(Json&)>& edit) {
  Json value = read_json_file(dir / file);
  edit(value);
  write_file(dir / file, pretty_text(value));
}

}  // namespace vaq::content::testing
