#pragma once
#include <sqlite3.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <thread>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

namespace vaq::server {

// An unexpected store failure; the transport answers it with a fixed 500 text.
struct StoreError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class Statement {
public:
    explicit Statement(sqlite3_stmt* stmt) : stmt_(stmt) {}
    Statement& bind(int index, std::int64_t value);
    Statement& bind(int index, const std::string& value);
    Statement& bind_null(int index);
    bool step();  // true while a row is available
    void run();   // steps to the end
    std::int64_t int64(int column) const;
    std::string text(int column) const;
    bool is_null(int column) const;
    void reset();

private:
    sqlite3_stmt* stmt_;
};

// One SQLite connection with its cached statements. Not shared between threads at once.
class Connection {
public:
    Connection(const std::string& path, const std::string& synchronous, bool auto_checkpoint = true);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    void exec(const std::string& sql);
    // A cached, reset statement; valid until the next call with the same text on this connection.
    Statement prepare(const std::string& sql);
    std::int64_t changes() const;
    // Ends every half-read statement, so no stale read snapshot outlives a request.
    void reset_all();

private:
    sqlite3* db_ = nullptr;
    std::unordered_map<std::string, sqlite3_stmt*> cache_;
};

class Database;

// A connection borrowed from the pool for one request.
class Lease {
public:
    Lease(Database& db, std::unique_ptr<Connection> conn) : db_(&db), conn_(std::move(conn)) {}
    Lease(Lease&&) = default;
    ~Lease();
    Connection& operator*() { return *conn_; }
    Connection* operator->() { return conn_.get(); }

private:
    Database* db_;
    std::unique_ptr<Connection> conn_;
};

// A write transaction: BEGIN IMMEDIATE, rolled back unless committed. Writers of this process queue
// on a mutex first, so SQLite's own busy wait only meets other processes.
class WriteTransaction {
public:
    explicit WriteTransaction(Database& db);
    ~WriteTransaction();
    Connection& conn() { return *lease_; }
    void commit();

private:
    std::unique_lock<std::mutex> lock_;
    Lease lease_;
    bool done_ = false;
};

// SQLite in WAL mode behind a small connection pool.
class Database {
public:
    Database(std::string path, std::string synchronous = "NORMAL");
    ~Database();
    Lease acquire();
    // Moves WAL checkpoints (and their fsync) off the request path onto a thread of their own.
    void start_background_checkpoints();
    const std::string& path() const { return path_; }

private:
    friend class Lease;
    friend class WriteTransaction;
    void give_back(std::unique_ptr<Connection> conn);

    std::string path_;
    std::string synchronous_;
    std::mutex pool_mutex_;
    std::vector<std::unique_ptr<Connection>> idle_;
    std::mutex write_mutex_;
    bool background_checkpoints_ = false;
    std::thread checkpointer_;
    std::mutex stop_mutex_;
    std::condition_variable stop_cv_;
    bool stopping_ = false;
};

}  // namespace vaq::server
