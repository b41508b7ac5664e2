/*
 * Reads and writes whole files through raw POSIX descriptors. On the write side, open_write hands
 * out a DiskWriter that owns its descriptor; its write call only passes bytes to the system, and
 * its close call flushes them, so a caller must see close succeed before renaming the file into
 * place. The rename then flushes the target's directory as well. Copying joins both sides: a
 * bounded read, then write_atomic.
 */
#include "model/disk_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

namespace vaq::model {
namespace {

class DiskWriter final : public FileWriter {
 public:
  explicit DiskWriter(int fd) : m_fd(fd) {}
  ~DiskWriter() override {
    if (m_fd >= 0) ::close(m_fd);
  }

  bool write(std::string_view data) override {
    if (m_fd < 0) return false;
    // The system may accept fewer bytes than asked, so the accepted part is dropped from the front
    // and the rest is tried again.
    while (!data.empty()) {
      ssize_t n = ::write(m_fd, data.data(), data.size());
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
  }

  bool close() override {
    if (m_fd < 0) return false;
    // The descriptor is closed even when the flush failed, and marked -1 so that the destructor
    // cannot close it a second time.
    bool synced = ::fsync(m_fd) == 0;
    bool closed = ::close(m_fd) == 0;
    m_fd = -1;
    return synced && closed;
  }

 private:
  int m_fd;
};

std::string parent_of(const std::string& path) {
  auto parent = std::filesystem::path(path).parent_path();
  return parent.empty() ? std::string(".") : parent.string();
}

// Makes a finished rename durable: the directory entry itself must reach the disk.
void sync_directory(const std::string& path) {
  int fd = ::open(parent_of(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

ReadResult DiskStore::read(const std::string& path, std::size_t max_bytes) {
  ReadResult result;
  // Non-blocking, so that a FIFO planted under a save's name cannot stall the open.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    // Only an absent file or path component counts as missing; a permission failure, for example,
    // is an error and must not look like a fresh start.
    result.status = errno == ENOENT || errno == ENOTDIR ? ReadResult::Status::missing
                                                        : ReadResult::Status::error;
    return result;
  }
  struct stat info {};
  // Checked on the open descriptor rather than the path, so the answer concerns the very file that
  // is read below.
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    result.status = ReadResult::Status::error;
    return result;
  }
  if (static_cast<std::uint64_t>(info.st_size) > max_bytes) {
    ::close(fd);
    result.status = ReadResult::Status::too_large;
    return result;
  }
  result.data.resize(static_cast<std::size_t>(info.st_size));
  std::size_t filled = 0;
  for (;;) {
    // A full buffer does not prove the end of the file. With a limit of 100 and 40 bytes at fstat,
    // the buffer grows to 101; if the file now holds 150 bytes, byte 101 is filled and the result
    // is too_large.
    if (filled == result.data.size()) {
      // The file may have grown since fstat; read on up to the limit.
      if (result.data.size() >= max_bytes + 1) break;
      result.data.resize(std::min(max_bytes + 1, result.data.size() + 65536));
    }
    ssize_t n = ::read(fd, result.data.data() + filled, result.data.size() - filled);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ::close(fd);
      result.data.clear();
      result.status = ReadResult::Status::error;
      return result;
    }
    if (n == 0) break;
    filled += static_cast<std::size_t>(n);
  }
  ::close(fd);
  result.data.resize(filled);
  if (filled > max_bytes) {
    result.data.clear();
    result.status = ReadResult::Status::too_large;
    return result;
  }
  result.status = ReadResult::Status::ok;
  return result;
}

bool DiskStore::exists(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0;
}

std::unique_ptr<FileWriter> DiskStore::open_write(const std::string& path) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return nullptr;
  return std::make_unique<DiskWriter>(fd);
}

bool DiskStore::rename(const std::string& from, const std::string& to) {
  if (::rename(from.c_str(), to.c_str()) != 0) return false;
  sync_directory(to);
  return true;
}

bool DiskStore::copy(const std::string& from, const std::string& to) {
  ReadResult source = read(from);
  if (!source.ok()) return false;
  return write_atomic(to, source.data);
}

bool DiskStore::remove(const std::string& path) {
  // A file that is already absent counts as removed, so repeating the call succeeds.
  return ::unlink(path.c_str()) == 0 || errno == ENOENT;
}

bool DiskStore::make_dirs(const std::string& path) {
  std::error_code error;
  std::filesystem::create_directories(path, error);
  // create_directories reports false for a directory that already existed, so success is judged by
  // what stands at the path afterwards.
  return std::filesystem::is_directory(path, error);
}

}  // namespace vaq::model
