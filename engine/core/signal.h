/*
 * Holds callbacks in connection order and calls them directly from emit(), on the caller's thread.
 */
#pragma once
// A small signal: ordered callbacks, each removable through the id connect() returns. Emitting
// is safe while callbacks connect or disconnect (a snapshot is taken).

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace vaq::engine {

using ConnectionId = std::uint64_t;

template <typename... Args>
class Signal {
public:
    using Callback = std::function<void(Args...)>;

    ConnectionId connect(Callback callback) {
        // Starts at 1 and only counts up, so 0 is not handed out and a late disconnect() with an
        // old id removes nothing.
        const ConnectionId id = ++m_next_id;
        m_slots.push_back({id, std::make_shared<Callback>(std::move(callback))});
        return id;
    }

    void disconnect(ConnectionId id) {
        std::erase_if(m_slots, [id](const Slot& s) { return s.id == id; });
    }

    void disconnect_all() { m_slots.clear(); }
    bool empty() const { return m_slots.empty(); }
    std::size_t size() const { return m_slots.size(); }

    void emit(Args... args) const {
        if (m_slots.empty()) return;
        // The copied slots share ownership, so a callback that disconnects itself stays alive
        // while it runs. One connected now waits for the next emit.
        const std::vector<Slot> snapshot = m_slots;
        for (const Slot& slot : snapshot) {
            // Asks the live list, so a callback disconnected by an earlier one in this round is
            // skipped.
            if (connected(slot.id)) (*slot.callback)(args...);
        }
    }

    void operator()(Args... args) const { emit(args...); }

private:
    struct Slot {
        ConnectionId id;
        std::shared_ptr<Callback> callback;
    };

    bool connected(ConnectionId id) const {
        for (const Slot& s : m_slots)
            if (s.id == id) return true;
        return false;
    }

    std::vector<Slot> m_slots;
    ConnectionId m_next_id = 0;
};

}  // namespace vaq::engine
