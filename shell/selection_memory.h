#pragma once
// Remembers, per device and across runs, the item last chosen in each bound drop-down, and
// chooses it again when the drop-down is next built (selection_memory.cfg, section "choices").
#include <string>

#include "engine/gui/option_button.h"

namespace vaq::shell {

class selection_memory {
 public:
  static constexpr const char* FILE_NAME = "selection_memory.cfg";

  // Binds a drop-down to a scope; a drop-down bound already keeps its first binding.
  static void bind(vaq::engine::OptionButton& control, const std::string& scope);
  static void forget_prefix(const std::string& prefix);
  // The identity of item `index`: "id:" + record id / text / whole number, else "text:" + text.
  static std::string identity(const vaq::engine::OptionButton& control, int index);
  static std::string remembered(const std::string& scope);
  // Points the memo at a file (tests, and the shell at start-up with the data folder's file);
  // the memo is read again on next need.
  static void use_file(const std::string& path);
};

}  // namespace vaq::shell
