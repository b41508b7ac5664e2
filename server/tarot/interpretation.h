#pragma once
// What an interpretation provider is given and what it answers: the reading's question and
// spread in, the interpretation record or the code of its failure out.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "server/core/json.h"

namespace vaq::server::tarot {

// The six positions of the spread, position 1 first.
inline constexpr std::array<std::string_view, 6> POSITIONS = {"过去", "现状", "阻碍", "助力", "建议", "可能的走向"};

struct SpreadCard {
    int position = 0;  // 1 to 6
    std::string position_name;
    std::string card_name;  // the game card's name
    std::string tarot_name;
    bool reversed = false;
    bool foil = false;
};

struct InterpretRequest {
    std::string question;
    std::vector<SpreadCard> spread;  // in position order
};

// A request from a stored reading: its question and its spread entries ({name, foil, tarot {name},
// reversed, position, position_name}); nothing when an entry lacks one of them.
std::optional<InterpretRequest> request_from_reading(std::string question, const Json& spread);

// The failure codes a reading records in `error_code`.
enum class InterpretError {
    none,
    network,
    provider_rate,
    provider_error,
    invalid_response,
    interrupted,
    provider_auth,
    provider_balance,
};

std::string_view error_code(InterpretError error);

struct InterpretOutcome {
    InterpretError error = InterpretError::none;
    Json interpretation;  // {title, opening, cards [{position, text}], closing, small_step} on success
    // For the service's log: never the key, the question or the provider's own words.
    std::string detail;

    bool ok() const { return error == InterpretError::none; }
    static InterpretOutcome success(Json interpretation);
    static InterpretOutcome failure(InterpretError error, std::string detail);
};

struct RecordCheck {
    std::optional<Json> record;  // the record in the stored key order, its texts trimmed
    std::string problem;         // why the candidate was refused
};

// A candidate is a complete record for the spread when every text is there and not blank and
// `cards` holds exactly one text for each position of the spread; other keys are dropped.
RecordCheck check_record(const Json& candidate, const std::vector<SpreadCard>& spread);

}  // namespace vaq::server::tarot
