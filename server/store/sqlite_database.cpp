/*
 * Runs the store on one SQLite file in WAL mode. Each connection caches its prepared statements by
 * SQL text and lists those stepped, so that commit, rollback and reset_all can end open reads
 * without walking the whole cache. Result codes become StoreConflict, StoreDuplicate or
 * StoreError. Connections checkpoint the log themselves until start_background_work hands that to
 * a thread, which the destructor stops and joins.
 */
#include "server/store/sqlite_database.h"

#include <chrono>
#include <vector>

namespace vaq::server {

namespace {

[[noreturn]] void raise(int rc, const std::string& msg)
{
    // The low byte is the primary code, so variants count as well: SQLITE_BUSY_SNAPSHOT is 517,
    // and 517 & 0xff is 5, SQLITE_BUSY. Duplicates are matched on the full code, since the primary
    // SQLITE_CONSTRAINT also covers foreign keys and NOT NULL.
    int primary = rc & 0xff;
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED) throw StoreConflict(msg);
    if (rc == SQLITE_CONSTRAINT_UNIQUE || rc == SQLITE_CONSTRAINT_PRIMARYKEY) throw StoreDuplicate(msg);
    throw StoreError(msg);
}

[[noreturn]] void fail(sqlite3* db, int rc, const char* what)
{
    raise(rc, std::string(what) + ": " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)));
}

void check(sqlite3* db, int rc, const char* what)
{
    if (rc != SQLITE_OK && rc != SQLITE_ROW && rc != SQLITE_DONE) fail(db, rc, what);
}

// Row locks mean nothing where a write transaction holds the whole file: the clause goes.
std::string adapted(const std::string& sql)
{
    for (const char* clause : {" FOR UPDATE SKIP LOCKED", " FOR UPDATE"}) {
        std::size_t at = sql.rfind(clause);
        // Cuts the clause only at the very end, where nothing but spaces, newlines or semicolons
        // follow: SELECT id FROM jobs FOR UPDATE; becomes SELECT id FROM jobs. The same words
        // elsewhere in the text stay.
        if (at != std::string::npos && sql.find_first_not_of(" \n;", at + std::string(clause).size()) == std::string::npos)
            return sql.substr(0, at);
    }
    return sql;
}

class SqliteStatement : public StatementImpl {
public:
    // `stepped` lists the connection's statements stepped since their last end.
    SqliteStatement(sqlite3_stmt* stmt, std::vector<SqliteStatement*>& stepped) : stmt_(stmt), stepped_(stepped) {}
    ~SqliteStatement() override { sqlite3_finalize(stmt_); }
    void bind(int index, std::int64_t value) override { check(db(), sqlite3_bind_int64(stmt_, index, value), "bind"); }
    void bind(int index, const std::string& value) override
    {
        // SQLITE_TRANSIENT makes SQLite copy the text, so the caller's string may be gone before
        // the step.
        check(db(), sqlite3_bind_text(stmt_, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT),
              "bind");
    }
    void bind_null(int index) override { check(db(), sqlite3_bind_null(stmt_, index), "bind"); }
    bool step() override
    {
        // Listed before the step, so a statement whose step fails is ended as well. The flag keeps
        // it from being listed once per row.
        if (!listed_) {
            stepped_.push_back(this);
            listed_ = true;
        }
        int rc = sqlite3_step(stmt_);
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) return false;
        int code = sqlite3_extended_errcode(db());
        sqlite3_reset(stmt_);
        fail(db(), code, "step");
    }
    std::int64_t int64(int column) const override { return sqlite3_column_int64(stmt_, column); }
    std::string text(int column) const override
    {
        // The text call comes first because it may convert the value, and the byte count then
        // matches the converted text.
        const unsigned char* p = sqlite3_column_text(stmt_, column);
        int n = sqlite3_column_bytes(stmt_, column);
        return p ? std::string(reinterpret_cast<const char*>(p), static_cast<std::size_t>(n)) : std::string();
    }
    bool is_null(int column) const override { return sqlite3_column_type(stmt_, column) == SQLITE_NULL; }
    // Clears the bindings but leaves the statement listed, which costs at most one more harmless
    // reset later.
    void reset() override
    {
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
    }
    // Leaves the bindings alone and does not remove the statement from the list; reset_all, its
    // caller, empties that list right after.
    void end()
    {
        sqlite3_reset(stmt_);
        listed_ = false;
    }

private:
    sqlite3* db() const { return sqlite3_db_handle(stmt_); }
    sqlite3_stmt* stmt_;
    std::vector<SqliteStatement*>& stepped_;
    bool listed_ = false;
};

// SQLite counts every allocation under one process-wide mutex unless told not to; with a
// connection per thread that mutex was the busiest lock of a sync. Takes effect only before the
// library's first use in the process.
void configure_library_once()
{
    // The static local runs the call once per process, even when several threads open their first
    // connection together.
    static const bool configured = [] {
        sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
        return true;
    }();
    (void)configured;
}

