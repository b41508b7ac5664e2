/*
 * Writes beside the target first and renames only after both write and close succeed, so earlier
 * failures leave `path` untouched.
 */
#include "model/file_store.h"

namespace vaq::model {

bool FileStore::write_atomic(const std::string& path, std::string_view data) {
  const std::string temporary = path + ".tmp";
  auto writer = open_write(temporary);
  if (!writer) return false;
  bool written = writer->write(data);
  bool closed = writer->close();
  if (!written || !closed) return false;
  return rename(temporary, path);
}

}  // namespace vaq::model
