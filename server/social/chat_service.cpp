/*
 * Answers chat requests by checking the action and the friendship, then building one reply shape:
 * the inbox plus, where a peer is given, a page of the conversation. chat serves inbox and view
 * from a leased connection and opens a write transaction for read. send opens its own, checks the
 * friendship again there, and stores message, notice and request id together. Change rows are
 * announced inside that transaction and passed to the bus as committed after it.
 */
#include "server/social/chat_service.h"

#include <algorithm>

#include "model/text.h"
#include "server/realtime/realtime_hub.h"
#include "server/social/chat_events.h"
#include "server/social/chat_store.h"
#include "server/social/friend_directory.h"
#include "server/store/request_ids.h"

namespace vaq::server {

namespace {
// Scopes the request ids in send; lookup and storage must use the same name, or a resend would not
// be recognised.
const char* kRoutine = "vaq_chat";

Json message_json(const MessageRow& m, const std::string& user_id)
{
    // The mine flag depends on the viewer, so one row gives opposite values to the two players.
    Json j = {{"id", m.id}, {"mine", m.sender == user_id}, {"body", m.body}, {"time", iso_time(m.created_at)}};
    if (!m.delivery_id.empty())
        j["delivery"] = {{"id", m.delivery_id}, {"claimed", m.delivery_claimed}, {"kind", m.delivery_kind}};
    return j;
}

// One entry per accepted friend: their names, unread count and latest message.
Json inbox(Connection& c, const std::string& user_id)
{
    auto unread = ChatStore::unread_by_sender(c, user_id);
    std::map<std::string, LastMessage> last;
    // Indexed by peer so the loop below can match friends to messages without a query for each
    // friend.
    for (LastMessage& m : ChatStore::last_messages(c, user_id)) last[m.peer_id] = std::move(m);
    Json out = Json::array();
    for (const RelationView& r : FriendStore::relations(c, user_id, false)) {
        // Relations in any other status are skipped, so unread messages from those players do not
        // show in the inbox.
        if (r.status != "accepted") continue;
        auto l = last.find(r.peer_id);
        auto u = unread.find(r.peer_id);
        out.push_back({{"code", r.code},
                       {"name", r.name},
                       {"avatar_url", ""},
                       {"unread", u == unread.end() ? 0 : u->second},
                       {"last_id", l == last.end() ? 0 : l->second.id},
                       {"last_body", l == last.end() ? std::string() : l->second.body},
                       {"echo", r.echo}});
    }
    return out;
}
}  // namespace

// Fills body even when it refuses, so the result must be checked before body is used.
std::optional<Refusal> ChatService::checked_body(const std::string& typed, std::string& body)
{
    body.clear();
    // Line breaks as the text boxes of every platform write them: "\r\n" is one break.
    for (std::size_t i = 0; i < typed.size(); ++i) {
        // Only the \r of a \r\n pair is dropped: a\r\nb becomes a\nb. A lone \r is kept here and
        // refused below as a control character.
        if (typed[i] == '\r' && i + 1 < typed.size() && typed[i + 1] == '\n') continue;
        body += typed[i];
    }
    if (model::text::trim(body).empty()) return Refusal::rule("消息不能为空。");
    std::size_t length = 0;
    for (char32_t ch : model::text::decode(body)) {
        ++length;
        // The line feed is the one character below 0x20 let through, so a tab is refused too.
        // U+2028 and U+2029 are the Unicode line and paragraph separators.
        if ((ch < 0x20 && ch != '\n') || (ch >= 0x7f && ch < 0xa0) || ch == 0x2028 || ch == 0x2029)
            return Refusal::rule("消息里有无法发送的控制字符。");
    }
    // The count is of decoded characters, not bytes: 500 Chinese characters of three UTF-8 bytes
    // each still fit.
    if (length > BODY_MAX) return Refusal::rule("消息最多 500 个字。");
    return std::nullopt;
}

Json ChatService::reply(Connection& c, const std::string& user_id, const std::string& peer, const std::string& code,
                        std::int64_t before)
{
    Json r = {{"inbox", inbox(c, user_id)}, {"messages", Json::array()}};
    if (peer.empty()) return r;
    for (const MessageRow& m : ChatStore::messages(c, PlayerPair::of(user_id, peer), before, PAGE))
        r["messages"].push_back(message_json(m, user_id));
    PlayerName name = FriendStore::name_of(c, peer);
    r["code"] = code;
    r["peer_name"] = name.name;
    if (!name.echo.empty()) r["peer_echo"] = name.echo;
    return r;
}

RoutineReply ChatService::chat(const std::string& user_id, const ChatRequest& r)
{
    const std::string& action = r.action;
    if (action != "view" && action != "read" && action != "send" && action != "inbox")
        return RoutineReply::refuse(Refusal::rule("未知操作。"));
    std::string peer, code = FriendDirectory::normalized(r.code);
    {
        // This block ends the lease before a write transaction starts, so the request does not
        // hold it while waiting for one.
        auto lease = db_.acquire();
        if (auto found = FriendDirectory::user_by_code(*lease, r.code)) peer = *found;
        // An unknown code leaves peer empty, for which are_friends returns false, so a wrong code
        // and an ended friendship get the same refusal.
        const bool may_chat = FriendDirectory::are_friends(*lease, user_id, peer);
        if (action == "inbox") return RoutineReply::ok(reply(*lease, user_id, "", "", 0));
        if (!may_chat) return RoutineReply::refuse(Refusal::forbidden("好友关系已变化，无法继续聊天。"));
        if (action == "view") return RoutineReply::ok(reply(*lease, user_id, peer, code, r.before));
    }
    if (action == "send") return send(user_id, peer, r);
    return run_write(db_, [&](WriteTransaction& tx) {
        // Marking comes before reply so that the unread counts in the answer already leave these
        // messages out.
        if (r.seen > 0) ChatStore::mark_read(tx.conn(), user_id, peer, r.seen, clock_.unix_seconds());
        Json out = reply(tx.conn(), user_id, peer, code, r.before);
        tx.commit();
        return RoutineReply::ok(out);
    });
}

RoutineReply ChatService::send(const std::string& user_id, const std::string& peer, const ChatRequest& r)
{
    std::string body;
    if (auto refusal = checked_body(r.body, body)) return RoutineReply::refuse(*refusal);
    std::vector<RowChange> rows;
    std::string code = FriendDirectory::normalized(r.code);
    std::optional<Json> out = run_write(db_, [&](WriteTransaction& tx) -> std::optional<Json> {
        // Should the transaction body run more than once, rows of a discarded attempt must not be
        // published with the final one.
        rows.clear();
        Connection& c = tx.conn();
        // Read again under the write lock: a removal a moment ago ends the chat for this message too.
        if (!FriendDirectory::are_friends(c, user_id, peer)) return std::nullopt;
        std::int64_t now = clock_.unix_seconds();
        // A resend of a message already stored (its reply lost in flight) stores nothing.
        if (r.request_id.empty() || !RequestIds::stored_reply(c, user_id, kRoutine, r.request_id)) {
            std::int64_t id = ChatStore::insert_message(c, user_id, peer, body, "", now);
            ChatEvents::add(c, rows, peer, "message", FriendDirectory::ensure_code(c, user_id), id, "", now);
            // Shares the message's transaction, so either both are stored or neither. A bare {} is
            // enough, since the answer is built afresh even for a resend.
            if (!r.request_id.empty()) RequestIds::remember(c, user_id, kRoutine, r.request_id, "{}", now);
            for (const RowChange& row : rows) bus_.announce(c, row);
        }
        // A before of 0 shows the sender the newest page, whatever page the request named.
        Json answer = reply(c, user_id, peer, code, 0);
        tx.commit();
        return answer;
    });
    if (!out) return RoutineReply::refuse(Refusal::forbidden("好友关系已变化，无法继续聊天。"));
    // Reached only after run_write has returned, so no message is published that was rolled back.
    // A resend arrives here with rows empty.
    bus_.committed(rows);
    return RoutineReply::ok(*out);
}

}  // namespace vaq::server
