#pragma once
// The kit's side of what the shell asks of it (shell/shell_ui.h): paper confirmation sheets,
// reward notices, the paper theme, the page footers and the remote-picture settings.
#include "shell/shell_ui.h"

namespace vaq::ui {

vaq::shell::shell_ui kit_shell_ui();

}  // namespace vaq::ui
