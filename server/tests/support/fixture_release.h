#pragma once
#include <string>

namespace vaq::server::testing {

// Writes a tiny content release (release.json + files/) into `dir` and returns `dir`.
// Its catalog is the model's small test catalog with every foil variant listed.
std::string write_fixture_release(const std::string& dir, const std::string& version_salt = {});

}  // namespace vaq::server::testing
