/*
 * Speaks the Phoenix channel protocol on one WebSocket. on_message passes each text to handle,
 * which dispatches by event; a join turns the requested changes into hub subscriptions, and the
 * hub then works with the connection stored in each. joined_ maps every open topic to its token's
 * expiry and has to change together with the hub's subscriptions, which is why leave, refuse and
 * close_expired touch both.
 */
#include "server/realtime/phoenix_socket.h"

#include <cstdio>

#include "model/json.h"
#include "server/core/crypto.h"

namespace vaq::server {

namespace {
const Json kEmptyObject = Json::object();
bool known_event(const std::string& e) { return e == "*" || e == "INSERT" || e == "UPDATE" || e == "DELETE"; }

// "column=eq.value" → column, value; false for any other form.
bool parse_filter(const std::string& f, std::string& column, std::string& value)
{
    // "user_id=eq.42" has its mark at position 7, so the column is "user_id" and the value, from 7
    // + 4 on, is "42". Only the first "=eq." splits, so a value may contain the same text again.
    std::size_t p = f.find("=eq.");
    if (p == std::string::npos || p == 0) return false;
    column = f.substr(0, p);
    value = f.substr(p + 4);
    for (char c : column)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
    return !value.empty();
}

// A text member of a peer's object: absent leaves `out` as it is; anything but a string is refused.
bool read_text(const Json& object, const char* key, std::string& out)
{
    // Absent and wrongly typed are kept apart so that callers can set a default beforehand and
    // still refuse a number or null.
    const Json* v = model::find(object, key);
    if (!v) return true;
    if (!v->is_string()) return false;
    out = v->get<std::string>();
    return true;
}
}  // namespace

PhoenixSocket::PhoenixSocket(std::shared_ptr<WsConnection> conn, RealtimeHub& hub, AuthService& auth,
                             ChannelLimits limits)
    : conn_(std::move(conn)), hub_(hub), auth_(auth), limits_(limits)
{
}

// Subscriptions carry this object's address as their owner, so none may remain in the hub once it
// is gone.
PhoenixSocket::~PhoenixSocket() { hub_.unsubscribe_all(this); }

void PhoenixSocket::send(const std::string& topic, const std::string& event, Json payload, const Json& ref)
{
    Json msg = {{"topic", topic}, {"event", event}, {"payload", std::move(payload)}, {"ref", ref}};
    // The reference also goes out as join_ref, so the client can match the reply or close to its
    // join.
    if (event == "phx_reply" || event == "phx_close") msg["join_ref"] = ref;
    conn_->send(msg.dump());
}

void PhoenixSocket::on_message(const std::string& text)
{
    try {
        handle(text);
    } catch (const std::exception& e) {
        // A fault of ours on a peer's message ends this socket, never the process.
        std::fprintf(stderr, "vaq-server: realtime message failed: %s\n", e.what());
        send("phoenix", "phx_error", {{"reason", "internal error"}}, Json());
        conn_->close();
    }
}

void PhoenixSocket::handle(const std::string& text)
{
    auto parsed = model::parse_json(text);  // the model's nesting limit holds before anything copies it
    if (!parsed || !parsed->is_object()) {
        send("phoenix", "phx_error", {{"reason", "malformed message"}}, Json());
        return;
    }
    const Json& msg = *parsed;
    std::string topic = model::get_text(msg, "topic", "");
    std::string event = model::get_text(msg, "event", "");
    const Json* payload_member = model::get_object(msg, "payload");
    const Json& payload = payload_member ? *payload_member : kEmptyObject;
    const Json* ref_member = model::find(msg, "ref");
    // Only a string or a number is echoed back; any other ref becomes null.
    Json ref = ref_member && (ref_member->is_string() || ref_member->is_number()) ? *ref_member : Json();
    if (topic == "phoenix" && event == "heartbeat") {
        // Expired channels are swept on the heartbeat, before its reply goes out.
        close_expired();
        send("phoenix", "phx_reply", {{"status", "ok"}, {"response", Json::object()}}, ref);
    } else if (event == "phx_join") {
        join(topic, payload, ref);
    } else if (event == "phx_leave") {
        leave(topic, ref);
    } else if (event == "access_token" && joined_.count(topic)) {
        std::string token;
        // A failed renewal does more than report an error: refuse also ends the channel that was
        // open.
        if (!read_text(payload, "access_token", token)) return refuse(topic, ref, "invalid access token");
        auto claims = auth_.authenticate(token);
        if (!claims) return refuse(topic, ref, "invalid access token");
        joined_[topic] = claims->expires_at;
    }
}

void PhoenixSocket::join(const std::string& topic, const Json& payload, const Json& ref)
{
    if (topic.rfind("realtime:", 0) != 0) return refuse(topic, ref, "unknown topic");
    if (topic.size() > limits_.topic_bytes) return refuse(topic, ref, "topic too long");
    // Joining a topic again takes no new place, so a socket at its limit can still renew the
    // channels it has.
    if (!joined_.count(topic) && joined_.size() >= limits_.topics) return refuse(topic, ref, "too many topics");
    std::string token;
    if (!read_text(payload, "access_token", token)) return refuse(topic, ref, "invalid access token");
    auto claims = auth_.authenticate(token);
    if (!claims) return refuse(topic, ref, "invalid access token");
    const Json* config = model::get_object(payload, "config");
    const Json* changes = config ? model::get_array(*config, "postgres_changes") : nullptr;
    if (!changes || changes->empty() || changes->size() > 8) return refuse(topic, ref, "no postgres_changes");

    // All entries are checked before the hub is touched, so one bad entry refuses the whole join
    // and never leaves half of it subscribed.
    std::vector<Subscription> subs;
    for (const Json& c : *changes) {
        if (!c.is_object()) return refuse(topic, ref, "bad postgres_changes");
        // These are the values for members the client leaves out: every event, the public schema
        // and no filter.
        std::string table, event = "*", schema = "public", filter;
        if (!read_text(c, "table", table) || !read_text(c, "event", event) || !read_text(c, "schema", schema) ||
            !read_text(c, "filter", filter))
            return refuse(topic, ref, "bad postgres_changes");
        if (schema != "public" || !hub_.knows(table) || !known_event(event)) return refuse(topic, ref, "unknown table");
        Subscription s;
        s.conn = conn_;
        s.owner = this;
        s.topic = topic;
        s.table = std::move(table);
        s.event = std::move(event);
        // Presence is tested apart from content: a missing filter means all rows, while an empty
        // one fails to parse and is refused. Column and value stay empty without a filter, and
        // authorize gets to see that.
        if (model::find(c, "filter") && !parse_filter(filter, s.column, s.value)) return refuse(topic, ref, "bad filter");
        if (!hub_.authorize(s.table, claims->user_id, s.column, s.value)) return refuse(topic, ref, "not allowed");
        subs.push_back(std::move(s));
    }
    // A repeated join replaces the topic's earlier subscriptions; otherwise each change would
    // arrive twice.
    hub_.unsubscribe(this, topic);
    Json ids = Json::array();
    for (Subscription& s : subs) {
        // The echo is built before the subscription is moved into the hub, since `s` must not be
        // read after that. The id the hub returns is added last.
        Json echo = {{"event", s.event}, {"schema", "public"}, {"table", s.table}};
        if (!s.column.empty()) echo["filter"] = s.column + "=eq." + s.value;
        echo["id"] = hub_.subscribe(std::move(s));
        ids.push_back(echo);
    }
    joined_[topic] = claims->expires_at;
    send(topic, "phx_reply", {{"status", "ok"}, {"response", {{"postgres_changes", ids}}}}, ref);
    // The channel name is the topic without its prefix: "realtime:" has 9 characters, so
    // "realtime:room" gives "room".
    send(topic, "system",
         {{"status", "ok"}, {"message", "Subscribed to PostgreSQL"}, {"extension", "postgres_changes"},
          {"channel", topic.substr(9)}},
         Json());
}

void PhoenixSocket::leave(const std::string& topic, const Json& ref)
{
    // Subscriptions end before the replies go out. Leaving a topic that was never joined gets the
    // same two messages.
    hub_.unsubscribe(this, topic);
    joined_.erase(topic);
    send(topic, "phx_reply", {{"status", "ok"}, {"response", Json::object()}}, ref);
    send(topic, "phx_close", Json::object(), ref);
}

void PhoenixSocket::refuse(const std::string& topic, const Json& ref, const std::string& reason)
{
    // This also clears a channel that was open before, so a refused rejoin leaves the topic closed
    // and the client has to join anew.
    hub_.unsubscribe(this, topic);
    joined_.erase(topic);
    send(topic, "phx_reply", {{"status", "error"}, {"response", {{"reason", reason}}}}, ref);
    send(topic, "phx_close", Json::object(), ref);
}

// A channel lives no longer than the token it joined with; the client rejoins with a fresh one.
void PhoenixSocket::close_expired()
{
    std::int64_t now = auth_.now();
    // Topics are collected first because erasing from joined_ inside the loop over it would
    // invalidate the iteration. A token expiring at 100 already counts as expired when now is 100.
    std::vector<std::string> expired;
    for (const auto& [topic, exp] : joined_)
        if (exp <= now) expired.push_back(topic);
    for (const std::string& topic : expired) {
        hub_.unsubscribe(this, topic);
        joined_.erase(topic);
        send(topic, "system", {{"status", "error"}, {"message", "access token expired"}, {"extension", "system"}}, Json());
        send(topic, "phx_close", Json::object(), Json());
    }
}

void PhoenixSocket::on_close()
{
    // The peer is gone, so the topics are dropped without any closing messages.
    hub_.unsubscribe_all(this);
    joined_.clear();
}

bool RealtimeEndpoint::accepts(const HttpRequest& request) const
{
    // Comparing in constant time keeps the duration from telling how much of a key matched.
    return request.path == "/realtime/v1/websocket" &&
           crypto::equal_constant_time(request.query_param("apikey"), settings_.publishable_key);
}

std::unique_ptr<WsHandler> RealtimeEndpoint::open(const HttpRequest&, std::shared_ptr<WsConnection> conn)
{
    // The socket shares ownership of the connection, so its subscriptions can hold it as well.
    return std::make_unique<PhoenixSocket>(std::move(conn), hub_, auth_,
                                           ChannelLimits{settings_.ws_topics_per_socket, settings_.ws_topic_bytes});
}

}  // namespace vaq::server
