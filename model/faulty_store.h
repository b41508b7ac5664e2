#pragma once
// A file store that passes everything to another store but fails chosen steps on purpose, so
// tests of every module can prove that a failing step loses nothing.

#include <map>
#include <string>
#include <vector>

#include "model/file_store.h"

namespace vaq::model {

enum class FileFault {
  read,        // read reports an error
  open_write,  // open_write returns nullptr
  write,       // FileWriter::write fails (nothing of that call is written)
  close,       // FileWriter::close fails (the data may be on disk)
  rename,
  copy,
  remove,
  make_dirs,
};

class FaultyStore final : public FileStore {
 public:
  explicit FaultyStore(FileStore& inner) : m_inner(inner) {}

  // Fails `fault` for every path that ends with `path_suffix` ("" matches all paths); for rename
  // and copy the destination is compared. `times` < 0 means until cleared.
  void fail(FileFault fault, std::string path_suffix = "", int times = -1);
  // Reads of a matching path return `text` instead of the file's content.
  void replace_reads(std::string path_suffix, std::string text);
  void clear();
  // How often each operation was asked for, faults included ("read", "open_write", ...).
  int calls(const std::string& operation) const;

  ReadResult read(const std::string& path, std::size_t max_bytes = MAX_FILE_BYTES) override;
  bool exists(const std::string& path) override;
  std::unique_ptr<FileWriter> open_write(const std::string& path) override;
  bool rename(const std::string& from, const std::string& to) override;
  bool copy(const std::string& from, const std::string& to) override;
  bool remove(const std::string& path) override;
  bool make_dirs(const std::string& path) override;

  // Used by the writers it hands out.
  bool should_fail(FileFault fault, const std::string& path);

 private:
  struct Rule {
    FileFault fault;
    std::string suffix;
    int times;
  };

  FileStore& m_inner;
  std::vector<Rule> m_rules;
  std::vector<std::pair<std::string, std::string>> m_replacements;
  std::map<std::string, int> m_calls;
};

}  // namespace vaq::model
