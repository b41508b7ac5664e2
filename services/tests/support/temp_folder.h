/*
 * Makes a uniquely named folder under the system's temporary directory and deletes it with all its
 * contents when the object goes.
 */
#pragma once
// A fresh folder per test, removed afterwards.
#include <cstdlib>
#include <filesystem>
#include <string>

namespace vaq::services::testing {

class temp_folder {
 public:
  temp_folder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vaq-services-XXXXXX").string();
    // mkdtemp writes the final name over the X's, so it needs a buffer it can change.
    const char* made = ::mkdtemp(pattern.data());
    path_ = made ? std::string(made) : std::string();
  }
  ~temp_folder() {
    std::error_code ignored;
    // The error_code form does not throw on a failed removal.
    std::filesystem::remove_all(path_, ignored);
  }
  temp_folder(const temp_folder&) = delete;
  temp_folder& operator=(const temp_folder&) = delete;

  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

}  // namespace vaq::services::testing
