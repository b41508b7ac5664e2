#pragma once
// The native open-file dialog: zenity as a child process, polled from the frame loop so a frame
// never waits for the player. Arguments go to the program as a list (never through a shell).
#include <string>
#include <sys/types.h>
#include <vector>

namespace vaq::engine {

struct FileFilter {
  std::string name;                   // "图片"
  std::vector<std::string> patterns;  // "*.png", …

  // Reads the "*.png,*.jpg,*.jpeg,*.webp ; 图片" form.
  static FileFilter parse(const std::string& text);
};

struct FileDialogOptions {
  std::string title;
  std::vector<FileFilter> filters;
  std::string start_folder;  // empty: the program's own choice
  int width = 0;             // pixels, 0: the program's own choice
  int height = 0;
};

class FileDialog {
 public:
  enum class State { idle, open, chosen, cancelled, failed };

  // program: the dialog program to run ("zenity"; tests pass a stand-in script).
  explicit FileDialog(std::string program = "zenity");
  ~FileDialog();
  FileDialog(const FileDialog&) = delete;
  FileDialog& operator=(const FileDialog&) = delete;

  // Starts the dialog; returns the error (already open, program missing).
  std::string open(const FileDialogOptions& options);
  // Collects the child's output and exit without waiting.
  void poll();
  State state() const { return m_state; }
  bool is_open() const { return m_state == State::open; }
  // The chosen file once the state is chosen.
  const std::string& path() const { return m_path; }
  // Closes an open dialog (the player left the page); the state becomes cancelled.
  void close();

  static std::vector<std::string> arguments(const FileDialogOptions& options);

 private:
  void finish(int status);
  void drain();

  std::string m_program;
  State m_state = State::idle;
  pid_t m_child = -1;
  int m_out = -1;
  std::string m_output;
  std::string m_path;
};

}  // namespace vaq::engine
