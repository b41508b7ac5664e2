#pragma once
// What the streaming room tells the tie-in: whether the link to it works, whether the room is
// live, an ordinary chat message from a site account, and popularity tickets gifted by one. The
// connector that watches the real site would call these; here `vaq-server live-feed …` and the
// tests do. Every report is one write transaction on the store, so any process may take it.
#include <cstdint>
#include <string>

#include "server/core/clock.h"
#include "server/store/database.h"

namespace vaq::server {

namespace live {
inline constexpr std::int64_t TIERS[] = {1, 2, 3, 4, 5, 6, 10};
inline constexpr std::int64_t TIER_COUNT = 7;
inline constexpr std::int64_t COOLDOWN_SECONDS = 30 * 60;
inline constexpr std::int64_t RESUME_SECONDS = 15 * 60;
inline constexpr std::int64_t TICKETS_PER_REWARD = 10;
inline constexpr std::int64_t CODE_SECONDS = 10 * 60;
}  // namespace live

class LiveFeed {
public:
    virtual ~LiveFeed() = default;
    virtual void link(bool healthy) = 0;
    // "live", "offline", or anything else for a state being confirmed.
    virtual void room_state(const std::string& state) = 0;
    virtual void chat(const std::string& account, const std::string& nickname, const std::string& text) = 0;
    virtual void gift(const std::string& account, const std::string& nickname, std::int64_t tickets) = 0;
};

// The feed applied to the store: binding codes met in the chat, tiers and gift rewards earned
// by bound players while the room is live and the link healthy.
class StoreLiveFeed : public LiveFeed {
public:
    StoreLiveFeed(Database& db, const Clock& clock) : db_(db), clock_(clock) {}

    void link(bool healthy) override;
    void room_state(const std::string& state) override;
    void chat(const std::string& account, const std::string& nickname, const std::string& text) override;
    void gift(const std::string& account, const std::string& nickname, std::int64_t tickets) override;

    // The operator's switches: the tie-in open, gift rewards open.
    void open(bool enabled);
    void gifts(bool enabled);

private:
    Database& db_;
    const Clock& clock_;
};

}  // namespace vaq::server
