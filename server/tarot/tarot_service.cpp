/*
 * Applies the rules for one reading per player and day and for attempts at its interpretation. A
 * draw and an interpretation request each make their decision inside a write transaction, which
 * run_write may repeat after a conflict; a refusal is therefore carried out in a variable and
 * answered afterwards. Returning from such a block without commit leaves the store unchanged. An
 * accepted interpretation request only marks the row and wakes the queue, and the text turns up
 * later in the overview.
 */
#include "server/tarot/tarot_service.h"

#include <chrono>
#include <cstdio>

#include "model/text.h"
#include "server/core/crypto.h"
#include "server/game/change_pipeline.h"
#include "server/store/request_ids.h"
#include "server/tarot/tarot_spread.h"

namespace vaq::server::tarot {
namespace {

// Remembered request ids are filed under this name, so lookup and storing in draw() must both use
// it.
const char* kRoutine = "vaq_tarot";

Refusal unavailable(const char* why) { return Refusal::custom(503, "tarot_unavailable", why); }
Refusal sync_required() { return Refusal::custom(409, "tarot_sync_required", "the reading cannot take an attempt now"); }

// Stored JSON that cannot be parsed is replaced by the fallback, so one damaged row does not make
// the whole overview fail.
Json parsed_or(const std::string& text, Json fallback)
{
    Json j = Json::parse(text, nullptr, false);
    return j.is_discarded() ? fallback : j;
}

}  // namespace

TarotService::TarotService(Database& db, const Clock& clock, GameService& game, const TarotSettings& settings,
                           TarotQueue& queue)
    : db_(db), clock_(clock), game_(game), settings_(settings), queue_(queue)
{
}

// Day 0 is 1970-01-01 and day 20454 is 2026-01-01. The shift to UTC+8 is already in the day
// number, so no time zone is applied here.
std::string TarotService::day_text(std::int64_t day)
{
    const std::chrono::year_month_day date{std::chrono::sys_days{std::chrono::days{day}}};
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
    return text;
}

Json TarotService::reading_record(const ReadingRow& row)
{
    // A reading without an interpretation gets null here, and so does one whose stored text cannot
    // be parsed. An unreadable spread becomes an empty array, so the client always finds an array
    // there.
    return Json{{"id", row.id},
                {"day", day_text(row.day)},
                {"question", row.question},
                {"status", row.status},
                {"attempts", row.attempts},
                {"retry_after", row.retry_after},
                {"error_code", row.error_code},
                {"spread", parsed_or(row.spread, Json::array())},
                {"interpretation", row.interpretation ? parsed_or(*row.interpretation, Json()) : Json()}};
}

Json TarotService::overview_record(Connection& c, const std::string& user_id, std::int64_t now) const
{
    // Derived once from the `now` that was passed in, so that the day, today's reading and the
    // history agree even when midnight passes during the call.
    const std::int64_t today = day_number(now);
    auto mine = TarotStore::of_day(c, user_id, today);
    Json history = Json::array();
    for (const ReadingRow& row : TarotStore::before_day(c, user_id, today, HISTORY_SIZE))
        history.push_back(reading_record(row));
    return Json{{"day", day_text(today)},
                {"today", mine ? reading_record(*mine) : Json()},
                {"history", std::move(history)},
                {"settings", {{"max_attempts", settings_.max_attempts}}},
                {"server_time", now}};
}

RoutineReply TarotService::overview(const std::string& user_id)
{
    auto lease = db_.acquire();
    return RoutineReply::ok(overview_record(*lease, user_id, clock_.unix_seconds()));
}

RoutineReply TarotService::draw(const std::string& user_id, const std::string& raw_question,
                                const std::string& request_id)
{
    // Trimmed before the checks, so a question of white space alone counts as empty and outer
    // spaces do not use up the limit.
    const std::string question = model::text::trim(raw_question);
    if (question.empty()) return RoutineReply::refuse(Refusal::rule("请先写下想问的问题。"));
    if (model::text::length(question) > QUESTION_MAX_CHARACTERS)
        return RoutineReply::refuse(Refusal::rule("问题最多 300 个字。"));
    auto content = game_.current_content();
    if (!content) return RoutineReply::refuse(Refusal::rule("卡牌数据尚未发布，请稍后重试。"));

    std::optional<Refusal> refused;
    run_write(db_, [&](WriteTransaction& tx) {
        // A refusal set by an earlier attempt of this block must not outlast a later attempt that
        // succeeds.
        refused.reset();
        Connection& c = tx.conn();
        const std::int64_t now = clock_.unix_seconds();
        // A draw whose reply was lost in flight is answered, not drawn again.
        if (!request_id.empty() && RequestIds::stored_reply(c, user_id, kRoutine, request_id)) return;
        // Comes after the request id check on purpose: a repeated request would otherwise find its
        // own reading here and be refused. The insert below still has to handle a draw that slips
        // in between.
        if (TarotStore::of_day(c, user_id, day_number(now))) {
            refused = Refusal::rule("今天已经抽过牌了，明天再来吧。");
            return;
        }
        model::Rng rng = fresh_rng();
        auto spread = draw_spread(*content, rng);
        if (!spread) {
            refused = Refusal::rule("卡牌数据不足，暂时无法占卜。");
            return;
        }
        ReadingRow row;
        row.id = crypto::uuid_v4();
        row.user_id = user_id;
        row.day = day_number(now);
        row.question = question;
        row.spread = spread->dump();
        row.status = "pending";
        row.created_at = now;
        // Another draw of this player got in first: the next attempt sees its reading.
        if (!TarotStore::insert(c, row)) throw StoreConflict("vaq_tarot: a reading of the day appeared meanwhile");
        // Stored in the same transaction as the reading, so an id is remembered only if its
        // reading exists.
        if (!request_id.empty()) RequestIds::remember(c, user_id, kRoutine, request_id, row.id, now);
        tx.commit();
    });
    if (refused) return RoutineReply::refuse(*refused);
    // New draws and repeated requests share this answer, read after the transaction, so both show
    // the reading as stored.
    return overview(user_id);
}

// Ownership is checked first, then the provider, then the state of the row, so a stranger's
// reading id gives "not found" whatever state the reading is in.
RoutineReply TarotService::interpret(const std::string& user_id, const std::string& reading_id)
{
    {
        auto lease = db_.acquire();
        auto row = TarotStore::find(*lease, reading_id);
        // Someone else's reading is answered as no reading at all.
        if (!row || row->user_id != user_id) return RoutineReply::refuse(Refusal::not_found("reading not found"));
    }
    if (!queue_.ready()) return RoutineReply::refuse(unavailable("no interpretation provider is configured"));
    std::optional<Refusal> refused;
    run_write(db_, [&](WriteTransaction& tx) {
        refused.reset();
        Connection& c = tx.conn();
        const std::int64_t now = clock_.unix_seconds();
        // Read again because the row may have changed since the ownership check, for instance
        // through a second request for the same reading.
        auto row = TarotStore::find(c, reading_id);
        // With max_attempts at 3, a failed reading with 2 attempts may go again once retry_after
        // has been reached, and one with 3 may not. A reading already in status "reading" is
        // refused, so it is not queued twice.
        const bool may_take = row && (row->status == "pending" || row->status == "failed") &&
                              row->attempts < settings_.max_attempts && row->retry_after <= now;
        if (!may_take) {
            refused = sync_required();
            return;
        }
        // The limit is the number allowed to wait: at a queue_limit of 100, the request that finds
        // 100 waiting is turned away without using up an attempt.
        if (TarotStore::waiting(c) >= settings_.queue_limit) {
            refused = unavailable("the interpretation queue is full");
            return;
        }
        // The store has the last word; if it does not grant the attempt, the answer is the same as
        // for a failed check above.
        if (!TarotStore::take_attempt(c, reading_id, user_id, settings_.max_attempts, now)) {
            refused = sync_required();
            return;
        }
        tx.commit();
    });
    if (refused) return RoutineReply::refuse(*refused);
    // Only after the commit, since a sweep that ran earlier would not see the queued reading. The
    // regular sweep would find it too, just later.
    queue_.wake();
    return RoutineReply::ok(Json{{"reading_id", reading_id}, {"status", "reading"}});
}

}  // namespace vaq::server::tarot
