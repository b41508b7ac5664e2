#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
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

// The in-process change bus: routines publish after commit, matching subscriptions get a notice.
class RealtimeHub {
public:
    explicit RealtimeHub(const Clock& clock);

    void set_check(const std::string& table, ChannelCheck check);
    bool authorize(const std::string& table, const std::string& user_id, const std::string& column,
                   const std::string& value) const;

    std::int64_t subscribe(Subscription sub);
    void unsubscribe(const void* owner, const std::string& topic);
    void unsubscribe_all(const void* owner);

    // type: "INSERT", "UPDATE" or "DELETE". Returns the number of notices queued.
    int publish(const std::string& table, const Json& record, const std::string& type = "INSERT");

private:
    const Clock& clock_;
    mutable std::mutex mutex_;
    std::vector<Subscription> subs_;
    std::vector<std::pair<std::string, ChannelCheck>> checks_;
    std::int64_t next_id_ = 1;
};

// Row values compared with a filter as text.
std::string filter_text(const Json& value);
// ISO-8601 UTC with "T" and "Z", the one time format of the service.
std::string iso_time(std::int64_t unix);

}  // namespace vaq::server
