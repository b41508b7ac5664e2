/*
 * Declares the row shapes and static calls through which accounts, sessions and refresh tokens are
 * read and written. The class has no fields: each call works on a Connection the caller passes in,
 * so several calls can share one transaction. Lookups answer with an optional row, and times
 * arrive as the caller's now.
 */
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "server/store/database.h"

namespace vaq::server {

struct UserRow {
    std::string id;
    std::string email;
    // An empty value matches no password, since PasswordHasher::verify refuses it before any
    // hashing.
    std::string password_hash;
    // A row built without setting this counts as confirmed.
    bool confirmed = true;
};

struct RefreshRow {
    std::string session_id;
    std::string user_id;
    std::string email;
    std::optional<std::int64_t> rotated_at;
    bool session_revoked = false;
};

// SQL of accounts, sessions and refresh tokens; nothing else.
class AuthStore {
public:
    static std::optional<UserRow> user_by_email(Connection& c, const std::string& email);
    static std::optional<UserRow> user_by_id(Connection& c, const std::string& id);
    static void insert_user(Connection& c, const UserRow& u, std::int64_t now);
    // Marks an account's address as confirmed; false when there is no such account.
    static bool confirm(Connection& c, const std::string& email);
    static void insert_session(Connection& c, const std::string& id, const std::string& user_id, std::int64_t now);
    static bool session_active(Connection& c, const std::string& session_id, const std::string& user_id);
    static void revoke_session(Connection& c, const std::string& session_id, std::int64_t now);
    static void insert_refresh(Connection& c, const std::string& hash, const std::string& session_id, std::int64_t now);
    static std::optional<RefreshRow> refresh_by_hash(Connection& c, const std::string& hash);
    static void mark_rotated(Connection& c, const std::string& hash, std::int64_t now);
    static void drop_unused_refresh(Connection& c, const std::string& session_id);
};

}  // namespace vaq::server
