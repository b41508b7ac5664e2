/*
 * Runs connections, cached prepared statements and a notification listener over libpq. SQL arrives
 * with ? marks, is renumbered and prepared once per connection; the statement collects its
 * bindings as text, and its first step calls back into PostgresConnection::run, which sends them
 * and returns the complete result for later steps to walk. Failed queries of a connection go
 * through expect_ok and raise, which sort them into StoreConflict, StoreDuplicate or StoreError.
 * The listener shares no session with these: it holds its own and hands payloads to a callback on
 * its own thread.
 */
#include "server/store/postgres_database.h"

#include <libpq-fe.h>
#include <poll.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <unordered_map>

namespace vaq::server {

namespace {

// Serialization failure, deadlock: another transaction got there first.
bool is_conflict(const char* state)
{
    return state && (std::string(state) == "40001" || std::string(state) == "40P01");
}

// The exception type comes from the SQLSTATE, which only a result carries; without a result the
// text is the connection's and the type is StoreError. The text is copied before the throw,
// because unwinding frees the Result that owns it. 23505 is PostgreSQL's unique_violation.
[[noreturn]] void raise(PGconn* conn, const PGresult* res, const std::string& what)
{
    const char* state = res ? PQresultErrorField(res, PG_DIAG_SQLSTATE) : nullptr;
    std::string msg = what + ": " + (res ? PQresultErrorMessage(res) : PQerrorMessage(conn));
    while (!msg.empty() && (msg.back() == '\n' || msg.back() == ' ')) msg.pop_back();
    if (is_conflict(state)) throw StoreConflict(msg);
    if (state && std::string(state) == "23505") throw StoreDuplicate(msg);
    throw StoreError(msg);
}

// Owns one result.
struct Result {
    PGresult* res = nullptr;
    Result() = default;
    explicit Result(PGresult* r) : res(r) {}
    Result(Result&& o) noexcept : res(o.res) { o.res = nullptr; }
    Result& operator=(Result&& o) noexcept
    {
        if (this != &o) {
            // Frees the rows held so far before taking over the new ones; PostgresStatement::end
            // relies on this when it assigns an empty Result. PQclear accepts null.
            PQclear(res);
            res = o.res;
            o.res = nullptr;
        }
        return *this;
    }
    ~Result() { PQclear(res); }
};

void expect_ok(PGconn* conn, const Result& r, const std::string& what)
{
    // libpq returns no result at all when it runs out of memory or cannot send, so null counts as
    // a fatal error. An empty query string raises too, since its status is neither of the two
    // accepted.
    ExecStatusType s = r.res ? PQresultStatus(r.res) : PGRES_FATAL_ERROR;
    if (s != PGRES_COMMAND_OK && s != PGRES_TUPLES_OK) raise(conn, r.res, what);
}

class PostgresConnection;

// Owned by the connection's cache and holding a reference back to that connection, so it must not
// outlive it. Placeholders count from 1, the vectors from 0.
class PostgresStatement : public StatementImpl {
public:
    PostgresStatement(PostgresConnection& owner, std::string name, int parameters)
        : owner_(owner), name_(std::move(name)), values_(static_cast<std::size_t>(parameters)),
          present_(static_cast<std::size_t>(parameters), false)
    {
    }
    void bind(int index, std::int64_t value) override { put(index, std::to_string(value)); }
    void bind(int index, const std::string& value) override { put(index, value); }
    void bind_null(int index) override
    {
        check_index(index);
        present_[static_cast<std::size_t>(index - 1)] = false;
    }
    bool step() override;
    std::int64_t int64(int column) const override
    {
        const char* v = value(column);
        // NULL, an empty text and a missing row or column all read as 0; is_null tells NULL from a
        // real 0.
        if (!v || !*v) return 0;
        if (v[0] == 't' && v[1] == 0) return 1;  // booleans read as 1 and 0, as SQLite gives them
        if (v[0] == 'f' && v[1] == 0) return 0;
        return std::strtoll(v, nullptr, 10);
    }
    std::string text(int column) const override
    {
        const char* v = value(column);
        return v ? std::string(v, static_cast<std::size_t>(PQgetlength(result_.res, row_, column))) : std::string();
    }
    bool is_null(int column) const override { return !value(column); }
    // Drops the result and the bindings, while end drops only the result. The old strings stay in
    // values_, but run ignores them as long as present_ is false.
    void reset() override
    {
        end();
        for (std::size_t i = 0; i < present_.size(); ++i) present_[i] = false;
    }
    void end()
    {
        result_ = Result();
        ran_ = false;
        row_ = -1;
    }

private:
    void check_index(int index) const
    {
        if (index < 1 || index > static_cast<int>(values_.size())) throw StoreError("bind: no placeholder " + std::to_string(index));
    }
    void put(int index, std::string value)
    {
        check_index(index);
        values_[static_cast<std::size_t>(index - 1)] = std::move(value);
        present_[static_cast<std::size_t>(index - 1)] = true;
    }
    // Returns null before the first step, after the last row, for a column past the end and for
    // SQL NULL, and the readers above turn that into 0, an empty string or true. The pointer
    // belongs to result_ and dies with it.
    const char* value(int column) const
    {
        if (!result_.res || row_ < 0 || row_ >= PQntuples(result_.res) || column >= PQnfields(result_.res))
            return nullptr;
        if (PQgetisnull(result_.res, row_, column)) return nullptr;
        return PQgetvalue(result_.res, row_, column);
    }

