#pragma once
// The desktop build's copy of the downloaded content: the whole content reply, kept as JSON text
// in the per-user data folder and replaced in one step. The client only writes it.
#include <string>

#include "engine/io/json.h"

namespace vaq::services {

class content_store {
 public:
  // `data_dir` empty: the per-user data folder.
  explicit content_store(std::string data_dir = {});

  // True when the reply was saved; otherwise `last_error` tells the player why.
  bool save_config(const vaq::engine::Json& reply);
  // save_config in two halves, for a caller that writes while other work goes on and replaces
  // the copy only once that work succeeded: prepare writes the new copy beside the current one,
  // flushed to the disk; commit puts it in place; discard drops it. Same results and errors.
  // `flushed` false: the new copy is not waited for on the disk (the caller syncs it later).
  bool prepare(const vaq::engine::Json& reply, bool flushed = true);
  bool commit();
  void discard();
  // commit without waiting for the disk: the copy is in place when it returns; syncing the
  // folder of path() (any thread, later) makes the move last.
  bool place();
  std::string path() const;

  std::string last_error;

 private:
  std::string data_dir_;
};

}  // namespace vaq::services
