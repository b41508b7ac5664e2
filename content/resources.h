#pragma once
// Where packaged files live: "res://x" is the resource root + "/x".

#include <filesystem>
#include <string>

namespace vaq::content {

// The resource root: the VAQ_RESOURCE_DIR environment variable, else the build's own folder.
std::filesystem::path resource_root();
// The file a "res://" address names under `root`; empty for any other address.
std::filesystem::path resolve_resource(const std::filesystem::path& root, const std::string& address);

}  // namespace vaq::content
