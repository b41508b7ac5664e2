#include "server/store/database.h"

#include <chrono>

namespace vaq::server {

namespace {
void check(sqlite3* db, int rc, const char* what)
{
    if (rc != SQLITE_OK && rc != SQLITE_ROW && rc != SQLITE_DONE)
        throw StoreError(std::string(what) + ": " + sqlite3_errmsg(db));
}
}  // namespace

Statement& Statement::bind(int index, std::int64_t value)
{
    check(sqlite3_db_handle(stmt_), sqlite3_bind_int64(stmt_, index, value), "bind");
    return *this;
}

Statement& Statement::bind(int index, const std::string& value)
{
    check(sqlite3_db_handle(stmt_),
          sqlite3_bind_text(stmt_, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT), "bind");
    return *this;
}

Statement& Statement::bind_null(int index)
{
    check(sqlite3_db_handle(stmt_), sqlite3_bind_null(stmt_, index), "bind");
    return *this;
}

bool Statement::step()
{
    int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    throw StoreError(std::string("step: ") + sqlite3_errmsg(sqlite3_db_handle(stmt_)));
}

void Statement::run()
{
    while (step()) {
    }
}

std::int64_t Statement::int64(int column) const { return sqlite3_column_int64(stmt_, column); }

std::string Statement::text(int column) const
{
    const unsigned char* p = sqlite3_column_text(stmt_, column);
    int n = sqlite3_column_bytes(stmt_, column);
    return p ? std::string(reinterpret_cast<const char*>(p), static_cast<std::size_t>(n)) : std::string();
}

bool Statement::is_null(int column) const { return sqlite3_column_type(stmt_, column) == SQLITE_NULL; }

void Statement::reset()
{
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
}

Connection::Connection(const std::string& path, const std::string& synchronous, bool auto_checkpoint)
{
    int rc = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                             nullptr);
    if (rc != SQLITE_OK) {
        std::string msg = db_ ? sqlite3_errmsg(db_) : "out of memory";
        sqlite3_close(db_);
        throw StoreError("open " + path + ": " + msg);
    }
    sqlite3_busy_timeout(db_, 5000);
    exec("PRAGMA journal_mode=WAL");
    std::string sync = synchronous == "FULL" ? "FULL" : "NORMAL";
    exec("PRAGMA synchronous=" + sync);
    exec("PRAGMA foreign_keys=ON");
    if (!auto_checkpoint) exec("PRAGMA wal_autocheckpoint=0");
}

Connection::~Connection()
{
    for (auto& [sql, stmt] : cache_) sqlite3_finalize(stmt);
    sqlite3_close(db_);
}

void Connection::exec(const std::string& sql)
{
    char* err = nullptr;
    int rc = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &err);
    if (rc != SQLITE_OK) {
        std::string msg = err ? err : sqlite3_errmsg(db_);
        sqlite3_free(err);
        throw StoreError("exec: " + msg);
    }
}

Statement Connection::prepare(const std::string& sql)
{
    auto it = cache_.find(sql);
    if (it != cache_.end()) {
        Statement s(it->second);
        s.reset();
        return s;
    }
    sqlite3_stmt* stmt = nullptr;
    check(db_, sqlite3_prepare_v2(db_, sql.c_str(), static_cast<int>(sql.size()), &stmt, nullptr), "prepare");
    cache_.emplace(sql, stmt);
    return Statement(stmt);
}

std::int64_t Connection::changes() const { return sqlite3_changes(db_); }

void Connection::reset_all()
{
    for (auto& [sql, stmt] : cache_) sqlite3_reset(stmt);
}

Lease::~Lease()
{
    if (conn_) db_->give_back(std::move(conn_));
}

Database::Database(std::string path, std::string synchronous)
    : path_(std::move(path)), synchronous_(std::move(synchronous))
{
}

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
    return Lease(*this, std::make_unique<Connection>(path_, synchronous_, !background_checkpoints_));
}

void Database::start_background_checkpoints()
{
    {
        std::lock_guard lock(pool_mutex_);
        background_checkpoints_ = true;
        idle_.clear();  // connections made before keep checkpointing themselves otherwise
    }
    checkpointer_ = std::thread([this] {
        Connection conn(path_, synchronous_, false);
        std::unique_lock lock(stop_mutex_);
        while (!stop_cv_.wait_for(lock, std::chrono::milliseconds(500), [this] { return stopping_; })) {
            lock.unlock();
            try {
                conn.exec("PRAGMA wal_checkpoint(PASSIVE)");
            } catch (...) {
                // A busy database is checkpointed on the next round.
            }
            lock.lock();
        }
        try {
            conn.exec("PRAGMA wal_checkpoint(TRUNCATE)");
        } catch (...) {
        }
    });
}

Database::~Database()
{
    {
        std::lock_guard lock(stop_mutex_);
        stopping_ = true;
    }
    stop_cv_.notify_all();
    if (checkpointer_.joinable()) checkpointer_.join();
}

void Database::give_back(std::unique_ptr<Connection> conn)
{
    conn->reset_all();
    std::lock_guard lock(pool_mutex_);
    idle_.push_back(std::move(conn));
}

WriteTransaction::WriteTransaction(Database& db) : lock_(db.write_mutex_), lease_(db.acquire())
{
    lease_->exec("BEGIN IMMEDIATE");
}

WriteTransaction::~WriteTransaction()
{
    if (!done_) {
        try {
            lease_->exec("ROLLBACK");
        } catch (...) {
        }
    }
}

void WriteTransaction::commit()
{
    lease_->reset_all();
    lease_->exec("COMMIT");
    done_ = true;
}

}  // namespace vaq::server