    PostgresConnection& owner_;
    std::string name_;
    std::vector<std::string> values_;
    std::vector<bool> present_;
    Result result_;
    bool ran_ = false;
    int row_ = -1;
};

class PostgresConnection : public Connection {
public:
    explicit PostgresConnection(const std::string& address) : conn_(PQconnectdb(address.c_str()))
    {
        if (!conn_ || PQstatus(conn_) != CONNECTION_OK) {
            // The message lives inside the connection, so it is copied before PQfinish. The
            // destructor does not run when a constructor throws, which is why the handle is
            // released here.
            std::string msg = conn_ ? PQerrorMessage(conn_) : "out of memory";
            while (!msg.empty() && (msg.back() == '\n' || msg.back() == ' ')) msg.pop_back();
            PQfinish(conn_);
            conn_ = nullptr;
            throw StoreError("cannot connect to " + redacted_address(address) + ": " + msg);
        }
        exec("SET client_min_messages = warning");
    }
    ~PostgresConnection() override
    {
        cache_.clear();
        PQfinish(conn_);
    }
    Engine engine() const override { return Engine::postgresql; }
    void exec(const std::string& sql) override
    {
        Result r(PQexec(conn_, sql.c_str()));
        expect_ok(conn_, r, "exec");
        // PQcmdTuples gives an empty string for commands that touch no rows, which reads as 0.
        // COMMIT goes through here as well, so changes() has to be read before commit.
        changes_ = std::atoll(PQcmdTuples(r.res));
    }
    // The same SQL text yields the same statement object each time, and asking again resets it. A
    // caller still stepping through rows must therefore not prepare that text a second time on
    // this connection.
    Statement prepare(const std::string& sql) override
    {
        auto it = cache_.find(sql);
        if (it != cache_.end()) {
            it->second->reset();
            return Statement(it->second.get());
        }
        std::string text = numbered_placeholders(sql);
        int parameters = 0;
        // Takes the highest number, which sizes the binding vectors: text ending in $3 gives three
        // slots, all NULL until bound.
        for (std::size_t at = text.find('$'); at != std::string::npos; at = text.find('$', at + 1))
            parameters = std::max(parameters, std::atoi(text.c_str() + at + 1));
        // The cache only grows while the connection lives, so its size plus one is a name the
        // session has not used. A failed prepare adds no entry, and its name is free for the next
        // attempt.
        std::string name = "vq" + std::to_string(cache_.size() + 1);
        Result r(PQprepare(conn_, name.c_str(), text.c_str(), 0, nullptr));
        expect_ok(conn_, r, "prepare");
        // The map holds pointers, so a Statement handed out earlier stays valid when the map
        // rehashes.
        auto& slot = cache_[sql];
        slot = std::make_unique<PostgresStatement>(*this, name, parameters);
        return Statement(slot.get());
    }
    std::int64_t changes() const override { return changes_; }
    void reset_all() override
    {
        for (auto& [sql, stmt] : cache_) stmt->end();
    }
    void begin_write() override { exec("BEGIN ISOLATION LEVEL REPEATABLE READ"); }
    void commit() override
    {
        reset_all();
        exec("COMMIT");
    }
    void rollback() override
    {
        reset_all();
        // A COMMIT that fails can already have ended the transaction, and then there is nothing to
        // roll back. A transaction in the failed state is not idle and still needs the ROLLBACK.
        if (PQtransactionStatus(conn_) != PQTRANS_IDLE) exec("ROLLBACK");
    }
    void notify(const std::string& channel, const std::string& payload) override
    {
        // The function is used because the NOTIFY command takes no parameters. PostgreSQL delivers
        // the notice when the surrounding transaction commits, and drops it on rollback.
        prepare("SELECT pg_notify(?, ?)").bind(1, channel).bind(2, payload).run();
    }
    bool reusable() const override
    {
        return PQstatus(conn_) == CONNECTION_OK && PQtransactionStatus(conn_) == PQTRANS_IDLE;
    }

