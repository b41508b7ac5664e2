/*
 * Wraps POSIX file calls so that failures come back as error texts or simple flags. Replacing a
 * file builds on the smaller steps: write and flush a temporary file beside the target, optionally
 * back up the old content, rename over the target, then flush the folder. Each step that fails
 * removes its temporary file and leaves the target's content as it was.
 */
#include "engine/io/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace vaq::engine {
namespace {

// Reads errno, so it has to run before close() or another call can change it.
std::string errno_text(const char* what, const std::string& path) {
  return std::string(what) + " " + path + ": " + std::strerror(errno);
}

std::string parent_of(const std::string& path) {
  auto parent = std::filesystem::path(path).parent_path().string();
  // A bare name such as "a.txt" has an empty parent, which stands for the current folder.
  return parent.empty() ? "." : parent;
}

}  // namespace

bool Files::exists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

bool Files::is_directory(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::int64_t Files::length(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
  return static_cast<std::int64_t>(st.st_size);
}

IoResult<std::string> Files::read(const std::string& path, std::int64_t max_bytes) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return IoResult<std::string>::failure(errno_text("cannot open", path));
  struct stat st {};
  // Asks the open descriptor and not the path, so the check and the reading concern the same file
  // even if the path is replaced meanwhile.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return IoResult<std::string>::failure("not a regular file: " + path);
  }
  if (st.st_size > max_bytes) {
    ::close(fd);
    return IoResult<std::string>::failure("file too large: " + path);
  }
  std::string out;
  out.reserve(static_cast<std::size_t>(st.st_size));
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      std::string why = errno_text("cannot read", path);
      ::close(fd);
      return IoResult<std::string>::failure(why);
    }
    if (n == 0) break;
    out.append(buf, static_cast<std::size_t>(n));
    // Checked again while reading because the file can grow after fstat, and some special files
    // report a size of 0.
    if (static_cast<std::int64_t>(out.size()) > max_bytes) {
      ::close(fd);
      return IoResult<std::string>::failure("file too large: " + path);
    }
  }
  ::close(fd);
  return IoResult<std::string>::success(std::move(out));
}

std::string Files::write(const std::string& path, std::string_view bytes, bool flush) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return errno_text("cannot create", path);
  const char* p = bytes.data();
  std::size_t left = bytes.size();
  // write() may take fewer bytes than offered: if 60 of 100 are taken, the pointer moves by 60 and
  // the loop offers the other 40.
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      std::string why = errno_text("cannot write", path);
      ::close(fd);
      return why;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  if (flush && ::fsync(fd) != 0) {
    std::string why = errno_text("cannot flush", path);
    ::close(fd);
    return why;
  }
  // Some file systems report a delayed write error only on close.
  if (::close(fd) != 0) return errno_text("cannot close", path);
  return {};
}

std::string Files::write_atomic(const std::string& path, std::string_view bytes, Backup backup) {
  const std::string tmp = path + ".tmp";
  if (auto err = write(tmp, bytes); !err.empty()) {
    remove(tmp);
    return err;
  }
  if (backup == Backup::keep && exists(path)) {
    // The backup is a copy and not a rename, so path exists throughout. If it fails, the new
    // content is dropped and the current file stays.
    if (auto err = copy(path, path + ".bak"); !err.empty()) {
      remove(tmp);
      return err;
    }
  }
  if (auto err = move_replace(tmp, path); !err.empty()) {
    remove(tmp);
    return err;
  }
  return {};
}

std::string Files::copy(const std::string& from, const std::string& to) {
  // Files above 256 MiB are refused, which also makes write_atomic() fail when it has to back up
  // such a file.
  auto content = read(from, kDefaultMax * 4);
  if (!content.ok()) return content.error;
  // For a backup this is path + ".bak.tmp", distinct from the path + ".tmp" that already holds the
  // new content.
  const std::string tmp = to + ".tmp";
  if (auto err = write(tmp, content.value); !err.empty()) {
    remove(tmp);
    return err;
  }
  if (auto err = move_replace(tmp, to); !err.empty()) {
    remove(tmp);
    return err;
  }
  return {};
}

std::string Files::move_replace(const std::string& from, const std::string& to) {
  if (auto error = rename_over(from, to); !error.empty()) return error;
  // The rename survives a power loss only once the folder is flushed. A failure of that flush is
  // not reported, since the new file is already in place.
  sync_directory_of(to);
  return {};
}

std::string Files::rename_over(const std::string& from, const std::string& to) {
  if (std::rename(from.c_str(), to.c_str()) != 0) return errno_text("cannot rename to", to);
  return {};
}

bool Files::remove(const std::string& path) {
  return ::unlink(path.c_str()) == 0;
}

bool Files::make_dirs(const std::string& path) {
  std::error_code ec;
  std::filesystem::create_directories(path, ec);
  // create_directories() returns false for a folder that already exists, so the answer comes from
  // looking at the result.
  return std::filesystem::is_directory(path, ec);
}

void Files::sync_file(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

void Files::sync_directory_of(const std::string& path) {
  int fd = ::open(parent_of(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace vaq::engine
