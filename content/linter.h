#pragma once
// `vaq-content lint`: the game model's start-up checks, then the content traps, then the files.

#include <filesystem>
#include <string>
#include <vector>

#include "content/data_set.h"

namespace vaq::content {

struct LintReport {
  std::vector<std::string> problems;  // empty when the content passes
  bool ok() const { return problems.empty(); }
};

// The model's start-up checks on the files of `data_dir` (its first message), then every content
// trap; with a `resource_dir`, also the pictures and sounds the data name.
LintReport lint(const std::filesystem::path& data_dir, const std::filesystem::path& resource_dir);

}  // namespace vaq::content
