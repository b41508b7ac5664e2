#pragma once
#include "server/core/settings.h"
#include "server/store/database.h"

namespace vaq::server {

// With a shared store, every process signs with one token secret and runs with one set of
// settings: the first process to start stores its own (its settings file less the keys each
// process keeps, and a new secret) and every later one adopts them. With the SQLite store both
// stay in the data folder, as they always were.
void adopt_shared_settings(Database& db, Settings& settings);

// Changes a shared setting for every process (taken at their next start). Empty on success.
std::string set_shared_setting(Database& db, const std::string& key, const Json& value);

}  // namespace vaq::server
