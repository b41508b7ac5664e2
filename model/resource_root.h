#pragma once
// Where the packaged files are: the VAQ_RESOURCE_DIR environment variable when set, else the
// folder the build gathered them into.

#include <string>

namespace vaq::model {

std::string packaged_resource_root();
// root + "/" + the packaged path, for "res://x" style names given without the scheme.
std::string resource_path(const std::string& root, const std::string& packaged_path);

}  // namespace vaq::model
