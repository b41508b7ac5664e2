/*
 * Stores chat notices and shapes them into the JSON sent to the realtime side. add writes the row
 * in the caller's transaction and queues the same content in rows, which the caller has to
 * announce and publish. read builds its JSON from the stored row through the same row_json, so
 * both routes give the same shape.
 */
#include "server/social/chat_events.h"

#include "server/core/crypto.h"
#include "server/social/chat_store.h"

namespace vaq::server {

namespace {
Json row_json(const ChatEvent& e)
{
    // A message id of 0 and an empty delivery id become JSON null, matching the SQL NULL that
    // insert_event stores.
    return {{"id", e.id},
            {"user_id", e.user_id},
            {"kind", e.kind},
            {"code", e.code},
            {"message_id", e.message_id > 0 ? Json(e.message_id) : Json()},
            {"delivery_id", e.delivery_id.empty() ? Json() : Json(e.delivery_id)},
            {"created_at", e.created_at}};
}
}  // namespace

void ChatEvents::add(Connection& tx, std::vector<RowChange>& rows, const std::string& user_id, const std::string& kind,
                     const std::string& code, std::int64_t message_id, const std::string& delivery_id, std::int64_t now)
{
    ChatEvent e;
    e.id = crypto::uuid_v4();
    e.user_id = user_id;
    e.kind = kind;
    e.code = code;
    e.message_id = message_id;
    e.delivery_id = delivery_id;
    e.created_at = now;
    ChatStore::insert_event(tx, e);
    rows.push_back({kChatEventsTable, row_json(e), "INSERT"});
}

std::optional<Json> ChatEvents::read(Connection& c, const Json& id)
{
    if (!id.is_string()) return std::nullopt;
    auto e = ChatStore::event(c, id.get<std::string>());
    if (!e) return std::nullopt;
    return row_json(*e);
}

void ChatEvents::prune(Database& db, std::int64_t now)
{
    run_write(db, [&](WriteTransaction& tx) {
        // 86400 seconds is one day; the delete compares strictly, so a row created exactly at the
        // cutoff stays.
        ChatStore::delete_events_before(tx.conn(), now - 86400);
        tx.commit();
    });
}

}  // namespace vaq::server
