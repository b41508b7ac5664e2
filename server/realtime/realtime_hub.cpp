#include "server/realtime/realtime_hub.h"

#include <ctime>

namespace vaq::server {

std::string filter_text(const Json& v)
{
    if (v.is_string()) return v.get<std::string>();
    if (v.is_number_integer() || v.is_boolean()) return v.dump();
    return {};
}

std::string iso_time(std::int64_t unix)
{
    std::time_t t = static_cast<std::time_t>(unix);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return buf;
}

RealtimeHub::RealtimeHub(const Clock& clock) : clock_(clock)
{
    // Chat rows only ever for their own recipient; the duel tables get their check with the duel rooms.
    set_check("vaq_chat_events", [](const std::string& user, const std::string& column, const std::string& value) {
        return column == "user_id" && !user.empty() && value == user;
    });
    set_check("vaq_dream_events", [](const std::string& user, const std::string& column, const std::string&) {
        return column.empty() && !user.empty();
    });
}

void RealtimeHub::set_check(const std::string& table, ChannelCheck check)
{
    std::lock_guard lock(mutex_);
    for (auto& [t, c] : checks_)
        if (t == table) {
            c = std::move(check);
            return;
        }
    checks_.emplace_back(table, std::move(check));
}

void RealtimeHub::add_table(const std::string& table, ChannelCheck check, std::vector<std::string> filter_columns,
                            RowReader reader)
{
    set_check(table, std::move(check));
    std::lock_guard lock(mutex_);
    tables_[table] = {std::move(filter_columns), std::move(reader)};
}

bool RealtimeHub::knows(const std::string& table) const
{
    std::lock_guard lock(mutex_);
    for (const auto& [t, c] : checks_)
        if (t == table) return true;
    return false;
}

std::vector<std::string> RealtimeHub::filter_columns(const std::string& table) const
{
    std::lock_guard lock(mutex_);
    auto it = tables_.find(table);
    return it == tables_.end() ? std::vector<std::string>{} : it->second.filter_columns;
}

RowReader RealtimeHub::reader(const std::string& table) const
{
    std::lock_guard lock(mutex_);
    auto it = tables_.find(table);
    return it == tables_.end() ? RowReader{} : it->second.reader;
}

bool RealtimeHub::watched(const std::string& table, const Json& keys) const
{
    std::lock_guard lock(mutex_);
    for (const Subscription& s : subs_) {
        if (s.table != table) continue;
        if (s.column.empty() || !keys.is_object() || !keys.contains(s.column)) return true;
        if (filter_text(keys[s.column]) == s.value) return true;
    }
    return false;
}

bool RealtimeHub::authorize(const std::string& table, const std::string& user_id, const std::string& column,
                            const std::string& value) const
{
    std::lock_guard lock(mutex_);
    for (const auto& [t, c] : checks_)
        if (t == table) return c(user_id, column, value);
    return false;  // unknown tables are never watched
}

std::int64_t RealtimeHub::subscribe(Subscription sub)
{
    std::lock_guard lock(mutex_);
    sub.id = next_id_++;
    subs_.push_back(std::move(sub));
    return subs_.back().id;
}

void RealtimeHub::unsubscribe(const void* owner, const std::string& topic)
{
    std::lock_guard lock(mutex_);
    std::erase_if(subs_, [&](const Subscription& s) { return s.owner == owner && s.topic == topic; });
}

void RealtimeHub::unsubscribe_all(const void* owner)
{
    std::lock_guard lock(mutex_);
    std::erase_if(subs_, [&](const Subscription& s) { return s.owner == owner; });
}

int RealtimeHub::publish(const std::string& table, const Json& record, const std::string& type)
{
    std::vector<std::pair<std::shared_ptr<WsConnection>, std::string>> out;
    std::string stamp = iso_time(clock_.unix_seconds());
    {
        std::lock_guard lock(mutex_);
        for (const Subscription& s : subs_) {
            if (s.table != table || (s.event != "*" && s.event != type)) continue;
            if (!s.column.empty()) {
                auto it = record.find(s.column);
                if (it == record.end() || filter_text(*it) != s.value) continue;
            }
            auto conn = s.conn.lock();
            if (!conn) continue;
            Json data = {{"schema", "public"},     {"table", table},
                         {"commit_timestamp", stamp}, {"eventType", type},
                         {"type", type},           {"new", type == "DELETE" ? Json::object() : record},
                         {"old", type == "DELETE" ? record : Json::object()}, {"errors", nullptr}};
            Json msg = {{"topic", s.topic},
                        {"event", "postgres_changes"},
                        {"payload", {{"ids", {s.id}}, {"data", data}}},
                        {"ref", nullptr}};
            out.emplace_back(std::move(conn), msg.dump());
        }
    }
    int sent = 0;
    for (auto& [conn, text] : out) sent += conn->send(std::move(text)) ? 1 : 0;
    return sent;
}

}  // namespace vaq::server
