#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace vaq::server {

// A connection the server can ask to finish when it stops.
class StoppableSession {
public:
    virtual ~StoppableSession() = default;
    // An idle connection closes now, a busy one after its reply; a websocket sends its close.
    virtual void stop_gracefully() = 0;
};

struct ConnectionCaps {
    std::size_t total = 4096;
    std::size_t per_address = 256;
    // Peers (a load balancer) whose connections only count towards the total.
    std::vector<std::string> unlimited_addresses;
};

// The open connections, counted in all and per peer address. Every operation is O(1), so
// accepting stays cheap however many connections are open.
class ConnectionRegistry {
public:
    explicit ConnectionRegistry(ConnectionCaps caps);
    ConnectionRegistry(const ConnectionRegistry&) = delete;
    ConnectionRegistry& operator=(const ConnectionRegistry&) = delete;

    // One admitted connection; its place is given back when the slot goes.
    class Slot {
    public:
        Slot() = default;
        Slot(Slot&& other) noexcept;
        Slot& operator=(Slot&& other) noexcept;
        ~Slot();
        explicit operator bool() const { return registry_ != nullptr; }
        // The session that holds the connection now (the HTTP session, then its websocket).
        void attach(std::weak_ptr<StoppableSession> session);

    private:
        friend class ConnectionRegistry;
        void release();
        ConnectionRegistry* registry_ = nullptr;
        std::uint64_t id_ = 0;
    };

    // A slot for one more connection from `address`; an empty one when a cap is reached.
    Slot admit(const std::string& address);
    std::size_t open() const;
    const ConnectionCaps& caps() const { return caps_; }
    // Every session that holds a slot, for the stop.
    std::vector<std::shared_ptr<StoppableSession>> sessions() const;

private:
    struct Entry {
        std::string address;
        std::weak_ptr<StoppableSession> session;
    };
    void release(std::uint64_t id);

    ConnectionCaps caps_;
    std::unordered_set<std::string> unlimited_;
    mutable std::mutex mutex_;
    std::unordered_map<std::uint64_t, Entry> entries_;
    std::unordered_map<std::string, std::size_t> per_address_;
    std::uint64_t next_id_ = 1;
};

// `wanted` lowered so that the connections, the store and the files the service opens fit in this
// process's descriptor limit.
std::size_t connections_within_descriptor_limit(std::size_t wanted);

}  // namespace vaq::server
