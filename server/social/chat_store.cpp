/*
 * Runs the SQL for chat messages and notice rows on the connection the caller passes in. Messages
 * are filed under a player pair, so both directions of a conversation share one key, while sender
 * and recipient keep the direction. The message id stands for age in paging, read marks and the
 * latest-message lookup. Nothing here commits; that is left to the caller.
 */
#include "server/social/chat_store.h"

namespace vaq::server {

std::int64_t ChatStore::insert_message(Connection& c, const std::string& sender, const std::string& recipient,
                                       const std::string& body, const std::string& delivery_id, std::int64_t now)
{
    PlayerPair pair = PlayerPair::of(sender, recipient);
    auto st = c.prepare("INSERT INTO chat_messages (user_low, user_high, sender, recipient, body, delivery_id, created_at) "
                        "VALUES (?, ?, ?, ?, ?, ?, ?) RETURNING id");
    st.bind(1, pair.low).bind(2, pair.high).bind(3, sender).bind(4, recipient).bind(5, body);
    // A plain message stores NULL rather than an empty string; messages turns it back into an
    // empty string.
    if (delivery_id.empty()) st.bind_null(6);
    else st.bind(6, delivery_id);
    st.bind(7, now);
    if (!st.step()) throw StoreError("chat message insert returned no id");
    std::int64_t id = st.int64(0);
    st.run();
    return id;
}

std::vector<MessageRow> ChatStore::messages(Connection& c, const PlayerPair& pair, std::int64_t before, int limit)
{
    // The left join keeps plain messages, which match no delivery and so have NULL in both d
    // columns.
    const std::string head =
        "SELECT m.id, m.sender, m.recipient, m.body, m.delivery_id, m.created_at, d.kind, d.claimed_at "
        "FROM chat_messages m LEFT JOIN deliveries d ON d.id = m.delivery_id "
        "WHERE m.user_low = ? AND m.user_high = ?";
    // The optional id condition shifts the LIMIT placeholder: it is number 4 with before and
    // number 3 without, which next follows below.
    auto st = c.prepare(head + (before > 0 ? " AND m.id < ? ORDER BY m.id DESC LIMIT ?" : " ORDER BY m.id DESC LIMIT ?"));
    st.bind(1, pair.low).bind(2, pair.high);
    int next = 3;
    if (before > 0) st.bind(next++, before);
    st.bind(next, std::int64_t{limit});
    std::vector<MessageRow> out;
    while (st.step()) {
        MessageRow m;
        m.id = st.int64(0);
        m.sender = st.text(1);
        m.recipient = st.text(2);
        m.body = st.text(3);
        m.delivery_id = st.is_null(4) ? std::string() : st.text(4);
        m.created_at = st.int64(5);
        m.delivery_kind = st.is_null(6) ? std::string() : st.text(6);
        m.delivery_claimed = !st.is_null(7);
        out.push_back(std::move(m));
    }
    // Descending order makes LIMIT keep the newest rows; reversing then turns ids 9, 8, 7 into 7,
    // 8, 9. Sorting upwards in the SQL would keep the oldest instead.
    return {out.rbegin(), out.rend()};
}

std::int64_t ChatStore::mark_read(Connection& c, const std::string& reader, const std::string& peer,
                                  std::int64_t up_to, std::int64_t now)
{
    // The NULL test preserves the first read time and leaves messages read earlier out of the
    // returned count.
    c.prepare("UPDATE chat_messages SET read_at = ? WHERE recipient = ? AND sender = ? AND id <= ? AND read_at IS NULL")
        .bind(1, now)
        .bind(2, reader)
        .bind(3, peer)
        .bind(4, up_to)
        .run();
    return c.changes();
}

std::vector<LastMessage> ChatStore::last_messages(Connection& c, const std::string& user_id)
{
    // The inner query finds the highest id of each pair the player is in, on either side; the
    // outer one fetches the text of those rows. This gives one row per conversation.
    auto st = c.prepare(
        "SELECT m.sender, m.recipient, m.id, m.body FROM chat_messages m WHERE m.id IN ("
        "SELECT MAX(id) FROM chat_messages WHERE user_low = ? OR user_high = ? GROUP BY user_low, user_high)");
    st.bind(1, user_id).bind(2, user_id);
    std::vector<LastMessage> out;
    while (st.step()) {
        LastMessage m;
        std::string sender = st.text(0);
        // The player may be on either side of the latest message, so the peer is the side that is
        // not user_id.
        m.peer_id = sender == user_id ? st.text(1) : sender;
        m.id = st.int64(2);
        m.body = st.text(3);
        out.push_back(std::move(m));
    }
    return out;
}

std::map<std::string, std::int64_t> ChatStore::unread_by_sender(Connection& c, const std::string& user_id)
{
    // Senders with nothing unread get no entry, so a missing key has to be treated as zero.
    auto st = c.prepare("SELECT sender, COUNT(*) FROM chat_messages WHERE recipient = ? AND read_at IS NULL GROUP BY sender");
    st.bind(1, user_id);
    std::map<std::string, std::int64_t> out;
    while (st.step()) out[st.text(0)] = st.int64(1);
    return out;
}

void ChatStore::insert_event(Connection& c, const ChatEvent& e)
{
    auto st = c.prepare("INSERT INTO vaq_chat_events (id, user_id, kind, code, message_id, delivery_id, created_at) "
                        "VALUES (?, ?, ?, ?, ?, ?, ?)");
    st.bind(1, e.id).bind(2, e.user_id).bind(3, e.kind).bind(4, e.code);
    // An id of 0 means that no message belongs to the notice, as with claims; event turns the NULL
    // back into 0.
    if (e.message_id > 0) st.bind(5, e.message_id);
    else st.bind_null(5);
    if (e.delivery_id.empty()) st.bind_null(6);
    else st.bind(6, e.delivery_id);
    st.bind(7, e.created_at);
    st.run();
}

std::optional<ChatEvent> ChatStore::event(Connection& c, const std::string& id)
{
    // The column order fixes the indexes read below, so the two must change together.
    auto st = c.prepare("SELECT id, user_id, kind, code, message_id, delivery_id, created_at FROM vaq_chat_events WHERE id = ?");
    st.bind(1, id);
    if (!st.step()) return std::nullopt;
    ChatEvent e;
    e.id = st.text(0);
    e.user_id = st.text(1);
    e.kind = st.text(2);
    e.code = st.text(3);
    e.message_id = st.is_null(4) ? 0 : st.int64(4);
    e.delivery_id = st.is_null(5) ? std::string() : st.text(5);
    e.created_at = st.int64(6);
    return e;
}

void ChatStore::delete_events_before(Connection& c, std::int64_t cutoff)
{
    c.prepare("DELETE FROM vaq_chat_events WHERE created_at < ?").bind(1, cutoff).run();
}

}  // namespace vaq::server
