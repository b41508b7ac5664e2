#pragma once
// Checks beyond the model's start-up validation: content that loads but breaks a rule later
// (a recipe that can never be crafted, a workshop job the reading rules refuse, a record too
// large for the wire). Each problem is reported with its own message.

#include <string>
#include <vector>

#include "content/data_set.h"

namespace vaq::content {

// Every problem found, in a stable order; empty when the data are sound.
std::vector<std::string> check_traps(const DataSet& data);

// The size in bytes of a full game record built from the data for a well-stocked player.
std::size_t game_record_size(const DataSet& data);

constexpr std::size_t GAME_RECORD_LIMIT = 1024 * 1024;

}  // namespace vaq::content
