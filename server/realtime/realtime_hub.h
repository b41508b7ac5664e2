#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <map>
#include <mutex>
#include <shared_mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "server/core/clock.h"
#include "server/core/json.h"
#include "server/http/websocket.h"

namespace vaq::server {

// One postgres_changes subscription of one channel of one socket.
struct Subscription {
    std::weak_ptr<WsConnection> conn;
    const void* owner = nullptr;
    std::string topic;
    std::string table;
    std::string event;   // "*", "INSERT", "UPDATE" or "DELETE"
    std::string column;  // empty: every row
    std::string value;
    std::int64_t id = 0;
};

// May this user watch rows of `table` whose `column` equals `value`? (column empty: the whole table)
using ChannelCheck =
    std::function<bool(const std::string& user_id, const std::string& column, const std::string& value)>;

class Connection;

// Reads one row of a table by its id, for a notice that came from another process; nothing when
// the row is gone.
using RowReader = std::function<std::optional<Json>(Connection& c, const Json& id)>;

// The sockets of this process: matching subscriptions get a notice of every published row.
// Routines do not publish here themselves: their rows go through the ChangeBus, which reaches
// the hub of every process.
class RealtimeHub {
public:
    explicit RealtimeHub(const Clock& clock);

    void set_check(const std::string& table, ChannelCheck check);
    // The family that owns `table`: who may watch it, the columns subscriptions filter on and how
    // a row is read back by its id.
    void add_table(const std::string& table, ChannelCheck check, std::vector<std::string> filter_columns,
                   RowReader reader);
    bool knows(const std::string& table) const;
    std::vector<std::string> filter_columns(const std::string& table) const;
    RowReader reader(const std::string& table) const;
    // Could a row with these filter values reach any subscription here? (A missing value counts as a match.)
    bool watched(const std::string& table, const Json& keys) const;
    bool authorize(const std::string& table, const std::string& user_id, const std::string& column,
                   const std::string& value) const;

    std::int64_t subscribe(Subscription sub);
    void unsubscribe(const void* owner, const std::string& topic);
    void unsubscribe_all(const void* owner);

    // type: "INSERT", "UPDATE" or "DELETE". Returns the number of notices queued.
    int publish(const std::string& table, const Json& record, const std::string& type = "INSERT");

private:
    // Subscriptions by table, then filter column ("" for the whole table), then filter value, then
    // id: a row finds its subscribers without looking at anyone else's.
    using Bucket = std::map<std::int64_t, Subscription>;
    using ByValue = std::unordered_map<std::string, Bucket>;
    using ByColumn = std::unordered_map<std::string, ByValue>;
    struct Place {
        std::string table, column, value, topic;
        std::int64_t id;
    };
    void erase(const Place& place);

    const Clock& clock_;
    mutable std::shared_mutex mutex_;
    std::unordered_map<std::string, ByColumn> subs_;
    std::unordered_map<const void*, std::vector<Place>> places_;  // each owner's subscriptions
    std::vector<std::pair<std::string, ChannelCheck>> checks_;
    struct TableEntry {
        std::vector<std::string> filter_columns;
        RowReader reader;
    };
    std::map<std::string, TableEntry> tables_;
    std::int64_t next_id_ = 1;
};

// Row values compared with a filter as text.
std::string filter_text(const Json& value);
// ISO-8601 UTC with "T" and "Z", the one time format of the service.
std::string iso_time(std::int64_t unix);

}  // namespace vaq::server
