#pragma once
// The open-file dialog as a node of the scene: it opens when it enters the tree, polls the
// dialog every frame, reports the outcome once and then frees itself. While it exists the dialog
// is open, so callers can treat its presence as "the player is busy with the dialog".
#include <string>

#include "engine/core/node.h"
#include "engine/core/signal.h"
#include "engine/platform/file_dialog.h"

namespace vaq::engine {

class FileDialogNode : public Node {
 public:
  FileDialogNode(std::string program, FileDialogOptions options);
  std::string_view type_name() const override { return "FileDialogNode"; }

  Signal<std::string> file_selected;  // the chosen path
  Signal<> canceled;
  Signal<std::string> failed;          // why the dialog could not run

  const FileDialog& dialog() const { return m_dialog; }

 protected:
  void on_enter_tree() override;
  void on_exit_tree() override;
  void on_process(double dt) override;

 private:
  void report();

  FileDialog m_dialog;
  FileDialogOptions m_options;
  std::string m_error;
  bool m_reported = false;
};

}  // namespace vaq::engine
