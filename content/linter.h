#pragma once
// `vaq-content lint`: the model's start-up checks, then the content traps, then the pictures.

#include <filesystem>
#include <string>
#include <vector>

#include "content/data_set.h"

namespace vaq::content {

struct LintReport {
  std::vector<std::string> problems;  // empty when the content passes
  bool ok() const { return problems.empty(); }
};

// `resource_dir` empty: the pictures and sounds the data name are not looked for.
LintReport lint(const DataSet& data, const std::filesystem::path& resource_dir);

}  // namespace vaq::content
