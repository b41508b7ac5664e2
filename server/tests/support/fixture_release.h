#pragma once
#include <functional>
#include <string>

#include "server/core/json.h"

namespace vaq::server::testing {

// Writes a tiny content release (release.json + files/) into `dir` and returns `dir`.
// Its catalog is the model's small test catalog with every foil variant listed.
// `tweak` may change release.json's members before the version is computed.
std::string write_fixture_release(const std::string& dir, const std::string& version_salt = {},
                                  const std::function<void(Json& body)>& tweak = {});

}  // namespace vaq::server::testing
