#pragma once
// SQL of the friends' workshop: borrowed slots and assists; nothing else.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "server/store/database.h"

namespace vaq::server {

struct BorrowRow {
    std::string id;
    std::string owner_id;
    std::string borrower_id;
    std::int64_t slot = 0;
    std::string job;  // JSON text of the workshop job
    std::int64_t created_at = 0;
};

class WorkshopStore {
public:
    static void insert_borrow(Connection& c, const BorrowRow& row);
    // `lock`: taken FOR UPDATE, inside a write transaction.
    static std::optional<BorrowRow> borrow(Connection& c, const std::string& id, bool lock);
    // False when another claim removed it first.
    static bool delete_borrow(Connection& c, const std::string& id);
    // Jobs in this owner's slots, by slot.
    static std::vector<BorrowRow> borrows_of_owner(Connection& c, const std::string& owner_id);
    // Jobs this player runs at friends, oldest first.
    static std::vector<BorrowRow> borrows_of_borrower(Connection& c, const std::string& borrower_id);
    static std::int64_t borrow_count(Connection& c, const std::string& borrower_id);
    static bool slot_borrowed(Connection& c, const std::string& owner_id, std::int64_t slot);

    // False when this visitor assisted this job before.
    static bool add_assist(Connection& c, const std::string& owner_id, const std::string& job_id,
                           const std::string& visitor_id, std::int64_t now);
    // The owner's job ids this visitor assisted.
    static std::vector<std::string> assisted(Connection& c, const std::string& owner_id, const std::string& visitor_id);
    static void forget_assists_before(Connection& c, std::int64_t before);

    // Locks the players' rows in id order, so two changes that both take them never deadlock.
    static void lock_players(Connection& c, std::vector<std::string> user_ids);
    // A write to the owner's row that changes nothing in it: a borrow and the owner's own craft
    // both write the row, so the store orders them and neither acts on a stale read.
    static void touch_player(Connection& c, const std::string& user_id, std::int64_t now);
};

}  // namespace vaq::server
