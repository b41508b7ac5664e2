/*
 * Tells whether two players are friends and maps friend codes to players. ensure_code returns a
 * player's existing code or draws one; given a Connection it writes in the caller's transaction,
 * given a Database it opens its own, and only if no code is found first.
 */
#include "server/social/friend_directory.h"

#include "model/text.h"
#include "server/core/crypto.h"

namespace vaq::server {

bool FriendDirectory::are_friends(Connection& c, const std::string& a, const std::string& b)
{
    // Callers may pass the empty peer of an unknown code, so it is turned away before a pair is
    // formed.
    if (a.empty() || b.empty() || a == b) return false;
    return FriendStore::relation(c, PlayerPair::of(a, b), false).status == "accepted";
}

std::vector<Friend> FriendDirectory::friends_of(Connection& c, const std::string& user_id)
{
    std::vector<Friend> out;
    for (RelationView& r : FriendStore::relations(c, user_id, false))
        if (r.status == "accepted") out.push_back({r.peer_id, r.code, r.name, r.note});
    return out;
}

std::string FriendDirectory::normalized(std::string_view typed)
{
    std::string code = model::text::trim(typed);
    if (code.size() != FRIEND_CODE_LENGTH) return {};
    for (char& ch : code) {
        // Upper-casing comes before the alphabet test so that lower-case input is accepted.
        if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
        if (FRIEND_CODE_ALPHABET.find(ch) == std::string_view::npos) return {};
    }
    return code;
}

std::optional<std::string> FriendDirectory::user_by_code(Connection& c, std::string_view typed)
{
    std::string code = normalized(typed);
    if (code.empty()) return std::nullopt;
    return FriendStore::user_by_code(c, code);
}

std::string FriendDirectory::ensure_code(Connection& tx, const std::string& user_id)
{
    if (auto code = FriendStore::code_of(tx, user_id)) return *code;
    // 32^8 codes: a taken one is rare, so a few draws always find a free one.
    for (int attempt = 0; attempt < 16; ++attempt) {
        std::string bytes = crypto::random_bytes(FRIEND_CODE_LENGTH);
        std::string code;
        // 256 is a multiple of the 32 letters, so the remainder favours none of them; byte 37
        // picks index 5.
        for (unsigned char b : bytes) code += FRIEND_CODE_ALPHABET[b % FRIEND_CODE_ALPHABET.size()];
        if (FriendStore::insert_code(tx, user_id, code)) return code;
        // A failed insert may mean that the player got a code meanwhile; only if not is another
        // drawn.
        if (auto mine = FriendStore::code_of(tx, user_id)) return *mine;
    }
    throw StoreError("no free friend code for " + user_id);
}

std::string FriendDirectory::ensure_code(Database& db, const std::string& user_id)
{
    {
        auto lease = db.acquire();
        if (auto code = FriendStore::code_of(*lease, user_id)) return *code;
    }
    return run_write(db, [&](WriteTransaction& tx) {
        // Looks for a code again inside the transaction, since another request may have stored one
        // after the lease ended.
        std::string code = ensure_code(tx.conn(), user_id);
        tx.commit();
        return code;
    });
}

}  // namespace vaq::server
