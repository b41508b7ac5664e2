/*
 * Holds the row subscriptions of this process and turns a published row into text notices for the
 * sockets whose filter matches it. subscribe files each subscription twice: in subs_, nested by
 * table, column and value, where publish and watched look rows up, and in places_, by owner, so
 * that it can be taken out again without a scan. Both maps change together under the exclusive
 * lock, while lookups share it. authorize is a separate call that subscribe does not make.
 */
#include "server/realtime/realtime_hub.h"

#include <algorithm>
#include <ctime>

namespace vaq::server {

// The number 42 becomes "42" and true becomes "true"; null, floats, arrays and objects all become
// the empty string.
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
    // gmtime_r fills the caller's own tm, so threads publishing at once share no buffer. Time 0
    // gives 1970-01-01T00:00:00Z.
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
    // The reverse of the chat rule: only the whole table may be watched, by any non-empty user id,
    // and a filtered request is refused.
    set_check("vaq_dream_events", [](const std::string& user, const std::string& column, const std::string&) {
        return column.empty() && !user.empty();
    });
}

void RealtimeHub::set_check(const std::string& table, ChannelCheck check)
{
    std::unique_lock lock(mutex_);
    // A table keeps a single check: setting it again replaces the old one, including those from
    // the constructor.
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
    // set_check takes mutex_ itself and the mutex is not recursive, so this call has to finish
    // before the lock below.
    set_check(table, std::move(check));
    std::unique_lock lock(mutex_);
    tables_[table] = {std::move(filter_columns), std::move(reader)};
}

bool RealtimeHub::knows(const std::string& table) const
{
    std::shared_lock lock(mutex_);
    for (const auto& [t, c] : checks_)
        if (t == table) return true;
    return false;
}

std::vector<std::string> RealtimeHub::filter_columns(const std::string& table) const
{
    std::shared_lock lock(mutex_);
    auto it = tables_.find(table);
    return it == tables_.end() ? std::vector<std::string>{} : it->second.filter_columns;
}

RowReader RealtimeHub::reader(const std::string& table) const
{
    std::shared_lock lock(mutex_);
    auto it = tables_.find(table);
    // A table known only through set_check has no entry here and yields an empty function, which
    // throws if called.
    return it == tables_.end() ? RowReader{} : it->second.reader;
}

bool RealtimeHub::watched(const std::string& table, const Json& keys) const
{
    std::shared_lock lock(mutex_);
    auto t = subs_.find(table);
    if (t == subs_.end()) return false;
    for (const auto& [column, values] : t->second) {
        if (column.empty()) return true;
        auto key = keys.is_object() ? keys.find(column) : keys.end();
        // With keys {"user_id": "u1"}, a lone filter on user_id "u2" gives false. Keys that are
        // not an object count as missing every column.
        if (key == keys.end() || values.count(filter_text(*key))) return true;
    }
    return false;
}

bool RealtimeHub::authorize(const std::string& table, const std::string& user_id, const std::string& column,
                            const std::string& value) const
{
    std::shared_lock lock(mutex_);
    // The check runs while the lock is held, so it must not call back into the hub.
    for (const auto& [t, c] : checks_)
        if (t == table) return c(user_id, column, value);
    return false;  // unknown tables are never watched
}

std::int64_t RealtimeHub::subscribe(Subscription sub)
{
    std::unique_lock lock(mutex_);
    sub.id = next_id_++;
    std::int64_t id = sub.id;
    // The place copies its strings from sub, so it has to be filed before sub is moved into the
    // bucket.
    places_[sub.owner].push_back({sub.table, sub.column, sub.value, sub.topic, id});
    Bucket& bucket = subs_[sub.table][sub.column][sub.value];
    bucket.emplace(id, std::move(sub));
    return id;
}

// The caller holds the exclusive lock. places_ is left alone, because both callers are walking it.
void RealtimeHub::erase(const Place& place)
{
    auto t = subs_.find(place.table);
    if (t == subs_.end()) return;
    auto c = t->second.find(place.column);
    if (c == t->second.end()) return;
    auto v = c->second.find(place.value);
    if (v == c->second.end()) return;
    v->second.erase(place.id);
    // Empty levels go, so a lookup only ever meets live subscriptions.
    if (v->second.empty()) c->second.erase(v);
    // The levels are tested from the inside out, since removing the last value is what empties a
    // column.
    if (c->second.empty()) t->second.erase(c);
    if (t->second.empty()) subs_.erase(t);
}

void RealtimeHub::unsubscribe(const void* owner, const std::string& topic)
{
    std::unique_lock lock(mutex_);
    auto it = places_.find(owner);
    if (it == places_.end()) return;
    std::erase_if(it->second, [&](const Place& p) {
        if (p.topic != topic) return false;
        erase(p);
        return true;
    });
    if (it->second.empty()) places_.erase(it);
}

void RealtimeHub::unsubscribe_all(const void* owner)
{
    std::unique_lock lock(mutex_);
    auto it = places_.find(owner);
    if (it == places_.end()) return;
    // The loop reads places that the next line destroys, so subs_ is cleared first.
    for (const Place& p : it->second) erase(p);
    places_.erase(it);
}

int RealtimeHub::publish(const std::string& table, const Json& record, const std::string& type)
{
    struct Target {
        std::int64_t id;
        std::shared_ptr<WsConnection> conn;
        std::string topic;
    };
    // Targets are gathered under the shared lock and sent to after it is released, so no socket is
    // written while the hub is locked.
    std::vector<Target> targets;
    {
        std::shared_lock lock(mutex_);
        auto t = subs_.find(table);
        if (t == subs_.end()) return 0;
        for (const auto& [column, values] : t->second) {
            // For a whole-table subscription the key stays empty, so it is found only if it was
            // filed with an empty value.
            std::string key;
            if (!column.empty()) {
                auto it = record.is_object() ? record.find(column) : record.end();
                // A row without the filter column reaches nobody here, whereas watched answers
                // true for it.
                if (it == record.end()) continue;
                key = filter_text(*it);
            }
            auto bucket = values.find(key);
            if (bucket == values.end()) continue;
            for (const auto& [id, s] : bucket->second) {
                if (s.event != "*" && s.event != type) continue;
                // The shared pointer keeps the connection alive until its notice is sent, even if
                // its owner unsubscribes meanwhile.
                if (auto conn = s.conn.lock()) targets.push_back({id, std::move(conn), s.topic});
            }
        }
    }
    if (targets.empty()) return 0;
    // Notices go out in the order the subscriptions were made, as one text printed once.
    std::sort(targets.begin(), targets.end(), [](const Target& a, const Target& b) { return a.id < b.id; });
    Json data = {{"schema", "public"},     {"table", table},
                 {"commit_timestamp", iso_time(clock_.unix_seconds())}, {"eventType", type},
                 {"type", type},           {"new", type == "DELETE" ? Json::object() : record},
                 {"old", type == "DELETE" ? record : Json::object()}, {"errors", nullptr}};
    std::string data_text = data.dump();
    int sent = 0;
    for (Target& target : targets) {
        // Only topic and id differ between notices. The topic is dumped as JSON so that quotes in
        // it are escaped.
        std::string text = "{\"topic\":" + Json(target.topic).dump() +
                           ",\"event\":\"postgres_changes\",\"payload\":{\"ids\":[" + std::to_string(target.id) +
                           "],\"data\":" + data_text + "},\"ref\":null}";
        sent += target.conn->send(std::move(text)) ? 1 : 0;
    }
    return sent;
}

}  // namespace vaq::server
