#pragma once
// A small content release with real pictures, for the content step and the card art cache: the
// model's test catalog, each base card drawn as a tiny PNG of its own colour, written as
// release.json + files/ the way the backend's publish command reads it.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/io/json.h"

namespace vaq::services::testing {

struct art_release {
  std::string dir;
  std::string content_version;
  vaq::engine::Json body;  // release.json as written
};

// `tweak` may change the release's members before its version is computed; `salt` changes
// every picture (and so the version).
art_release write_art_release(const std::string& dir, const std::string& salt = {},
                              const std::function<void(vaq::engine::Json&)>& tweak = {});
// The content reply the backend gives for `release` when its public address is `public_url`
// (artwork and file addresses under its card-art bucket).
vaq::engine::Json bootstrap_reply(const art_release& release, const std::string& public_url);
// The picture files of the release, by address under `public_url`.
std::vector<std::pair<std::string, std::string>> release_pictures(const art_release& release,
                                                                   const std::string& public_url);
// A PNG of width × height filled with one colour derived from `seed`.
std::string tiny_png(const std::string& seed, int width = 8, int height = 12);
// The packaged data the release is drawn from (root of data/), for throw-away models.
std::string fixture_data_root();

}  // namespace vaq::services::testing
