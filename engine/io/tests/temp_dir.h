/*
 * Gives a test its own folder under the system's temporary directory for as long as the object
 * lives.
 */
#pragma once
// A fresh folder per test, removed afterwards.
#include <cstdlib>
#include <filesystem>
#include <string>

namespace vaq::engine::testing {

class TempDir {
 public:
  TempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "vaq-test-XXXXXX").string();
    // mkdtemp replaces the X's in place, so it needs a writable buffer.
    char* made = ::mkdtemp(tmpl.data());
    m_path = made ? std::string(made) : std::string();
  }
  ~TempDir() {
    std::error_code ec;
    // Gives the owner full rights back first, so a folder a test had locked can still be removed.
    std::filesystem::permissions(m_path, std::filesystem::perms::owner_all, ec);
    std::filesystem::remove_all(m_path, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return m_path; }
  std::string file(const std::string& name) const { return m_path + "/" + name; }

 private:
  std::string m_path;
};

}  // namespace vaq::engine::testing
