/*
 * Implements the two ways a row change reaches the hub. Each bus does its work in one of the two
 * calls and leaves the other empty, so routines make both calls without knowing the engine. On
 * PostgreSQL a change comes back through receive, even in the process that sent it.
 */
#include "server/realtime/change_bus.h"

#include <cstdio>

namespace vaq::server {

namespace {

class InProcessBus : public ChangeBus {
public:
    explicit InProcessBus(RealtimeHub& hub) : hub_(hub) {}
    void announce(Connection&, const RowChange&) override {}
    void committed(const std::vector<RowChange>& changes) override
    {
        for (const RowChange& c : changes) hub_.publish(c.table, c.row, c.type);
    }

private:
    RealtimeHub& hub_;
};

class NotifyBus : public ChangeBus {
public:
    NotifyBus(Database& db, RealtimeHub& hub) : db_(db), hub_(hub)
    {
        listening_ = db_.listen(kChangeChannel, [this](const std::string& payload) { receive(payload); });
    }

    void announce(Connection& tx, const RowChange& change) override
    {
        Json keys = Json::object();
        // Only columns that subscriptions can filter on travel along, enough for a receiver to
        // tell whether anyone is watching.
        for (const std::string& column : hub_.filter_columns(change.table))
            if (auto it = change.row.find(column); it != change.row.end()) keys[column] = *it;
        Json notice = {{"t", change.table}, {"e", change.type}, {"id", change.row.value("id", Json())}, {"k", keys}};
        // DELETE: the row is gone by the time anyone reads it, so it travels whole.
        if (change.type == "DELETE") notice["old"] = change.row;
        std::string text = notice.dump();
        // PostgreSQL by default accepts payloads shorter than 8000 bytes. Throwing here happens
        // inside the transaction, before the notify is issued.
        if (text.size() > 7900) throw StoreError("realtime notice of " + change.table + " is too large");
        tx.notify(kChangeChannel, text);
    }

    void committed(const std::vector<RowChange>&) override {}

private:
    void receive(const std::string& payload)
    {
        Json n = Json::parse(payload, nullptr, false);
        if (!n.is_object() || !n.contains("t") || !n["t"].is_string() || !n.contains("e") || !n["e"].is_string()) return;
        std::string table = n["t"].get<std::string>();
        std::string type = n["e"].get<std::string>();
        // Checking for watchers first spares a database read for rows nobody here follows.
        if (!hub_.knows(table) || !hub_.watched(table, n.value("k", Json::object()))) return;
        if (type == "DELETE") {
            if (n.contains("old") && n["old"].is_object()) hub_.publish(table, n["old"], type);
            return;
        }
        RowReader read = hub_.reader(table);
        if (!read) return;
        std::optional<Json> row;
        {
            // PostgreSQL delivers notices after the commit, so this read can see the change. The
            // inner block returns the connection before publishing.
            auto lease = db_.acquire();
            row = read(*lease, n.value("id", Json()));
        }
        if (row) hub_.publish(table, *row, type);
    }

    Database& db_;
    RealtimeHub& hub_;
    std::unique_ptr<Listening> listening_;
};

}  // namespace

std::unique_ptr<ChangeBus> make_change_bus(Database& db, RealtimeHub& hub)
{
    if (db.engine() == Engine::postgresql) return std::make_unique<NotifyBus>(db, hub);
    return std::make_unique<InProcessBus>(hub);
}

}  // namespace vaq::server
