#pragma once
// The checks the game model runs on the packaged data at start, in the model's order and with
// its messages. The tool runs them so that a broken file never reaches a build.

#include <string>

#include "content/data_set.h"

namespace vaq::content {

// The first failing check's message, or the empty text when the data pass.
std::string check_packaged(const DataSet& data);

}  // namespace vaq::content
