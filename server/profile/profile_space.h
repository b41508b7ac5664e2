#pragma once
// What a player's space shows, built from the player record and the stored space: the filed
// echo books, the card items and books the owner may show, the showcase resolved against them,
// and the check of a saved draft. Pure functions over the release and the record.
#include <optional>
#include <string>

#include "server/access/refusal.h"
#include "server/core/json.h"
#include "server/game/game_content.h"

namespace vaq::server::profile_space {

inline constexpr std::size_t SLOTS = 3;
inline constexpr std::size_t SIGNATURE_LIMIT = 40;  // code points
inline constexpr const char* BAG_SOURCE = "随身记忆";

// Every filed echo book: a normal book per set filed at least once ("normal:<set>"), a foil book
// per foil filing ("foil:<set>:<number>") with the variants it recorded.
Json books(const GameContent& content, const Json& state);
// {cards, books}: the bag's cards ("bag:<card id>"), the cards kept in filed books
// ("<book key>/<card id>"), and the books.
Json choices(const GameContent& content, const Json& state, const Json& books);
// {set_id, name, normal_count, foil_count} per set filed at least once.
Json collections(const GameContent& content, const Json& state);
// The stored keys {cards, books} as the items they name now; a key the owner no longer holds
// shows as an empty slot.
Json showcase(const Json& keys, const Json& choices);

struct Draft {
    std::string signature;
    Json keys;  // {cards: [key|null ×3], books: [key|null ×3]}
};
// The draft sent by a save, checked against what the owner holds. One item may fill one slot
// of its row only: a key placed twice is refused, not silently dropped.
std::optional<Refusal> read_draft(const std::string& text, const Json& choices, Draft& out);

}  // namespace vaq::server::profile_space