class SqliteConnection : public Connection {
public:
    SqliteConnection(const std::string& path, const std::string& synchronous, bool auto_checkpoint)
    {
        configure_library_once();
        // NOMUTEX turns off the connection's own locking, so a connection and its statements may
        // be used by only one thread at a time.
        int rc = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                                 nullptr);
        if (rc != SQLITE_OK) {
            std::string msg = db_ ? sqlite3_errmsg(db_) : "out of memory";
            // A failed open usually still returns a handle, which holds the message and has to be
            // closed.
            sqlite3_close(db_);
            throw StoreError("open " + path + ": " + msg);
        }
        // raise needs the extended codes to tell a duplicate from other constraint failures.
        sqlite3_extended_result_codes(db_, 1);
        sqlite3_busy_timeout(db_, 5000);
        exec("PRAGMA journal_mode=WAL");
        exec(std::string("PRAGMA synchronous=") + (synchronous == "FULL" ? "FULL" : "NORMAL"));
        // SQLite keeps this setting per connection, so each one has to turn it on.
        exec("PRAGMA foreign_keys=ON");
        if (!auto_checkpoint) exec("PRAGMA wal_autocheckpoint=0");
    }
    ~SqliteConnection() override
    {
        // Statements must be finalized first: sqlite3_close refuses to close a connection that
        // still has some.
        cache_.clear();
        sqlite3_close(db_);
    }
    Engine engine() const override { return Engine::sqlite; }
    void exec(const std::string& sql) override
    {
        char* err = nullptr;
        int rc = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &err);
        if (rc != SQLITE_OK) {
            std::string msg = err ? err : sqlite3_errmsg(db_);
            sqlite3_free(err);
            raise(sqlite3_extended_errcode(db_), "exec: " + msg);
        }
    }
    Statement prepare(const std::string& sql) override
    {
        auto it = cache_.find(sql);
        if (it != cache_.end()) {
            // A second prepare of the same text restarts the one cached statement, so an earlier
            // handle to it loses its place.
            it->second->reset();
            return Statement(it->second.get());
        }
        std::string text = adapted(sql);
        sqlite3_stmt* stmt = nullptr;
        check(db_, sqlite3_prepare_v2(db_, text.c_str(), static_cast<int>(text.size()), &stmt, nullptr), "prepare");
        // Keyed by the text as given, not as adapted, so that the lookup above finds it.
        auto& slot = cache_[sql];
        slot = std::make_unique<SqliteStatement>(stmt, stepped_);
        return Statement(slot.get());
    }
    std::int64_t changes() const override { return sqlite3_changes(db_); }
    // Only a statement stepped since its last end can hold a read open; the cache holds every
    // statement of every family, and each lease given back ends them.
    void reset_all() override
    {
        for (SqliteStatement* stmt : stepped_) stmt->end();
        stepped_.clear();
    }
    // Takes the write lock at the start. A plain BEGIN would take it at the first write, where a
    // transaction that has already read can fail because another one wrote meanwhile.
    void begin_write() override { exec("BEGIN IMMEDIATE"); }
    void commit() override
    {
        // A SELECT left unfinished would keep its read snapshot open past the COMMIT and hold back
        // checkpoints.
        reset_all();
        exec("COMMIT");
    }
    void rollback() override
    {
        reset_all();
        // Some errors, such as a full disk, make SQLite roll back by itself, and a ROLLBACK
        // without a transaction is an error.
        if (!sqlite3_get_autocommit(db_)) exec("ROLLBACK");
    }
    void notify(const std::string&, const std::string&) override {}
    bool reusable() const override { return sqlite3_get_autocommit(db_) != 0; }

private:
    sqlite3* db_ = nullptr;
    std::unordered_map<std::string, std::unique_ptr<SqliteStatement>> cache_;
    std::vector<SqliteStatement*> stepped_;
};

}  // namespace

SqliteDatabase::SqliteDatabase(std::string path, std::string synchronous)
    : path_(std::move(path)), synchronous_(std::move(synchronous))
{
}

std::unique_ptr<Connection> SqliteDatabase::connect()
{
    return std::make_unique<SqliteConnection>(path_, synchronous_, !background_checkpoints_);
}

void SqliteDatabase::start_background_work()
{
    // Set before the idle connections are dropped, so that their replacements open with automatic
    // checkpoints off.
    background_checkpoints_ = true;
    drop_idle();  // connections made before keep checkpointing themselves otherwise
    checkpointer_ = std::thread([this] {
        SqliteConnection conn(path_, synchronous_, false);
        std::unique_lock lock(stop_mutex_);
        // Returns false after 500 ms without a stop, which runs a round, and true as soon as
        // stopping_ is set. The mutex is released during the checkpoint so the destructor can set
        // the flag meanwhile.
        while (!stop_cv_.wait_for(lock, std::chrono::milliseconds(500), [this] { return stopping_; })) {
            lock.unlock();
            try {
                // PASSIVE copies what it can without waiting for readers or writers.
                conn.exec("PRAGMA wal_checkpoint(PASSIVE)");
            } catch (...) {
                // A busy database is checkpointed on the next round.
            }
            lock.lock();
        }
        try {
            // One last checkpoint on the way out, which also cuts the log file to zero length if
            // nobody else is using it.
            conn.exec("PRAGMA wal_checkpoint(TRUNCATE)");
        } catch (...) {
        }
    });
}

SqliteDatabase::~SqliteDatabase()
{
    {
        // Changing the flag under the mutex keeps the wake-up from falling between the thread's
        // check and its wait.
        std::lock_guard lock(stop_mutex_);
        stopping_ = true;
    }
    stop_cv_.notify_all();
    // Not joinable when start_background_work was never called. The thread uses members of this
    // object, so it has to end before they are destroyed.
    if (checkpointer_.joinable()) checkpointer_.join();
    drop_idle();
}

}  // namespace vaq::server
