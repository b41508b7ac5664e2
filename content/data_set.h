#pragma once
// The packaged data files as the tool reads them from one data folder.

#include <filesystem>
#include <optional>

#include "content/json.h"

namespace vaq::content {

struct DataSet {
  // Each member is absent when its file is missing or not valid JSON.
  std::optional<Json> catalog;
  std::optional<Json> economy;
  std::optional<Json> station;
  std::optional<Json> workshop;
  std::optional<Json> foil_patterns;
  std::optional<Json> audio;

  static DataSet load(const std::filesystem::path& data_dir);
};

}  // namespace vaq::content
