/*
 * Redeems gift codes for players and creates them for the operator. A redemption is one pipeline
 * change: it loads the code's row under a lock, looks for an earlier redemption by the account,
 * checks expiry and remaining uses, pays the bundle into the game state and records the
 * redemption. Refusals meant for the player go into the reply's error text, and the change itself
 * still returns no Refusal.
 */
#include "server/redeem/redeem_service.h"

#include "model/text.h"
#include "server/mail/reward_bundle.h"
#include "server/redeem/redeem_store.h"

namespace vaq::server {

std::string RedeemService::normalized(const std::string& typed)
{
    std::string code = model::text::trim(typed);
    if (code.size() < 6 || code.size() > 64) return {};
    for (char& c : code) {
        // Letters are raised before the check, so " ab-12c " becomes "AB-12C", while a space
        // inside the code makes the result empty.
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_')) return {};
    }
    return code;
}

RoutineReply RedeemService::redeem(const std::string& user_id, const std::string& typed_code)
{
    ChangePlan plan;
    plan.routine = "vaq_redeem";
    plan.placement = RulePlacement::in_transaction;
    return pipeline_.run(user_id, plan, [&](Change& ch) -> std::optional<Refusal> {
        ch.reply = {{"error", ""}, {"rewards", Json::object()}, {"already", false}};
        auto refuse = [&](const char* text) {
            ch.reply["error"] = text;
            return std::nullopt;
        };
        if (model::text::length(model::text::trim(typed_code)) < 6 || model::text::length(model::text::trim(typed_code)) > 64)
            return refuse("请输入 6～64 位兑换码。");
        const std::string code = normalized(typed_code);
        // The row lock makes redemptions of one code take turns, so the used count read here still
        // holds when it is raised. A code with a forbidden character gets the same answer as an
        // unknown one.
        auto row = code.empty() ? std::nullopt : RedeemStore::load(ch.conn, code, true);
        if (!row) return refuse("兑换码不存在，请检查后重试。");
        std::string error;
        auto bundle = RewardBundle::parse(Json::parse(row->rewards, nullptr, false), nullptr, error);
        if (!bundle) throw StoreError("gift code " + code + " holds no reward bundle: " + error);
        // Asked before expiry and uses, so an account that already redeemed still sees its rewards
        // after the code has run out.
        if (RedeemStore::redeemed(ch.conn, code, user_id)) {
            ch.reply["rewards"] = bundle->to_json();
            ch.reply["already"] = true;
            return std::nullopt;
        }
        // The expiry second itself is too late: a code expiring at 100 is refused at 100.
        if (row->expires_at && *row->expires_at <= ch.now) return refuse("兑换码已过期。");
        // With uses 3, redemptions pass at used 0, 1 and 2 and stop at 3.
        if (row->used >= row->uses) return refuse("兑换码已被领完。");
        if (!bundle->pay(ch.state, ch.content.cards)) return refuse("兑换码的奖励暂时无法发放，请稍后再试。");
        RedeemStore::redeem(ch.conn, code, user_id, ch.now);
        ch.reply["rewards"] = bundle->to_json();
        return std::nullopt;
    });
}

std::string RedeemService::create(Database& db, const std::string& typed, const Json& rewards, std::int64_t uses,
                                  std::optional<std::int64_t> expires_at, const model::CardIndex* catalog,
                                  std::int64_t now)
{
    const std::string code = normalized(typed);
    if (code.empty()) return "a gift code is 6 to 64 letters, digits, '-' or '_'";
    if (uses < 1 || uses > 1'000'000'000) return "--uses must be a whole number from 1 to 1000000000";
    std::string error;
    auto bundle = RewardBundle::parse(rewards, catalog, error);
    if (!bundle) return error;
    if (bundle->empty()) return "a gift code must give something";
    // Stores the parsed bundle printed again, not the operator's own JSON.
    GiftCodeRow row{code, bundle->to_json().dump(), uses, 0, expires_at};
    bool made = run_write(db, [&](WriteTransaction& tx) {
        bool inserted = RedeemStore::insert(tx.conn(), row, now);
        tx.commit();
        return inserted;
    });
    return made ? std::string() : "gift code " + code + " exists already";
}

}  // namespace vaq::server
