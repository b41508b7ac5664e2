#pragma once
// Where per-user data and packaged resources live.
//
// Per-user data: $XDG_DATA_HOME/vaqcard (else ~/.local/share/vaqcard); the --data-dir argument or
// VAQ_DATA_DIR override it. Packaged resources: "res://x" is the resource root + "/x"; the root is
// the VAQ_RESOURCE_DIR environment variable when set, else the build's compile definition.
#include <string>
#include <string_view>

namespace vaq::engine {

class Paths {
 public:
  // The per-user data folder (not created).
  static std::string data_dir();
  // Forces the data folder (tests, --data-dir); an empty text removes the override.
  static void set_data_dir(std::string path);
  // Picks up "--data-dir X" or "--data-dir=X" from a program's arguments; true when found.
  static bool apply_arguments(int argc, const char* const* argv);
  // data_dir() + "/" + name.
  static std::string user_file(std::string_view name);
  // Creates the data folder when missing; false when it cannot be made.
  static bool ensure_data_dir();

  static std::string resource_root();
  // "res://x" → resource root + "/x"; any other text is returned unchanged. Paths that climb out
  // of the root ("..") give the empty text.
  static std::string resolve(std::string_view path);
};

}  // namespace vaq::engine