    Result run(const std::string& name, const std::vector<std::string>& values, const std::vector<bool>& present)
    {
        std::vector<const char*> params(values.size());
        // A null pointer is how libpq is told NULL. The others point into values, which must stay
        // unchanged until the call returns. The last argument of PQexecPrepared asks for text
        // results, the form int64 and text read.
        for (std::size_t i = 0; i < values.size(); ++i) params[i] = present[i] ? values[i].c_str() : nullptr;
        Result r(PQexecPrepared(conn_, name.c_str(), static_cast<int>(params.size()), params.data(), nullptr, nullptr, 0));
        expect_ok(conn_, r, "step");
        changes_ = std::atoll(PQcmdTuples(r.res));
        return r;
    }

private:
    PGconn* conn_;
    std::unordered_map<std::string, std::unique_ptr<PostgresStatement>> cache_;
    std::int64_t changes_ = 0;
};

bool PostgresStatement::step()
{
    // The query runs on the first step only, so values bound later take effect after a reset or
    // end. If run throws, ran_ stays false and the next step sends the query again.
    if (!ran_) {
        result_ = owner_.run(name_, values_, present_);
        ran_ = true;
        row_ = -1;
    }
    if (!result_.res) return false;
    ++row_;
    return row_ < PQntuples(result_.res);
}

// One LISTEN connection on a thread of its own; it reconnects by itself after a drop.
class PostgresListener : public Listening {
public:
    PostgresListener(std::string address, std::string channel, std::function<void(const std::string&)> on_payload)
        : address_(std::move(address)), channel_(std::move(channel)), on_payload_(std::move(on_payload))
    {
        // The first connection is made here, so a subscriber knows every later commit reaches it.
        conn_ = open();
        // The thread starts only once conn_ is set, and from then on it alone uses the connection
        // until the destructor has joined it.
        if (!conn_) throw StoreError("cannot listen on " + redacted_address(address_));
        thread_ = std::thread([this] { run(); });
    }
    ~PostgresListener() override
    {
        // The thread must be gone before the connection is closed. The join waits for the current
        // poll, callback or connection attempt to finish.
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        PQfinish(conn_);
    }

private:
    PGconn* open()
    {
        PGconn* c = PQconnectdb(address_.c_str());
        if (!c || PQstatus(c) != CONNECTION_OK) {
            PQfinish(c);
            return nullptr;
        }
        // Quoting keeps the channel's case, which pg_notify takes literally; an unquoted name
        // would be folded to lower case and not match. If quoting fails, the bare LISTEN is a
        // syntax error and open returns null.
        char* quoted = PQescapeIdentifier(c, channel_.c_str(), channel_.size());
        std::string sql = std::string("LISTEN ") + (quoted ? quoted : "");
        PQfreemem(quoted);
        Result r(PQexec(c, sql.c_str()));
        if (!r.res || PQresultStatus(r.res) != PGRES_COMMAND_OK) {
            PQfinish(c);
            return nullptr;
        }
        return c;
    }

