#pragma once
#include <string>
#include <utility>
#include <vector>

#include "server/store/database.h"

namespace vaq::server {

// The numbered .sql files of store/migrations/, built into the program.
const std::vector<std::pair<int, std::string>>& migration_scripts();

// Applies every migration newer than the store's user_version, each in its own transaction.
void migrate(Database& db);

}  // namespace vaq::server
