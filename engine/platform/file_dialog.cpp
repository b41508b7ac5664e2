/*
 * Runs the dialog program as a child whose standard output is a pipe, and turns its output and
 * exit code into a path and a state. open() starts the child, poll() is then called repeatedly
 * until finish() has settled the outcome, and close() ends it early. m_child and m_out are set
 * while the state is open and go back to -1 when it ends.
 */
#include "engine/platform/file_dialog.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

extern char** environ;

namespace vaq::engine {
namespace {

// Checked before a read is appended, so m_output can pass it by almost one 4096-byte read.
constexpr std::size_t kMaxOutput = 64 * 1024;

std::string trim(const std::string& s) {
  auto b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return {};
  auto e = s.find_last_not_of(" \t\r\n");
  return s.substr(b, e - b + 1);
}

}  // namespace

// "*.png,*.jpg ; Images" gives the patterns "*.png" and "*.jpg" and the name "Images". Empty
// entries between commas are dropped.
FileFilter FileFilter::parse(const std::string& text) {
  FileFilter f;
  auto semi = text.find(';');
  std::string list = text.substr(0, semi);
  f.name = semi == std::string::npos ? std::string() : trim(text.substr(semi + 1));
  std::size_t at = 0;
  // After a trailing comma at equals the size; that pass finds an empty entry and leaves through
  // the break.
  while (at <= list.size()) {
    auto comma = list.find(',', at);
    std::string p = trim(list.substr(at, comma == std::string::npos ? std::string::npos : comma - at));
    if (!p.empty()) f.patterns.push_back(p);
    if (comma == std::string::npos) break;
    at = comma + 1;
  }
  if (f.name.empty()) f.name = list;
  return f;
}

FileDialog::FileDialog(std::string program) : m_program(std::move(program)) {}

FileDialog::~FileDialog() { close(); }

std::vector<std::string> FileDialog::arguments(const FileDialogOptions& o) {
  std::vector<std::string> args{"--file-selection"};
  if (!o.title.empty()) args.push_back("--title=" + o.title);
  for (const auto& f : o.filters) {
    // The name and patterns above become "Images | *.png *.jpg".
    std::string filter = f.name + " |";
    for (const auto& p : f.patterns) filter += " " + p;
    args.push_back("--file-filter=" + filter);
  }
  if (!o.start_folder.empty()) {
    std::string folder = o.start_folder;
    // The trailing slash marks the path as a folder to start in, not a file to preselect.
    if (folder.back() != '/') folder += '/';
    args.push_back("--filename=" + folder);
  }
  if (o.width > 0) args.push_back("--width=" + std::to_string(o.width));
  if (o.height > 0) args.push_back("--height=" + std::to_string(o.height));
  return args;
}

std::string FileDialog::open(const FileDialogOptions& options) {
  if (m_state == State::open) return "a file dialog is already open";
  m_output.clear();
  m_path.clear();
  int fds[2];
  // With close-on-exec the child keeps neither pipe end, only the copy that dup2 puts on its
  // standard output.
  if (::pipe2(fds, O_CLOEXEC) != 0) return std::string("cannot make a pipe: ") + std::strerror(errno);
  std::vector<std::string> args = arguments(options);
  args.insert(args.begin(), m_program);
  std::vector<char*> argv;
  // These pointers refer into the strings of args, which must not change until the spawn.
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  int rc = posix_spawnp(&pid, m_program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(fds[1]);
  // posix_spawnp returns the error number itself, so the message uses rc and not errno.
  if (rc != 0) {
    ::close(fds[0]);
    m_state = State::failed;
    return "cannot start " + m_program + ": " + std::strerror(rc);
  }
  ::fcntl(fds[0], F_SETFL, ::fcntl(fds[0], F_GETFL) | O_NONBLOCK);
  m_child = pid;
  m_out = fds[0];
  m_state = State::open;
  return {};
}

void FileDialog::drain() {
  if (m_out < 0) return;
  char buf[4096];
  for (;;) {
    ssize_t n = ::read(m_out, buf, sizeof buf);
    if (n > 0) {
      // Output beyond the cap is read and thrown away, since a child facing a full pipe would
      // block and never exit.
      if (m_output.size() < kMaxOutput) m_output.append(buf, static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    break;  // no more for now (EAGAIN) or end of output
  }
}

void FileDialog::poll() {
  if (m_state != State::open) return;
  drain();
  int status = 0;
  pid_t r = ::waitpid(m_child, &status, WNOHANG);
  if (r == 0) return;
  // Picks up what the child wrote between the first drain and its exit; finish() closes the pipe.
  drain();
  // If waitpid fails, -1 stands in for the status and finish() reports failure.
  finish(r == m_child ? status : -1);
}

void FileDialog::finish(int status) {
  if (m_out >= 0) ::close(m_out);
  m_out = -1;
  m_child = -1;
  if (status >= 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0) {
    // One file: the first line of the output.
    // Only the line break goes: a file name may begin or end with spaces.
    std::string first = m_output.substr(0, m_output.find('\n'));
    if (!first.empty() && first.back() == '\r') first.pop_back();
    m_path = first;
    // Success without a file name counts as cancelled, so a chosen state has a non-empty path.
    m_state = m_path.empty() ? State::cancelled : State::chosen;
  } else if (status >= 0 && WIFEXITED(status) && WEXITSTATUS(status) == 1) {
    m_state = State::cancelled;
  } else {
    m_state = State::failed;
  }
}

void FileDialog::close() {
  if (m_state != State::open) return;
  // The dialog holds nothing worth saving, and SIGKILL makes the wait below short.
  ::kill(m_child, SIGKILL);
  int status = 0;
  ::waitpid(m_child, &status, 0);
  if (m_out >= 0) ::close(m_out);
  m_out = -1;
  m_child = -1;
  m_state = State::cancelled;
}

}  // namespace vaq::engine
