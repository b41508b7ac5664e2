#pragma once
// File helpers. Writes that matter go through a temporary file, fsync and a rename, so a crash
// leaves either the old file or the new one, never half of either.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/io/result.h"

namespace vaq::engine {

enum class Backup { none, keep };

class Files {
 public:
  static bool exists(const std::string& path);
  static bool is_directory(const std::string& path);
  // Length in bytes, -1 when the path is not a readable regular file.
  static std::int64_t length(const std::string& path);
  // The whole file; refused (not truncated) when it is longer than max_bytes.
  static IoResult<std::string> read(const std::string& path, std::int64_t max_bytes = kDefaultMax);
  // Writes bytes to path and flushes them to disk (no temporary file); with `flush` false the
  // caller flushes later (sync_file) and must not rely on the bytes before.
  static std::string write(const std::string& path, std::string_view bytes, bool flush = true);
  // Flushes a written file's bytes to disk.
  static void sync_file(const std::string& path);
  // Writes path + ".tmp", fsyncs it, optionally copies the current file to path + ".bak", then
  // renames over path and fsyncs the folder. Returns the error, empty on success.
  static std::string write_atomic(const std::string& path, std::string_view bytes,
                                  Backup backup = Backup::none);
  // Copies from over to through a temporary file (used for backups).
  static std::string copy(const std::string& from, const std::string& to);
  // Renames from over to, replacing it; fsyncs the target folder.
  static std::string move_replace(const std::string& from, const std::string& to);
  // The same without waiting for the disk: for files that are checked whenever they are read.
  static std::string rename_over(const std::string& from, const std::string& to);
  static bool remove(const std::string& path);
  static bool make_dirs(const std::string& path);
  // Flushes a folder's entries (after a rename into it).
  static void sync_directory_of(const std::string& path);

  static constexpr std::int64_t kDefaultMax = 64LL * 1024 * 1024;
};

}  // namespace vaq::engine
