#pragma once
#include <string>
#include <vector>

#include "server/store/database.h"

namespace vaq::server {

// One numbered .sql file of a component's migrations/ folder (store/migrations, or a family's
// <family>/migrations), built into the program. `engine` is empty for a script both engines run;
// NNN_name.sqlite.sql and NNN_name.postgresql.sql stand in for it where the dialects differ.
struct Migration {
    std::string component;
    int number = 0;
    std::string engine;
    std::string sql;
};

const std::vector<Migration>& migration_scripts();

// Applies every migration of `components` (in that order) that the store has not seen, each in
// its own transaction. Safe when several processes start at once.
void migrate(Database& db, const std::vector<std::string>& components = {"store"});

}  // namespace vaq::server
