#pragma once
// The game model's own verdict on the content: its start-up checks of the packaged files, and
// its check of a game record built from a published release (what a client does with it).

#include <filesystem>
#include <string>

#include "content/data_set.h"

namespace vaq::content {

// The model's initialize on the data folder's files: its first message, or the empty text.
std::string model_initialize(const std::filesystem::path& data_dir);
// A model initialised from `data_dir` validates the release's content as a fresh player's game
// record (the client's content step); the empty text when it is accepted.
std::string model_accepts_release(const std::filesystem::path& data_dir, const Json& release);

}  // namespace vaq::content
