#pragma once
// The rules of echo names and their auction that need no store: the figures, the fusion fee, the
// shuffle price, the character pool and the name matchers. Names are lists of code points, each
// kept as its UTF-8 text, so a space or any other character compares like every other.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/rng.h"
#include "server/core/json.h"

namespace vaq::server::echo {

inline constexpr const char* HUB_ROUTINE = "vaq_echo_hub";
inline constexpr const char* AUCTION_ROUTINE = "vaq_auction";
// Raised whenever a figure below changes: a client holding older rules is answered 40001.
inline constexpr const char* HUB_RULES_VERSION = "echo-1";
inline constexpr const char* AUCTION_RULES_VERSION = "auction-1";

inline constexpr std::int64_t NAME_LENGTH = 7;
inline constexpr std::int64_t OWNED_LIMIT = 1000;
inline constexpr std::int64_t FUSION_COUNT = 3;
inline constexpr std::int64_t DAILY_TICKETS = 10;
inline constexpr std::int64_t SELL_PRICE = 20;
inline constexpr std::int64_t SHUFFLE_BASE = 100;
inline constexpr std::int64_t FUSION_BASE_FEE = 50;
inline constexpr std::int64_t FUSION_LOCK_FEE = 200;
inline constexpr std::int64_t BALANCE_MAX = 1'000'000'000;
inline constexpr std::int64_t PAGE = 30;           // name market rows per page; one more says "more"
inline constexpr std::int64_t OPEN_ORDERS = 30;    // open name-market orders per player
inline constexpr std::int64_t OWN_ORDERS = 100;    // own orders in a reply
inline constexpr std::int64_t HISTORY = 50;
inline constexpr std::int64_t MAX_PAGE = BALANCE_MAX / PAGE;

inline constexpr std::int64_t MIN_INCREMENT = 10;
inline constexpr std::int64_t TAX_BPS = 500;
inline constexpr std::int64_t LISTING_LIMIT = 5;
inline constexpr std::int64_t HALL_PAGE = 30;
inline constexpr std::int64_t BID_ROWS = 100;
inline constexpr std::int64_t LEADERS = 100;

// 50 + 200 × (2^k − 1) for k locked positions.
std::int64_t fusion_fee(std::int64_t locks);
// The n-th shuffle of a UTC+8 day (n from 0) costs 100 × 2^n, at most the balance cap.
std::int64_t shuffle_cost(std::int64_t done_today);
// floor(amount × bps / 10000).
inline std::int64_t tax_of(std::int64_t amount, std::int64_t bps) { return amount * bps / 10000; }

// The code points of a text, each as its UTF-8 text.
std::vector<std::string> characters(std::string_view text);
std::string joined(const std::vector<std::string>& chars);
// Every non-empty entry of the first seven equals the name's character at its position.
bool positions_match(const std::vector<std::string>& name, const std::vector<std::string>& positions);
// The name holds every wanted character at least as often as `wanted` repeats it.
bool contains_all(const std::vector<std::string>& name, const std::vector<std::string>& wanted);

// The draw pool: the release's `echo_pool` (economy) when it is a usable text, else the built-in
// one. Blanks and repeats are dropped; a pool of one character draws that character seven times.
std::vector<std::string> pool(const Json& economy);
std::string draw_name(model::Rng& rng, const std::vector<std::string>& pool);
// A different arrangement of the same characters; empty when none exists.
std::string shuffled(model::Rng& rng, const std::string& name);

}  // namespace vaq::server::echo
