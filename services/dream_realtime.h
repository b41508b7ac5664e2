#pragma once
// The realtime channel client: one websocket, one channel subscribed to the changes of one table
// (optionally one column value), Phoenix protocol with the JSON serialiser 1.0.0. It never reads
// the changed rows: `changed` only tells the shell to poll sooner. Every failure ends in a closed
// socket and a new attempt at least 5 s after the previous one; the timed polls keep working.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/node.h"
#include "engine/core/signal.h"
#include "engine/io/json.h"
#include "engine/net/websocket_client.h"

namespace vaq::services {

class dream_realtime : public vaq::engine::Node {
 public:
  static constexpr std::size_t MAX_PACKET = 65'536;
  static constexpr double RETRY_SECONDS = 5.0;
  static constexpr double HEARTBEAT_SECONDS = 25.0;
  static constexpr double SILENCE_SECONDS = 60.0;

  explicit dream_realtime(std::string name = "dream_realtime");
  std::string_view type_name() const override { return "dream_realtime"; }

  // Cheap and without effect while the scope is unchanged: the shell calls it every frame.
  void configure(const std::string& project, const std::string& key, const std::string& token,
                 const std::string& room, const std::string& table = "vaq_dream_events",
                 const std::string& column = "room_id");
  void stop();
  // One frame's work (the node's own processing calls it).
  void poll(double now);

  std::string scope;
  std::string url;
  std::string access;
  std::string topic = "realtime:dream";
  std::string status = "实时连接中";
  bool sent = false;
  double next_try = 0;
  double heartbeat = 0;
  double last_message = 0;
  std::int64_t sequence = 0;
  std::string room_filter;
  std::string change_table = "vaq_dream_events";
  std::string filter_column = "room_id";
  // Connection attempts made (diagnostics and tests).
  std::int64_t attempts = 0;

  vaq::engine::Signal<> changed;

  // The websocket address of a project address ("https://" → "wss://", "http://" → "ws://").
  static std::string socket_url(const std::string& project, const std::string& key);
  vaq::engine::Json join_payload() const;

 protected:
  void on_process(double) override;

 private:
  void connect(double now);
  void close_socket();
  void send(const std::string& on_topic, const std::string& event, vaq::engine::Json payload);
  void take_packets(double now);
  void handle(const vaq::engine::Json& message, double now);

  std::unique_ptr<vaq::engine::WebSocketClient> socket_;
};

}  // namespace vaq::services
