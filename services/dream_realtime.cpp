/*
 * Keeps one websocket joined to one channel and turns its change messages into the changed signal.
 * configure sets the scope, then on_process calls poll, which connects, joins, sends heartbeats
 * and reads packets. The time fields must share one monotonic clock, since poll compares them with
 * its now argument. While scope is empty nothing runs.
 */
#include "services/dream_realtime.h"

#include "engine/core/scene_tree.h"
#include "engine/io/uri.h"

namespace vaq::services {

using vaq::engine::Json;
using vaq::engine::WebSocketClient;

dream_realtime::dream_realtime(std::string name) : vaq::engine::Node(std::move(name)) { set_process(true); }

std::string dream_realtime::socket_url(const std::string& project, const std::string& key) {
  std::string base = project;
  if (base.starts_with("https://")) base = "wss://" + base.substr(8);
  else if (base.starts_with("http://")) base = "ws://" + base.substr(7);
  return base + "/realtime/v1/websocket?apikey=" + vaq::engine::Uri::encode(key) + "&vsn=1.0.0";
}

void dream_realtime::configure(const std::string& project, const std::string& key, const std::string& token,
                               const std::string& room, const std::string& table, const std::string& column) {
  // The token is part of the scope because it is sent only in the join payload: a new token needs
  // a new socket and join.
  const std::string next = project + token + room + table;
  if (next == scope) return;
  stop();
  scope = next;
  url = socket_url(project, key);
  access = token;
  room_filter = room;
  change_table = table;
  filter_column = column;
  topic = room.empty() ? "realtime:dream" : "realtime:dream:" + room;
  // Zero drops the wait left from the previous scope, so the next poll can connect at once.
  next_try = 0;
}

void dream_realtime::stop() {
  close_socket();
  // An empty scope idles poll and lets configure start again with the same values.
  scope.clear();
  access.clear();
  sent = false;
  status = "实时连接中";
}

void dream_realtime::close_socket() {
  if (socket_) socket_->close();
  socket_.reset();
}

Json dream_realtime::join_payload() const {
  Json change = {{"event", "*"}, {"schema", "public"}, {"table", change_table}};
  // With column room_id and room 42 this gives "room_id=eq.42"; without a room, no filter is sent.
  if (!room_filter.empty()) change["filter"] = filter_column + "=eq." + room_filter;
  return Json{{"config",
               {{"broadcast", {{"ack", false}, {"self", false}}},
                {"presence", {{"enabled", false}}},
                {"postgres_changes", Json::array({change})},
                {"private", false}}},
              {"access_token", access}};
}

void dream_realtime::send(const std::string& on_topic, const std::string& event, Json payload) {
  if (!socket_) return;
  Json message = {{"topic", on_topic}, {"event", event}, {"payload", std::move(payload)},
                  {"ref", std::to_string(++sequence)}};
  socket_->send_text(vaq::engine::to_json_text(message));
}

void dream_realtime::on_process(double) {
  if (scope.empty() || !tree()) return;
  poll(tree()->clock().monotonic_seconds());
}

void dream_realtime::connect(double now) {
  vaq::engine::WebSocketOptions options;
  options.allow_plain = url.starts_with("ws://");
  options.max_message_bytes = 4 * MAX_PACKET;
  socket_ = std::make_unique<WebSocketClient>(options);
  // A refused connect still moves next_try, so failures are also spaced 5 s apart. The wait counts
  // from the attempt: one made at 100 allows the next at 105, and a socket lost at 130 is replaced
  // without further delay.
  if (!socket_->connect(url).empty()) socket_.reset();
  ++attempts;
  sent = false;
  next_try = now + RETRY_SECONDS;
  // Restarts the silence count; a value left from the previous socket could close this one on its
  // first open poll.
  last_message = now;
  status = "实时连接中 · 定时同步可用";
}

void dream_realtime::poll(double now) {
  if (scope.empty()) return;
  if (socket_) socket_->poll();
  const auto state = socket_ ? socket_->state() : WebSocketClient::State::closed;
  if (state == WebSocketClient::State::closed) {
    socket_.reset();
    if (now >= next_try) connect(now);
    return;
  }
  if (state != WebSocketClient::State::open) return;
  if (!sent) {
    send(topic, "phx_join", join_payload());
    sent = true;
    heartbeat = now;
  }
  // Replies to heartbeats refresh last_message, so a quiet channel stays open: two 25 s intervals
  // fit into the 60 s silence limit.
  if (now - heartbeat > HEARTBEAT_SECONDS) {
    send("phoenix", "heartbeat", Json::object());
    heartbeat = now;
  }
  take_packets(now);
  // Checked after the packets are read, so messages that queued up during a long frame still
  // count. The socket may already be gone, closed by handle.
  if (socket_ && now - last_message > SILENCE_SECONDS) close_socket();
}

void dream_realtime::take_packets(double now) {
  // handle can reset the socket, so it is tested again before each packet.
  while (socket_ && socket_->packet_count() > 0) {
    const std::string packet = socket_->next_packet();
    if (packet.size() > MAX_PACKET) continue;
    const auto message = vaq::engine::parse_json(packet);
    if (!message || !message->is_object()) continue;
    handle(*message, now);
  }
}

void dream_realtime::handle(const Json& message, double now) {
  // Any object is a sign of life, heartbeat replies and other topics included.
  last_message = now;
  const auto on_topic = message.find("topic");
  // Heartbeat replies arrive on the "phoenix" topic and stop here, having already refreshed
  // last_message.
  if (on_topic == message.end() || *on_topic != Json(topic)) return;
  const auto event_member = message.find("event");
  const std::string event = event_member != message.end() && event_member->is_string() ? event_member->get<std::string>() : "";
  if (event == "system") {
    const auto payload = message.find("payload");
    if (payload != message.end() && payload->is_object() && payload->value("status", Json()) == Json("ok")) {
      status = "实时已连接";
      // Emitted on subscribing too, so the shell polls for changes made while no subscription was
      // live.
      changed.emit();
    }
  } else if (event == "postgres_changes") {
    changed.emit();
  } else if (event == "phx_error" || event == "phx_close") {
    status = "连接恢复中 · 定时同步可用";
    close_socket();
  }
}

}  // namespace vaq::services
