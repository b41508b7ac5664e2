/*
 * Pools connections, guards write transactions and picks the engine for a store address. A Lease
 * takes a connection out of the pool and its destructor puts it back; a WriteTransaction adds the
 * writer's turn and a rollback unless commit() succeeded.
 */
#include "server/store/database.h"

#include <chrono>
#include <random>
#include <thread>

#include "server/store/postgres_database.h"
#include "server/store/sqlite_database.h"

namespace vaq::server {

const char* engine_name(Engine engine) { return engine == Engine::sqlite ? "sqlite" : "postgresql"; }

Lease::~Lease()
{
    // A moved-from lease holds no connection and returns nothing.
    if (conn_) db_->give_back(std::move(conn_));
}

Database::~Database() = default;

Lease Database::acquire()
{
    {
        std::lock_guard lock(pool_mutex_);
        if (!idle_.empty()) {
            auto c = std::move(idle_.back());
            idle_.pop_back();
            return Lease(*this, std::move(c));
        }
    }
    // Connecting happens outside the pool lock, so a slow connect does not block other threads.
    return Lease(*this, connect());
}

void Database::give_back(std::unique_ptr<Connection> conn)
{
    try {
        conn->reset_all();
    } catch (...) {
        // Called from a destructor, so nothing may escape; the failed connection is closed instead
        // of pooled.
        return;
    }
    if (!conn->reusable()) return;
    std::lock_guard lock(pool_mutex_);
    idle_.push_back(std::move(conn));
}

void Database::drop_idle()
{
    std::lock_guard lock(pool_mutex_);
    idle_.clear();
}

std::unique_ptr<Listening> Database::listen(const std::string&, std::function<void(const std::string&)>)
{
    return nullptr;
}

// The turn is taken before the connection and, by member order, released after it.
WriteTransaction::WriteTransaction(Database& db) : turn_(db.writer_turn()), lease_(db.acquire())
{
    lease_->begin_write();
}

WriteTransaction::~WriteTransaction()
{
    if (!done_) {
        try {
            lease_->rollback();
        } catch (...) {
        }
    }
}

void WriteTransaction::commit()
{
    lease_->commit();
    // Set only after success, so a failed commit still gets a rollback.
    done_ = true;
}

void conflict_pause(int attempt)
{
    thread_local std::minstd_rand rng{std::random_device{}()};
    // Attempt 2 waits 1 to 4 ms, attempt 6 up to 64.
    int ceiling = 1 << std::min(attempt, 6);  // 4 … 64 ms
    std::uniform_int_distribution<int> pick(1, ceiling);
    std::this_thread::sleep_for(std::chrono::milliseconds(pick(rng)));
}

std::string database_path(const std::string& data_dir) { return data_dir + "/vaq.sqlite3"; }

bool is_postgresql_address(const std::string& store)
{
    return store.rfind("postgresql://", 0) == 0 || store.rfind("postgres://", 0) == 0;
}

std::unique_ptr<Database> open_store(const std::string& store, const std::string& data_dir,
                                     const std::string& sqlite_synchronous)
{
    if (store.empty()) return std::make_unique<SqliteDatabase>(database_path(data_dir), sqlite_synchronous);
    if (!is_postgresql_address(store))
        throw StoreError("store must be a postgresql://user@host:port/database address");
    auto db = std::make_unique<PostgresDatabase>(store);
    // The temporary lease returns its connection to the pool at once, ready for the first request.
    db->acquire();  // unreachable is an error at start, never later
    return db;
}

}  // namespace vaq::server
