/*
 * Converts stored readings into requests and checks candidate interpretations before they count as
 * records. request_from_reading takes the needed fields out of the stored spread, and the
 * resulting SpreadCard list later serves check_record as the measure of completeness. check_record
 * stops at the first problem, or rebuilds the record from the parts it has checked.
 * InterpretOutcome carries either that record or an error, which error_code turns into its text
 * form.
 */
#include "server/tarot/interpretation.h"

#include <algorithm>

#include "model/json.h"
#include "model/text.h"

namespace vaq::server::tarot {
namespace {

// Generous bounds: they keep a runaway answer out of the store, never a real one.
constexpr std::size_t TITLE_MAX_CHARACTERS = 100;
// Applies to the opening, the closing, the small step and the text of each card.
constexpr std::size_t TEXT_MAX_CHARACTERS = 3000;

// The trimmed text of `key`, or a problem naming it.
std::optional<std::string> checked_text(const Json& record, const char* key, std::size_t max_characters,
                                        std::string& problem)
{
    const auto raw = model::get_text(record, key);
    if (!raw) {
        problem = std::string(key) + " is missing or not text";
        return std::nullopt;
    }
    // Trimming comes before both tests: a text of spaces counts as blank, and padding does not use
    // up the limit.
    std::string text = model::text::trim(*raw);
    if (text.empty()) {
        problem = std::string(key) + " is blank";
        return std::nullopt;
    }
    // The bound is inclusive: a title of 100 characters passes and one of 101 is refused.
    if (model::text::length(text) > max_characters) {
        problem = std::string(key) + " is too long";
        return std::nullopt;
    }
    return text;
}

}  // namespace

// One unusable entry drops the whole request, so a caller never gets a partial spread. The
// exception is foil, which has a default of false. An empty array gives a request with an empty
// spread.
std::optional<InterpretRequest> request_from_reading(std::string question, const Json& spread)
{
    if (!spread.is_array()) return std::nullopt;
    InterpretRequest request{std::move(question), {}};
    for (const Json& entry : spread) {
        if (!entry.is_object()) return std::nullopt;
        const auto position = model::get_int(entry, "position");
        const auto position_name = model::get_text(entry, "position_name");
        const auto name = model::get_text(entry, "name");
        const Json* tarot = model::get_object(entry, "tarot");
        const auto tarot_name = tarot ? model::get_text(*tarot, "name") : std::nullopt;
        const auto reversed = model::get_bool(entry, "reversed");
        if (!position || !position_name || !name || !tarot_name || !reversed) return std::nullopt;
        // Clamps before narrowing to int, so a huge position cannot wrap into the valid range:
        // 4294967297 becomes 1000, where a bare cast would give 1.
        request.spread.push_back(SpreadCard{static_cast<int>(std::clamp<std::int64_t>(*position, -1, 1000)),
                                            *position_name, *name, *tarot_name, *reversed,
                                            model::get_bool(entry, "foil", false)});
    }
    return request;
}

// The switch has no default, which lets a compiler warn when a new enumerator lacks its text. The
// return after it covers values outside the enumeration.
std::string_view error_code(InterpretError error)
{
    switch (error) {
    case InterpretError::none: return "";
    case InterpretError::network: return "network";
    case InterpretError::provider_rate: return "provider_rate";
    case InterpretError::provider_error: return "provider_error";
    case InterpretError::invalid_response: return "invalid_response";
    case InterpretError::interrupted: return "interrupted";
    case InterpretError::provider_auth: return "provider_auth";
    case InterpretError::provider_balance: return "provider_balance";
    }
    return "provider_error";
}

InterpretOutcome InterpretOutcome::success(Json interpretation)
{
    return InterpretOutcome{InterpretError::none, std::move(interpretation), {}};
}

// Leaves interpretation as a null Json, so callers must test ok() before reading its fields.
InterpretOutcome InterpretOutcome::failure(InterpretError error, std::string detail)
{
    return InterpretOutcome{error, Json(), std::move(detail)};
}

// Until the last step check.record stays empty, and each early return leaves the reason in
// check.problem. The positions in the spread must be distinct: a repeated one matches only its
// first entry, so the second would be reported as having no card.
RecordCheck check_record(const Json& candidate, const std::vector<SpreadCard>& spread)
{
    RecordCheck check;
    if (!candidate.is_object()) {
        check.problem = "the record is not a JSON object";
        return check;
    }
    auto title = checked_text(candidate, "title", TITLE_MAX_CHARACTERS, check.problem);
    if (!title) return check;
    auto opening = checked_text(candidate, "opening", TEXT_MAX_CHARACTERS, check.problem);
    if (!opening) return check;
    auto closing = checked_text(candidate, "closing", TEXT_MAX_CHARACTERS, check.problem);
    if (!closing) return check;
    auto small_step = checked_text(candidate, "small_step", TEXT_MAX_CHARACTERS, check.problem);
    if (!small_step) return check;

    const auto cards = candidate.find("cards");
    if (cards == candidate.end() || !cards->is_array()) {
        check.problem = "cards is missing or not a list";
        return check;
    }
    // One text per position of the spread, in the spread's order.
    std::vector<std::optional<std::string>> texts(spread.size());
    for (const Json& item : *cards) {
        const auto position = model::get_int(item, "position");
        if (!position) {
            check.problem = "a card has no whole position";
            return check;
        }
        // The candidate may list its cards in any order. For a spread of 1, 2, 3, cards given as
        // 3, 1, 2 fill slots 2, 0, 1 and come out as 1, 2, 3.
        const auto slot = std::find_if(spread.begin(), spread.end(),
                                       [&](const SpreadCard& card) { return card.position == *position; });
        if (slot == spread.end()) {
            check.problem = "a card names a position outside the spread";
            return check;
        }
        auto& text = texts[static_cast<std::size_t>(slot - spread.begin())];
        // A second text for a position is refused instead of replacing the first.
        if (text) {
            check.problem = "a position has two cards";
            return check;
        }
        text = checked_text(item, "text", TEXT_MAX_CHARACTERS, check.problem);
        if (!text) {
            // checked_text knows only the key, so the position is put in front, as in "card 3:
            // text is blank".
            check.problem = "card " + std::to_string(*position) + ": " + check.problem;
            return check;
        }
    }
    Json record_cards = Json::array();
    // Finds the positions no card has filled; a short or empty cards list is caught here.
    for (std::size_t i = 0; i < spread.size(); ++i) {
        if (!texts[i]) {
            check.problem = "position " + std::to_string(spread[i].position) + " has no card";
            return check;
        }
        record_cards.push_back(Json{{"position", spread[i].position}, {"text", std::move(*texts[i])}});
    }
    // The texts are moved out, so the local optionals must not be read after this.
    check.record = Json{{"title", std::move(*title)},
                        {"opening", std::move(*opening)},
                        {"cards", std::move(record_cards)},
                        {"closing", std::move(*closing)},
                        {"small_step", std::move(*small_step)}};
    check.problem.clear();
    return check;
}

}  // namespace vaq::server::tarot
