#pragma once
// File access of the model and of anything that keeps files: an interface, so tests can inject
// faults at each step and programs can point it at the disk.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace vaq::model {

// No record the game keeps comes near this; larger files are refused unread.
constexpr std::size_t MAX_FILE_BYTES = 32u * 1024u * 1024u;

struct ReadResult {
  enum class Status { ok, missing, too_large, error };
  Status status = Status::missing;
  std::string data;

  bool ok() const { return status == Status::ok; }
  // The file is there, whether or not it could be read.
  bool exists() const { return status != Status::missing; }
};

// One file being written. `close` flushes the data to stable storage before it reports success.
class FileWriter {
 public:
  virtual ~FileWriter() = default;
  virtual bool write(std::string_view data) = 0;
  virtual bool close() = 0;
};

class FileStore {
 public:
  virtual ~FileStore() = default;

  virtual ReadResult read(const std::string& path, std::size_t max_bytes = MAX_FILE_BYTES) = 0;
  virtual bool exists(const std::string& path) = 0;
  // Creates or truncates; nullptr when the file cannot be opened.
  virtual std::unique_ptr<FileWriter> open_write(const std::string& path) = 0;
  // Replaces `to` by `from` in one step.
  virtual bool rename(const std::string& from, const std::string& to) = 0;
  // Copies through a temporary file of its own, so `to` is always either old or complete.
  virtual bool copy(const std::string& from, const std::string& to) = 0;
  virtual bool remove(const std::string& path) = 0;
  // Creates a folder and its parents; true when it exists afterwards.
  virtual bool make_dirs(const std::string& path) = 0;

  // Writes `data` through path + ".tmp", synced, then renamed over `path`.
  bool write_atomic(const std::string& path, std::string_view data);
};

}  // namespace vaq::model
