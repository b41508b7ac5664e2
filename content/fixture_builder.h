#pragma once
// A larger catalog grown from the packaged one, for benchmarks of how the game record scales.
// Never packaged or published to players: the build writes it into its own folder.

#include <filesystem>
#include <string>

#include "content/json.h"

namespace vaq::content {

// The catalog with `base_cards` base cards: the packaged cards first, then numbered copies of
// them ("<id>_g<n>", names numbered too) with their sets, recipes, prices and draw weights
// copied alongside. Copies keep the original's picture, so the picture files stay the same.
Json grown_catalog(const Json& catalog, int base_cards);

// Writes a data folder: every file of `data_dir`, the catalog grown as above. The error text.
std::string write_grown_data(const std::filesystem::path& data_dir, const std::filesystem::path& out_dir,
                             int base_cards);

}  // namespace vaq::content
