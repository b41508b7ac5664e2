/*
 * Answers the player's side of the live tie-in. run sends an overview to a plain read and a claim
 * to the change pipeline, while code, confirm and unbind share one write transaction. Binding
 * takes three steps in order: a code is stored here, the feed records which account sent it in the
 * chat, and confirm turns that candidate into a binding. Successful actions answer with the same
 * full picture, built by reply.
 */
#include "server/live/live_service.h"

#include <algorithm>

#include "server/core/crypto.h"
#include "server/live/live_feed.h"
#include "server/live/live_store.h"
#include "server/realtime/realtime_hub.h"

namespace vaq::server {

namespace {

// Leaves out I, O, 0 and 1, which are easily misread. The 32 characters divide 256 evenly, so the
// modulo in new_code favours none of them.
constexpr std::string_view kCodeAlphabet = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
constexpr std::size_t kCodeLength = 6;
constexpr std::int64_t kHistory = 20;
constexpr std::int64_t kBalanceMax = 1'000'000'000;

std::string new_code()
{
    const std::string bytes = crypto::random_bytes(kCodeLength);
    std::string code;
    for (unsigned char b : bytes) code.push_back(kCodeAlphabet[b % kCodeAlphabet.size()]);
    return code;
}

// Changes ASCII letters only and keeps spaces, so a typed code is forgiven its case but not its
// padding.
std::string upper(std::string s)
{
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

Json optional_json(const std::optional<std::int64_t>& v) { return v ? Json(*v) : Json(nullptr); }

// A missing key or a value that isn't a number reads as 0, and a fraction is cut: 3.7 gives 3.
std::int64_t whole(const Json& j, const char* key)
{
    return j.is_object() && j.contains(key) && j[key].is_number() ? static_cast<std::int64_t>(j[key].get<double>()) : 0;
}

}  // namespace

Json LiveService::reply(Connection& c, const std::string& user_id)
{
    const LiveRoom room = LiveStore::room(c);
    const auto code = LiveStore::code_of(c, user_id);
    const auto binding = LiveStore::binding_of_user(c, user_id);
    LiveProgress p = LiveStore::progress(c, user_id);
    // The stored row may still belong to an older stream until the next reward or gift, so it is
    // shown as zero without being written.
    if (p.stream != room.stream) p = LiveProgress{room.stream, 0, 0, std::nullopt};
    Json history = Json::array();
    for (const LiveReward& r : LiveStore::history(c, user_id, kHistory))
        history.push_back({{"source", r.source},
                           {"quantity", r.quantity},
                           {"claimed_at", r.claimed_at ? Json(iso_time(*r.claimed_at)) : Json(nullptr)},
                           {"created_at", iso_time(r.created_at)}});
    // An expired code is still shown until it is replaced or dropped; expires_at and server_time
    // let the client tell. After the last tier next_at is null, although the row holds a time.
    return {{"enabled", room.enabled},
            {"healthy", room.healthy},
            {"live_state", room.live_state},
            {"bound", binding.has_value()},
            {"nickname", binding ? binding->nickname : ""},
            {"code", code ? Json(code->code) : Json(nullptr)},
            {"candidate", code && !code->candidate_name.empty() ? Json(code->candidate_name) : Json(nullptr)},
            {"expires_at", code ? Json(code->expires_at) : Json(nullptr)},
            {"stage", p.stage},
            {"next_at", p.stage < live::TIER_COUNT ? optional_json(p.next_at) : Json(nullptr)},
            {"gift_enabled", room.gift_enabled},
            {"gift_total", p.gift_total},
            {"pending", LiveStore::pending(c, user_id)},
            {"history", std::move(history)},
            {"server_time", clock_.unix_seconds()}};
}

RoutineReply LiveService::overview(const std::string& user_id)
{
    auto lease = db_.acquire();
    return RoutineReply::ok(reply(*lease, user_id));
}

RoutineReply LiveService::run(const std::string& user_id, const std::string& action, const std::string& typed)
{
    if (action == "overview") return overview(user_id);
    if (action == "claim") return claim(user_id);
    if (action != "code" && action != "confirm" && action != "unbind")
        return RoutineReply::refuse(Refusal::rule("未知的直播联动操作。"));
    const std::int64_t now = clock_.unix_seconds();
    auto refusal = run_write(db_, [&](WriteTransaction& tx) -> std::optional<Refusal> {
        Connection& c = tx.conn();
        // Locking the one room row first makes these actions run one after another for all
        // players. Otherwise two confirms could both find the same account free.
        const LiveRoom room = LiveStore::room(c, true);
        const auto binding = LiveStore::binding_of_user(c, user_id);
        if (action == "code") {
            if (!room.enabled) return Refusal::rule("直播联动尚未开通。");
            if (binding) return Refusal::rule("已绑定 B 站账号，换绑请先解除绑定。");
            bool stored = false;
            // put_code returns false when another player holds the drawn code. A success replaces
            // the player's earlier code and clears its candidate.
            for (int attempt = 0; attempt < 16 && !stored; ++attempt)
                stored = LiveStore::put_code(c, user_id, LiveCode{new_code(), now + live::CODE_SECONDS, "", ""});
            if (!stored) throw StoreConflict("no free binding code");
        } else if (action == "confirm") {
            const auto code = LiveStore::code_of(c, user_id);
            if (!code || code->code != upper(typed)) return Refusal::rule("绑定码已失效，请重新生成。");
            // The code is already dead at expires_at itself, which agrees with the feed's test for
            // a live code.
            if (code->expires_at <= now) return Refusal::rule("绑定码已过期，请重新生成。");
            if (code->candidate_account.empty()) return Refusal::rule("还没有检测到发送绑定码的 B 站账号。");
            auto holder = LiveStore::binding_of_account(c, code->candidate_account);
            if (holder && holder->user_id != user_id) return Refusal::rule("这个 B 站账号已绑定其他造梦师。");
            LiveStore::put_binding(c, {user_id, code->candidate_account, code->candidate_name}, now);
            LiveStore::drop_code(c, user_id);
        } else {
            if (!binding) return Refusal::rule("尚未绑定 B 站账号。");
            // Rewards already earned stay; only new ones stop.
            LiveStore::drop_binding(c, user_id);
            // A pending code goes too. Progress is left alone, so binding again in the same stream
            // continues its tiers.
            LiveStore::drop_code(c, user_id);
        }
        tx.commit();
        return std::nullopt;
    });
    if (refusal) return RoutineReply::refuse(*refusal);
    // Read after the commit, so the answer shows what was stored.
    return overview(user_id);
}

RoutineReply LiveService::claim(const std::string& user_id)
{
    ChangePlan plan;
    plan.routine = "vaq_live";
    plan.placement = RulePlacement::in_transaction;
    plan.reply = ReplyForm::reply;
    return pipeline_.run(user_id, plan, [this](Change& ch) -> std::optional<Refusal> {
        // Uses the change's own connection, because marking the rewards and crediting the balances
        // must succeed or fail together.
        const std::int64_t n = LiveStore::claim_all(ch.conn, ch.user_id, ch.now);
        if (n == 0) return Refusal::rule("没有待领取的奖励。");
        Json& station = ch.state["station"];
        // The same n goes to both balances, each held at kBalanceMax: 999,999,998 plus 4 gives
        // 1,000,000,000.
        station["packs"] = std::min(kBalanceMax, whole(station, "packs") + n);
        ch.state["echo_tickets"] = std::min(kBalanceMax, whole(ch.state, "echo_tickets") + n);
        // Built after claim_all on the same connection, so pending is already 0 and the history
        // shows the claim times.
        ch.reply = reply(ch.conn, ch.user_id);
        ch.reply["claimed"] = n;
        return std::nullopt;
    });
}

}  // namespace vaq::server
