#pragma once
// One picture with every base card's artwork in a grid, for looking the art over at a glance.

#include <filesystem>
#include <string>

#include "content/data_set.h"

namespace vaq::content {

// Error text, empty on success.
std::string write_contact_sheet(const DataSet& data, const std::filesystem::path& resource_dir,
                                const std::filesystem::path& out_png);

}  // namespace vaq::content
