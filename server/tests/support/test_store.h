#pragma once
#include <string>

#include "server/core/settings.h"

namespace vaq::server::testing {

// The engine the server tests run against. The same tests run twice: as they stand (SQLite), and
// with VAQ_TEST_STORE=postgresql on the throwaway cluster that scripts/test (VAQ_TEST_POSTGRES)
// or the test fixture (its address file) started.
bool testing_postgresql();

// A database of its own for one test on that cluster, dropped at the end; nothing for SQLite.
class TestStore {
public:
    TestStore();
    ~TestStore();
    TestStore(const TestStore&) = delete;
    TestStore& operator=(const TestStore&) = delete;
    // The `store` setting: a postgresql:// address, or empty for the data folder's SQLite file.
    const std::string& address() const { return address_; }

private:
    std::string name_;
    std::string address_;
};

// Opens a data folder whose settings.json names `store`, so every command run on it with
// --data alone uses that store too.
SettingsResult open_test_data_dir(const std::string& dir, const std::string& store);

// The cluster's address (fails the test when there is none).
std::string cluster_address();
// `base` with its database replaced by `database`.
std::string with_database(const std::string& base, const std::string& database);

}  // namespace vaq::server::testing
