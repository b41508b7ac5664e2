/*
 * Drives one FileDialog from node callbacks: entering the tree opens it, each process step polls
 * it, and the first step that finds it no longer open emits one signal and queues the node for
 * deletion.
 */
#include "engine/platform/file_dialog_node.h"

namespace vaq::engine {

FileDialogNode::FileDialogNode(std::string program, FileDialogOptions options)
    : Node("FileDialog"), m_dialog(std::move(program)), m_options(std::move(options)) {}

void FileDialogNode::on_enter_tree() {
  if (m_dialog.state() != FileDialog::State::idle) return;
  m_error = m_dialog.open(m_options);
  // Also on when open() failed, so the failure is signalled from on_process and not while entering
  // the tree.
  set_process(true);
}

void FileDialogNode::on_exit_tree() { m_dialog.close(); }

void FileDialogNode::on_process(double) {
  m_dialog.poll();
  if (!m_dialog.is_open()) report();
}

void FileDialogNode::report() {
  if (m_reported) return;
  m_reported = true;
  set_process(false);
  switch (m_dialog.state()) {
    case FileDialog::State::chosen: file_selected.emit(m_dialog.path()); break;
    // m_error is empty when the program started but ended badly, hence the general text.
    case FileDialog::State::failed: failed.emit(m_error.empty() ? "the file dialog failed" : m_error); break;
    default: canceled.emit(); break;
  }
  queue_free();
}

}  // namespace vaq::engine
