/*
 * Carries out the player's mailbox actions and the operator's sending of letters. A list only
 * reads; read and delete run in a write transaction on the mail table; a claim goes through the
 * change pipeline, since it alters the player state as well as the letter. Each successful action
 * answers with a fresh mailbox_page. Sending checks the text and the rewards before it opens a
 * transaction, and stores the rewards in the form RewardBundle::to_json gives, which the later
 * test for an attachment relies on.
 */
#include "server/mail/mail_service.h"

#include "model/text.h"
#include "server/mail/mail_store.h"
#include "server/mail/reward_bundle.h"
#include "server/realtime/realtime_hub.h"

namespace vaq::server {

namespace {
const char* kNoLetter = "找不到这封信。";

Json time_or_null(const std::optional<std::int64_t>& t) { return t ? Json(iso_time(*t)) : Json(); }

Json row_json(const MailRow& m)
{
    // Parsed without exceptions, so a row whose rewards cannot be read shows {} and the rest of
    // the page still goes out.
    Json rewards = Json::parse(m.rewards, nullptr, false);
    return {{"id", std::to_string(m.id)},
            {"title", m.title},
            {"body", m.body},
            {"created_at", iso_time(m.created_at)},
            {"read_at", time_or_null(m.read_at)},
            {"claimed_at", time_or_null(m.claimed_at)},
            {"rewards", rewards.is_object() ? rewards : Json::object()}};
}

// Compares text, which works because checked_rewards stores to_json().dump(): {"coins": 0} is
// stored as {} and is a notice, while {"cards": {}} keeps its member and counts as an attachment.
// MailStore::counts makes the same comparison in SQL; change both together.
bool has_rewards(const MailRow& m) { return m.rewards != "{}"; }

// A letter's text as an operator may give it: not blank; the title on one line.
std::string checked_letter(const std::string& title, const std::string& body)
{
    // Trimming serves the blank test only: the 60 characters include outer blanks, and the title
    // is stored as given.
    if (model::text::trim(title).empty() || model::text::length(title) > 60 || title.find('\n') != std::string::npos)
        return "the title must be one line of 1 to 60 characters";
    if (model::text::length(body) > 4000) return "the body must be at most 4000 characters";
    return {};
}

// Fills `stored` with the bundle written anew, not with the operator's own JSON; on an error
// `stored` stays untouched.
std::string checked_rewards(const Json& rewards, const model::CardIndex* catalog, std::string& stored)
{
    std::string error;
    auto bundle = RewardBundle::parse(rewards, catalog, error);
    if (!bundle) return error;
    stored = bundle->to_json().dump();
    return {};
}
}  // namespace

Json mailbox_page(Connection& c, const std::string& user_id, std::int64_t page)
{
    // One row past the page tells whether another page follows.
    auto rows = MailStore::page(c, user_id, page * MailService::PAGE, MailService::PAGE + 1);
    // With PAGE at 20, 21 rows mean another page follows, and the extra row is dropped; exactly 20
    // mean this is the last.
    bool more = rows.size() > static_cast<std::size_t>(MailService::PAGE);
    if (more) rows.pop_back();
    Json out = Json::array();
    for (const MailRow& m : rows) out.push_back(row_json(m));
    // The counts cover the whole mailbox, not just this page.
    MailCounts n = MailStore::counts(c, user_id);
    return {{"rows", std::move(out)}, {"unread", n.unread}, {"pending", n.pending}, {"has_more", more}};
}

RoutineReply MailService::mailbox(const std::string& user_id, const MailRequest& r)
{
    const std::string& action = r.action;
    if (action == "list") {
        auto lease = db_.acquire();
        return RoutineReply::ok(mailbox_page(*lease, user_id, r.page));
    }
    if (action == "claim") {
        ChangePlan plan;
        plan.routine = "vaq_mailbox";
        plan.placement = RulePlacement::in_transaction;
        return pipeline_.run(user_id, plan, [&](Change& ch) -> std::optional<Refusal> {
            // The row is locked, so of two claims at once the second reads claimed_at after the
            // first has finished, and is refused below.
            auto m = MailStore::load(ch.conn, user_id, r.id, true);
            if (!m) return Refusal::rule(kNoLetter);
            if (!has_rewards(*m)) return Refusal::rule("这封信没有附件。");
            if (m->claimed_at) return Refusal::rule("附件已经领取过了，不会重复发放。");
            std::string error;
            // No catalog at this point: pay checks the cards against the content of this change.
            // Unreadable rewards end in the same refusal.
            auto bundle = RewardBundle::parse(Json::parse(m->rewards, nullptr, false), nullptr, error);
            if (!bundle || !bundle->pay(ch.state, ch.content.cards))
                return Refusal::rule("附件中的卡牌暂时无法领取，请稍后再试。");
            // Marked only after pay has succeeded, so a refused letter stays claimable. Both marks
            // come before the page is built, so the reply already shows them.
            MailStore::mark_claimed(ch.conn, m->id, ch.now);
            MailStore::mark_read(ch.conn, m->id, ch.now);
            ch.reply = mailbox_page(ch.conn, user_id, r.page);
            return std::nullopt;
        });
    }
    if (action != "read" && action != "delete") return RoutineReply::refuse(Refusal::rule("未知操作。"));
    return run_write(db_, [&](WriteTransaction& tx) -> RoutineReply {
        Connection& c = tx.conn();
        auto m = MailStore::load(c, user_id, r.id, true);
        if (!m) return RoutineReply::refuse(Refusal::rule(kNoLetter));
        if (action == "read") {
            MailStore::mark_read(c, m->id, clock_.unix_seconds());
        } else {
            // An unclaimed attachment would be lost with its row, so it blocks the delete.
            if (has_rewards(*m) && !m->claimed_at) return RoutineReply::refuse(Refusal::rule("请先领取附件，再删除邮件。"));
            MailStore::remove(c, m->id);
        }
        // Read on the same connection before the commit, so the page includes this change.
        Json page = mailbox_page(c, user_id, r.page);
        tx.commit();
        return RoutineReply::ok(page);
    });
}

std::string MailService::send(Database& db, const std::string& user_id, const std::string& title,
                              const std::string& body, const Json& rewards, const model::CardIndex* catalog,
                              std::int64_t now)
{
    std::string stored;
    if (auto e = checked_letter(title, body); !e.empty()) return e;
    if (auto e = checked_rewards(rewards, catalog, stored); !e.empty()) return e;
    run_write(db, [&](WriteTransaction& tx) {
        MailStore::insert(tx.conn(), user_id, title, body, stored, now);
        tx.commit();
    });
    return {};
}

std::string MailService::send_to_all(Database& db, const std::string& title, const std::string& body,
                                     const Json& rewards, const model::CardIndex* catalog, std::int64_t now,
                                     std::int64_t& sent)
{
    std::string stored;
    if (auto e = checked_letter(title, body); !e.empty()) return e;
    if (auto e = checked_rewards(rewards, catalog, stored); !e.empty()) return e;
    // The lambda's result is the number of letters written; `sent` is left alone when a check
    // above fails.
    sent = run_write(db, [&](WriteTransaction& tx) {
        std::int64_t n = MailStore::insert_for_all(tx.conn(), title, body, stored, now);
        tx.commit();
        return n;
    });
    return {};
}

}  // namespace vaq::server
