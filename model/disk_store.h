#pragma once
// The real file store: POSIX calls, fsync before every rename, so a crash at any moment leaves
// either the old or the new content of a file.

#include "model/file_store.h"

namespace vaq::model {

class DiskStore final : public FileStore {
 public:
  ReadResult read(const std::string& path, std::size_t max_bytes = MAX_FILE_BYTES) override;
  bool exists(const std::string& path) override;
  std::unique_ptr<FileWriter> open_write(const std::string& path) override;
  bool rename(const std::string& from, const std::string& to) override;
  bool copy(const std::string& from, const std::string& to) override;
  bool remove(const std::string& path) override;
  bool make_dirs(const std::string& path) override;
};

}  // namespace vaq::model