    void run()
    {
        int pause_ms = 100;
        while (!stop_) {
            if (!conn_ || PQstatus(conn_) != CONNECTION_OK) {
                PQfinish(conn_);
                conn_ = open();
                if (!conn_) {
                    // Sleeps in slices of 50 ms so that a stop is noticed during a long pause. The
                    // pause doubles after each failure: 100, 200, 400 and so on to 3200, then
                    // stays at 5000 ms.
                    for (int waited = 0; waited < pause_ms && !stop_; waited += 50)
                        std::this_thread::sleep_for(std::chrono::milliseconds(50));
                    pause_ms = std::min(pause_ms * 2, 5000);
                    continue;
                }
                std::fprintf(stderr, "vaq-server: realtime listener reconnected\n");
                pause_ms = 100;
            }
            pollfd p{PQsocket(conn_), POLLIN, 0};
            // The timeout bounds how long a stop goes unnoticed on a quiet channel. A negative
            // result, such as an interrupted call, just starts another round.
            int ready = ::poll(&p, 1, 200);
            if (ready < 0) continue;
            if (ready > 0 && !PQconsumeInput(conn_)) {
                PQfinish(conn_);
                // Null sends the next round into the reconnect branch and keeps the closed handle
                // from being finished twice.
                conn_ = nullptr;
                continue;
            }
            while (PGnotify* n = PQnotifies(conn_)) {
                std::string payload = n->extra ? n->extra : "";
                // Freed before the callback runs, so an exception there cannot leak it; the
                // payload is already a copy.
                PQfreemem(n);
                try {
                    on_payload_(payload);
                } catch (const std::exception& e) {
                    std::fprintf(stderr, "vaq-server: realtime notice failed: %s\n", e.what());
                }
            }
        }
    }

    std::string address_;
    std::string channel_;
    std::function<void(const std::string&)> on_payload_;
    PGconn* conn_ = nullptr;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

}  // namespace

std::string numbered_placeholders(const std::string& sql)
{
    std::string out;
    out.reserve(sql.size() + 16);
    int n = 0;
    char quote = 0;
    for (char c : sql) {
        // Inside quotes everything is copied until the same quote character returns. A doubled
        // quote closes and reopens at once, which gives the right result. So a = ? AND b = '?' AND
        // c = ? becomes a = $1 AND b = '?' AND c = $2.
        if (quote) {
            if (c == quote) quote = 0;
            out.push_back(c);
        } else if (c == '\'' || c == '"') {
            quote = c;
            out.push_back(c);
        } else if (c == '?') {
            out += "$" + std::to_string(++n);
        } else {
            out.push_back(c);
        }
    }
    return out;
}

std::string redacted_address(const std::string& address)
{
    std::size_t scheme = address.find("://");
    std::size_t at = address.find('@', scheme == std::string::npos ? 0 : scheme + 3);
    if (scheme == std::string::npos || at == std::string::npos) return address;
    std::size_t colon = address.find(':', scheme + 3);
    // A colon after the @ introduces the port, so that address has a user but no password.
    if (colon == std::string::npos || colon > at) return address;
    return address.substr(0, colon) + ":***" + address.substr(at);
}

PostgresDatabase::PostgresDatabase(std::string address) : address_(std::move(address)) {}

PostgresDatabase::~PostgresDatabase() { drop_idle(); }

std::unique_ptr<Connection> PostgresDatabase::connect() { return std::make_unique<PostgresConnection>(address_); }

std::unique_ptr<Listening> PostgresDatabase::listen(const std::string& channel,
                                                    std::function<void(const std::string&)> on_payload)
{
    // A LISTEN belongs to one session, so the listener connects by itself instead of taking a
    // connection others use. The call returns once the server has accepted the LISTEN, and throws
    // StoreError if that fails.
    return std::make_unique<PostgresListener>(address_, channel, std::move(on_payload));
}

std::string PostgresDatabase::describe() const { return redacted_address(address_); }

}  // namespace vaq::server
