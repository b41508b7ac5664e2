#pragma once
// Whole-file reads and writes for the tool and the generators.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace vaq::content {

std::optional<std::string> read_file(const std::filesystem::path& path);
// Writes through a temporary file and a rename, creating parent folders.
bool write_file(const std::filesystem::path& path, std::string_view bytes);
// Writes only when the bytes differ, so unchanged outputs keep their time stamps.
bool write_if_changed(const std::filesystem::path& path, std::string_view bytes);

}  // namespace vaq::content
