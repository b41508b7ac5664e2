/*
 * Chooses the database engine for the tests from the environment. On PostgreSQL each TestStore
 * creates a database on the shared cluster and drops it in its destructor; on SQLite it does
 * nothing and its address stays empty. open_test_data_dir writes a given address into
 * settings.json before the folder is opened.
 */
#include "server/tests/support/test_store.h"

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "server/core/crypto.h"
#include "server/store/postgres_database.h"

namespace vaq::server::testing {

bool testing_postgresql()
{
    const char* s = std::getenv("VAQ_TEST_STORE");
    return s && std::string(s) == "postgresql";
}

std::string cluster_address()
{
    // An empty variable counts as unset; then the first line of the address file decides.
    if (const char* a = std::getenv("VAQ_TEST_POSTGRES"); a && *a) return a;
    std::ifstream in(VAQ_POSTGRES_ADDRESS_FILE);
    std::string line;
    if (std::getline(in, line) && !line.empty()) return line;
    throw std::runtime_error(
        "no PostgreSQL cluster for the tests: run them through scripts/test or ctest (whose fixture starts one)");
}

std::string with_database(const std::string& base, const std::string& database)
{
    // Searching past "://" finds the slash before the database name; a query string is put back
    // after the new name.
    std::size_t slash = base.find('/', base.find("://") + 3);
    std::size_t query = base.find('?');
    std::string tail = query == std::string::npos ? std::string() : base.substr(query);
    return base.substr(0, slash == std::string::npos ? base.size() : slash) + "/" + database + tail;
}

TestStore::TestStore()
{
    if (!testing_postgresql()) return;
    static std::atomic<int> count{0};
    // The process id separates test programs running side by side, the counter the stores within
    // one.
    name_ = "vaq_t" + std::to_string(::getpid()) + "_" + std::to_string(++count) + "_" +
            crypto::hex(crypto::random_bytes(3));
    PostgresDatabase admin(cluster_address());
    admin.acquire()->exec("CREATE DATABASE " + name_);
    address_ = with_database(cluster_address(), name_);
}

TestStore::~TestStore()
{
    if (name_.empty()) return;
    try {
        PostgresDatabase admin(cluster_address());
        // FORCE ends sessions still connected, which would otherwise make PostgreSQL refuse the
        // drop.
        admin.acquire()->exec("DROP DATABASE IF EXISTS " + name_ + " WITH (FORCE)");
    } catch (...) {
        // The cluster goes away with the run anyway.
    }
}

SettingsResult open_test_data_dir(const std::string& dir, const std::string& store)
{
    if (!store.empty()) {
        std::filesystem::create_directories(dir);
        Json j = Settings{}.to_json();
        j["store"] = store;
        std::ofstream(dir + "/settings.json", std::ios::trunc) << j.dump(2);
    }
    return open_data_dir(dir);
}

}  // namespace vaq::server::testing
