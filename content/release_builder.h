#pragma once
// The content release the backend service loads: release.json and the card pictures, each
// named by the SHA-256 of its bytes. See content/RELEASE.md.

#include <filesystem>
#include <string>
#include <vector>

#include "content/data_set.h"

namespace vaq::content {

struct ReleaseFile {
  std::string name;                 // "<sha256>.<ext>"
  std::filesystem::path source;     // the packaged picture it is copied from
};

struct Release {
  Json record;                      // the content of release.json
  std::vector<ReleaseFile> files;   // in first-use order, each name once
};

// The literal the server replaces with its public card-art address.
inline constexpr const char* CARD_ART_TEMPLATE = "{card_art}";

// Builds the release from the data and the pictures under `resource_dir`; the error text is
// empty on success.
std::string build_release(const DataSet& data, const std::filesystem::path& resource_dir, Release& out);
// Builds and writes OUT/release.json and OUT/files/; files of an earlier release that the new one
// does not list are removed.
std::string publish_release(const DataSet& data, const std::filesystem::path& resource_dir,
                            const std::filesystem::path& out_dir);

}  // namespace vaq::content
