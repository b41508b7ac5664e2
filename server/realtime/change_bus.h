#pragma once
#include <memory>
#include <string>
#include <vector>

#include "server/core/json.h"
#include "server/realtime/realtime_hub.h"
#include "server/store/database.h"

namespace vaq::server {

// One changed row of a realtime table, as a routine announces it.
struct RowChange {
    std::string table;
    Json row;  // its `id` names it; DELETE: the row as it was
    std::string type = "INSERT";
};

// Carries routines' row changes to the realtime sockets of every process. A routine announces
// inside its writing transaction and hands the rows over once that committed, so a rolled-back
// change is never seen.
class ChangeBus {
public:
    virtual ~ChangeBus() = default;
    virtual void announce(Connection& tx, const RowChange& change) = 0;
    virtual void committed(const std::vector<RowChange>& changes) = 0;
};

// SQLite: one process holds every socket, so rows go straight to its hub after the commit.
// PostgreSQL: NOTIFY inside the transaction (table, event, id and filter keys; the receiving
// process reads the row) and a LISTEN connection per process that fans out to its own hub.
std::unique_ptr<ChangeBus> make_change_bus(Database& db, RealtimeHub& hub);

// The channel of those notices.
inline constexpr const char* kChangeChannel = "vaq_changes";

}  // namespace vaq::server
