#pragma once
// The store layer: one interface for connections, statements and write transactions, with two
// engines behind it (store/sqlite_database.*, store/postgres_database.*).
//
// Queries are written once in SQL both engines accept, with `?` placeholders; the engine adapts
// them. Write transactions run through run_write(), which starts the work again when another
// transaction got in its way, so a rule between a read and a write never acts on stale rows.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

namespace vaq::server {

// An unexpected store failure; the transport answers it with a fixed 500 text.
struct StoreError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Another transaction changed what this one read or holds the lock it needs (a serialization
// failure, a deadlock, a busy lock of another process). The work is run again from the start;
// when that keeps failing, the caller is answered 40001.
struct StoreConflict : StoreError {
    using StoreError::StoreError;
};

// A unique key already holds the row: mostly a concurrent insert of the same thing (a request id,
// an address), so the work is run again and then finds the row.
struct StoreDuplicate : StoreError {
    using StoreError::StoreError;
};

enum class Engine { sqlite, postgresql };

const char* engine_name(Engine engine);

// What an engine implements for one prepared statement.
class StatementImpl {
public:
    virtual ~StatementImpl() = default;
    virtual void bind(int index, std::int64_t value) = 0;
    virtual void bind(int index, const std::string& value) = 0;
    virtual void bind_null(int index) = 0;
    virtual bool step() = 0;
    virtual std::int64_t int64(int column) const = 0;
    virtual std::string text(int column) const = 0;
    virtual bool is_null(int column) const = 0;
    virtual void reset() = 0;
};

// A cached statement of one connection; placeholders count from 1, columns from 0.
class Statement {
public:
    explicit Statement(StatementImpl* impl) : impl_(impl) {}
    Statement& bind(int index, std::int64_t value)
    {
        impl_->bind(index, value);
        return *this;
    }
    Statement& bind(int index, const std::string& value)
    {
        impl_->bind(index, value);
        return *this;
    }
    Statement& bind_null(int index)
    {
        impl_->bind_null(index);
        return *this;
    }
    bool step() { return impl_->step(); }  // true while a row is available
    void run()                              // steps to the end
    {
        while (step()) {
        }
    }
    std::int64_t int64(int column) const { return impl_->int64(column); }
    std::string text(int column) const { return impl_->text(column); }
    bool is_null(int column) const { return impl_->is_null(column); }
    void reset() { impl_->reset(); }

private:
    StatementImpl* impl_;
};

// One connection of an engine with its cached statements. Not shared between threads at once.
class Connection {
public:
    virtual ~Connection() = default;
    virtual Engine engine() const = 0;
    // Statements without parameters, e.g. a migration script.
    virtual void exec(const std::string& sql) = 0;
    // A cached, reset statement; valid until the next call with the same text on this connection.
    virtual Statement prepare(const std::string& sql) = 0;
    // Rows changed by the last statement run.
    virtual std::int64_t changes() const = 0;
    // Ends every half-read statement, so no stale read snapshot outlives a request.
    virtual void reset_all() = 0;
    virtual void begin_write() = 0;
    virtual void commit() = 0;
    virtual void rollback() = 0;
    // Announces `payload` to every listener of `channel` when the current transaction commits.
    virtual void notify(const std::string& channel, const std::string& payload) = 0;
    // False once the connection is lost or left inside a transaction: it is not pooled again.
    virtual bool reusable() const { return true; }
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

// A write transaction, rolled back unless committed. Prefer run_write(), which also starts the
// work again after a conflict.
class WriteTransaction {
public:
    explicit WriteTransaction(Database& db);
    ~WriteTransaction();
    WriteTransaction(const WriteTransaction&) = delete;
    WriteTransaction& operator=(const WriteTransaction&) = delete;
    Connection& conn() { return *lease_; }
    void commit();
    bool committed() const { return done_; }

private:
    std::unique_lock<std::mutex> turn_;
    Lease lease_;
    bool done_ = false;
};

// Stops a listener when destroyed.
class Listening {
public:
    virtual ~Listening() = default;
};

// A store: a pool of connections of one engine.
class Database {
public:
    virtual ~Database();
    virtual Engine engine() const = 0;
    Lease acquire();
    // Engine housekeeping off the request path (SQLite: WAL checkpoints on a thread of their own).
    virtual void start_background_work() {}
    // Calls `on_payload` (on a thread of the engine's) for every notice of `channel` from any
    // process, reconnecting by itself when the connection drops. Nothing for an engine without
    // notices (SQLite: one process holds every socket, so the in-process bus suffices).
    virtual std::unique_ptr<Listening> listen(const std::string& channel,
                                              std::function<void(const std::string& payload)> on_payload);
    // Where the store lives, without any password, for messages.
    virtual std::string describe() const = 0;

protected:
    friend class Lease;
    friend class WriteTransaction;
    virtual std::unique_ptr<Connection> connect() = 0;
    // SQLite has one writer at a time: writers of this process queue here first, so the
    // engine's busy wait only meets other processes. Nothing for engines with row locks.
    virtual std::unique_lock<std::mutex> writer_turn() { return {}; }
    void give_back(std::unique_ptr<Connection> conn);
    // Closes the pooled connections, e.g. after a setting they were opened with changed.
    void drop_idle();

private:
    std::mutex pool_mutex_;
    std::vector<std::unique_ptr<Connection>> idle_;
};

inline constexpr int kWriteAttempts = 6;
// A short random pause before attempt `attempt` (2, 3, …), so colliding writers spread out.
void conflict_pause(int attempt);

// Runs body(WriteTransaction&) in a fresh write transaction, again from the start after a
// conflict (at most kWriteAttempts times; then StoreConflict reaches the caller, who answers
// 40001). The body commits what it means to keep; anything else is rolled back. It may run more
// than once, so it must not act outside the store before its commit.
template <typename Body>
auto run_write(Database& db, Body&& body) -> std::invoke_result_t<Body&, WriteTransaction&>
{
    for (int attempt = 1;; ++attempt) {
        try {
            WriteTransaction tx(db);
            return body(tx);
        } catch (const StoreConflict&) {
            if (attempt >= kWriteAttempts) throw;
        } catch (const StoreDuplicate& e) {
            // A unique key that still holds after fresh reads is a fault of the caller's.
            if (attempt >= kWriteAttempts) throw StoreError(e.what());
        }
        conflict_pause(attempt + 1);
    }
}

// Opens the store the settings name: a postgresql:// address, or (empty) the SQLite file of the
// data folder. An address that cannot be reached throws StoreError at once.
std::unique_ptr<Database> open_store(const std::string& store, const std::string& data_dir,
                                     const std::string& sqlite_synchronous = "NORMAL");

// The SQLite file of a data folder.
std::string database_path(const std::string& data_dir);

// True for the addresses open_store hands to PostgreSQL.
bool is_postgresql_address(const std::string& store);

}  // namespace vaq::server
