// Sections: helpers · own workshop · friend's workshop and sharing · confirmations.
#include "features/station_workshop/workshop_runner.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "model/json.h"
#include "model/workshop_rules.h"
#include "shell/main.h"
#include "shell/runner.h"

namespace vaq::features {

using vaq::shell::main;
namespace titles = vaq::shell::titles;

namespace {

// ------------------------------------------------------------------------------------ helpers

std::string format(const char* pattern, auto... values) {
  // The result holds at most 1023 bytes, because snprintf cuts longer text, and a Chinese
  // character takes three bytes in UTF-8. Arguments go through C varargs, so callers cast 64-bit
  // numbers to long long and pass strings as c_str().
  char buffer[1024];
  std::snprintf(buffer, sizeof buffer, pattern, values...);
  return buffer;
}

std::int64_t tickets(const main& shell) {
  return vaq::model::get_int(shell.game->station_status(), "packs", 0);
}

// Returns a copy, so a caller can compare it with a later state. A missing workshop gives an empty
// object, on which the callers' get_int defaults apply.
Json own_workshop(const main& shell) {
  const Json* w = vaq::model::get_object(shell.game->state, "workshop");
  return w ? *w : Json::object();
}

bool signed_in(const main& shell) { return shell.server_mode() && !shell.cloud->token.empty(); }

// The slot's draft rows go: its detail starts empty again.
void forget_draft(main& shell, std::int64_t slot) {
  // Drafts are keyed by the slot number as text, so slot 3 is stored under "3".
  if (shell.workshop_drafts.is_object()) shell.workshop_drafts.erase(std::to_string(slot));
}

// Errors of a routine reply that carries `game`, in the order the client checks them.
std::string accept_reply(main& shell, const vaq::services::request_result& reply, const char* bad_reply) {
  // An empty return means success. Each step relies on the one before: the game state is applied
  // from `cloud->game_data` only after `_accept_game_data` has raised no error.
  if (!reply.ok()) return reply.error;
  if (!reply.data.is_object()) return bad_reply;
  const Json game = reply.data.value("game", Json());
  std::string error = shell.cloud->_accept_game_data(game);
  if (error.empty()) error = shell.game->apply_server(shell.cloud->game_data);
  return error;
}

const char* own_success(const std::string& action) {
  if (action == "workshop_rent") return "租借栏位已开通，使用时间增加 24 小时。";
  if (action == "workshop_speedup") return "已消耗一张加速牌，合成时间已缩短。";
  if (action == "craft") return "合成任务已提交。";
  if (action == "workshop_upgrade") return "记忆碎片已投入，补满本级即自动升级。";
  if (action == "workshop_claim") return "结果已领取。";
  return "";
}

const char* friend_success(const std::string& action) {
  if (action == "view") return "好友余忆台已同步。";
  if (action == "borrow") return "已借用好友栏位。完成后先领取者获得结果。";
  if (action == "claim") return "结果已领取到你的背包。";
  if (action == "assist") return "已为好友本次合成加速，最多十分钟；获得 20 记忆碎片。";
  return "";
}

}  // namespace

std::string workshop_time_text(double seconds) {
  // Fractions are dropped and anything not above zero, NaN included, becomes 0. For example,
  // 3725.9 becomes 3725 and prints as 1:02:05, while 90000 prints as 25:00:00 because hours do not
  // roll into days.
  const std::int64_t total = seconds > 0 ? static_cast<std::int64_t>(seconds) : 0;
  return format("%lld:%02lld:%02lld", static_cast<long long>(total / 3600), static_cast<long long>(total / 60 % 60),
                static_cast<long long>(total % 60));
}

Json workshop_settings(const main& shell) {
  const Json* cfg = vaq::model::get_object(shell.game->economy, "workshop");
  return cfg ? *cfg : Json::object();
}

std::string workshop_card_name(const main& shell, const std::string& id) {
  const Json* card = shell.game->cards.find(id);
  return card ? vaq::model::get_text(*card, "name", id) : id;
}

// An empty note counts as no note, so clearing it brings the friend's own name back.
std::string friend_display(const Json& relation) {
  const std::string note = vaq::model::get_text(relation, "note", "");
  return note.empty() ? vaq::model::get_text(relation, "name", "好友") : note;
}

// ------------------------------------------------------------------------------ own workshop

Task<void> _workshop_run(main& shell, std::string action, Json args) {
  // A call made while another request runs is dropped without any message.
  if (shell.busy()) co_return;
  // Both snapshots must be taken before the wait below, since the state may have changed when the
  // coroutine resumes. The ticket count serves the reward notice, the dump serves the sync
  // comparison.
  const std::int64_t before = tickets(shell);
  const std::string workshop_before = action == "sync" ? own_workshop(shell).dump() : std::string();
  // Set before the wait, so the 15 counts from sending the request and not from its reply.
  shell.workshop_next = shell.now() + 15.0;
  const std::string owner = shell.cloud->user_id;
  const std::string error = co_await shell._perform(action, args);
  // The account can change during the wait. The outcome then belongs to the previous user and is
  // dropped without a message or a render.
  if (shell.cloud->user_id != owner) co_return;
  // A sync stays quiet: it reports only a failure, and it renders only when the workshop's
  // serialized state differs from the snapshot. An unchanged reply leaves the page as it stands.
  if (action == "sync") {
    if (!error.empty()) {
      shell.set_status(workshop_text::SYNC_FAILED);
    } else if (own_workshop(shell).dump() != workshop_before) {
      // A panel, the dialog or a field in use keeps its page: the render waits for it.
      if (shell._auto_sync_interacting()) shell.auto_render_page = shell.page;
      else shell._render();
    }
    co_return;
  }
  // Only an accepted craft clears its draft, so a refused one keeps the chosen materials. The slot
  // comes from the arguments because the player may have selected another one during the wait.
  if (error.empty() && action == "craft")
    forget_draft(shell, vaq::model::get_int(args, "slot", shell.workshop_slot));
  shell._result(error, own_success(action));
  if (error.empty() && action == "workshop_upgrade") {
    // Tickets earned are the difference in the station's count across the request, held at 0 in
    // case the count fell meanwhile.
    const std::int64_t earned = std::max<std::int64_t>(0, tickets(shell) - before);
    // Read after the reply, so it already includes this investment. A remainder of 30 makes the
    // notice ask for COINS_PER_TICKET minus 30 more.
    const std::int64_t remainder = vaq::model::get_int(own_workshop(shell), "reward_remainder", 0);
    shell._show_reward_notice(
        "投入成功", format("已投入 %lld 记忆碎片\n本次获得车票：%lld 张\n\n距离下一张车票还需投入 %lld 记忆碎片。",
                           static_cast<long long>(vaq::model::get_int(args, "amount", 0)),
                           static_cast<long long>(earned),
                           static_cast<long long>(vaq::model::workshop::COINS_PER_TICKET - remainder)));
  }
}

// ------------------------------------------------------------- friend's workshop and sharing

Task<void> _friend_workshop_run(main& shell, std::string action, Json args) {
  if (shell.busy() || !signed_in(shell)) co_return;
  // A negative revision means that the outcome of an earlier request is unconfirmed. Changing
  // actions are refused then, while "view" stays possible because it sends no expected revision.
  if (action != "view" && shell.cloud->game_revision < 0) {
    shell._result(workshop_text::UNCONFIRMED, "");
    co_return;
  }
  // This request does not go through `_perform`, so the flag is kept by hand, and each exit below
  // has to clear it.
  shell.cloud_busy = true;
  shell.workshop_next = shell.now() + 15.0;
  Json body = {{"p_action", action}, {"p_code", shell.friend_workshop_code}, {"p_args", args}};
  // Only actions that change something carry a fresh request id, the revision they are based on
  // and the content version.
  if (action != "view") {
    body["p_request"] = shell.cloud->_new_request_id();
    body["p_expected"] = shell.cloud->game_revision;
    body["p_content"] = shell.cloud->content_version;
  }
  const std::string owner = shell.cloud->user_id;
  // Named variables stand in for literals here for the compiler reason noted in
  // `_share_workshop_recipes`.
  const std::string path = "/rest/v1/rpc/vaq_friend_workshop", method = "POST";
  auto reply = co_await shell.cloud->_request(path, method, std::move(body));
  if (shell.cloud->user_id != owner) {
    shell.cloud_busy = false;
    co_return;
  }
  // The reply's `game` part updates the player's own state first. If that fails, the friend data
  // already shown is left untouched.
  const std::string error = accept_reply(shell, reply, workshop_text::FRIEND_BAD_REPLY);
  if (error.empty()) {
    const Json visit = reply.data.value("visit", Json::object());
    shell.friend_workshop_data = visit.is_object() ? visit : Json::object();
    if (action == "borrow") forget_draft(shell, shell.workshop_slot);
    // The borrow and claim panels have served their purpose, so the overview returns; "view" and
    // "assist" keep the current panel.
    if (action == "borrow" || action == "claim") shell.workshop_ui_mode = "overview";
  } else {
    // After an error it is unknown whether the server carried out the request, so further changes
    // are blocked by the revision check above.
    shell.cloud->game_revision = -1;
  }
  shell.cloud_busy = false;
  shell._result(error, friend_success(action));
  // The 20 fragments are fixed text here and in `friend_success`, not a number read from the
  // reply.
  if (error.empty() && action == "assist")
    shell._show_reward_notice("助力成功", "记忆碎片 +20\n已为好友本次合成加速，最多十分钟。");
}

Task<void> _share_workshop_recipes(main& shell, std::string code, std::string set_id) {
  if (shell.busy() || !signed_in(shell)) co_return;
  shell.cloud_busy = true;
  const std::string owner = shell.cloud->user_id;
  // (No string literals inside co_await: g++ 12 cannot keep them in the frame.)
  const std::string path = "/rest/v1/rpc/vaq_share_recipes", method = "POST";
  Json body = {{"p_code", code}, {"p_set_id", set_id}};
  auto reply = co_await shell.cloud->_request(path, method, std::move(body));
  if (shell.cloud->user_id != owner) {
    shell.cloud_busy = false;
    co_return;
  }
  const std::string error = accept_reply(shell, reply, workshop_text::SHARE_BAD_REPLY);
  // Same rule as for a friend's workshop: an unclear outcome makes the revision unconfirmed. A
  // failure also keeps the sharing panel open, since only success switches to the book.
  if (!error.empty()) shell.cloud->game_revision = -1;
  shell.cloud_busy = false;
  if (error.empty()) shell.workshop_ui_mode = "book";
  shell._result(error, "配方已发送，请好友在聊天中领取后解锁。");
}

// ---------------------------------------------------------------------------- confirmations

void _workshop_upgrade(main& shell, std::int64_t amount) {
  const Json cfg = workshop_settings(shell);
  const Json w = own_workshop(shell);
  const std::int64_t level = vaq::model::get_int(w, "level", 1);
  if (level >= vaq::model::get_int(cfg, "max_level", 50)) return;
  const std::int64_t cost = vaq::model::workshop::cost(level, cfg);
  const std::int64_t invested = vaq::model::get_int(w, "invested", 0);
  const std::int64_t remaining = cost - invested;
  // Only -1 is computed here; another amount passes on as given. With a cost of 500 and 120
  // invested, 380 remain: a player with 200 coins invests 200, one with 1000 invests 380.
  if (amount == -1) amount = std::min(vaq::model::get_int(shell.game->state, "coins", 0), remaining);
  // No dialog opens when there is nothing to invest, as with no coins or a level already filled.
  if (amount <= 0) return;
  const std::int64_t step = vaq::model::get_int(cfg, "speed_per_level_percent", 0);
  const auto ll = [](std::int64_t v) { return static_cast<long long>(v); };
  // Level 1 has no speed bonus, hence the level minus one. At level 3 with a step of 2 the text
  // shows 4% → 6%.
  const std::string text = format(
      "向余忆台投入 %lld 记忆碎片（不可撤回）\n本级已投入 %lld / %lld\n余忆台 Lv.%lld → Lv.%lld，补满本级后自动升级\n"
      "基础耗时缩短：%lld%% → %lld%%\n栏位：%lld → %lld\n已开始的任务完成时间不变。",
      ll(amount), ll(invested), ll(cost), ll(level), ll(level + 1), ll((level - 1) * step), ll(level * step),
      ll(vaq::model::workshop::slots(level, cfg)), ll(vaq::model::workshop::slots(level + 1, cfg)));
  // The dialog answers later, so the amount is captured by value and the shell by reference.
  // `_workshop_run` checks again for a running request at that time.
  shell._confirm(text, [&shell, amount] {
    shell.start(_workshop_run(shell, "workshop_upgrade", Json{{"amount", amount}}));
  });
}

void _workshop_experiment(main& shell, const Json& materials) {
  std::string list;
  if (materials.is_object())
    for (const auto& [id, count] : materials.items())
      list += workshop_card_name(shell, id) + " × " + std::to_string(vaq::model::get_int(materials, id, 0)) + "\n";
  // Copied now, so that selecting another slot before confirming cannot redirect the materials.
  const std::int64_t slot = shell.workshop_slot;
  if (shell.page == titles::FRIEND_WORKSHOP) {
    shell._confirm(format("借用好友栏位，投入你自己的材料：\n%s\n按你的余忆台等级计算合成时间，不限合成时长。\n"
                          "完成后你或余忆台主人谁先领取，成品或返还材料就归谁；未领取仍占用栏位。",
                          list.c_str()),
                   [&shell, slot, materials] {
                     shell.start(_friend_workshop_run(shell, "borrow", Json{{"slot", slot}, {"materials", materials}}));
                   });
    return;
  }
  // This is the base time without the player's level bonus, as the dialog's wording says.
  const double failed = vaq::model::get_number(workshop_settings(shell), "failed_base_seconds",
                                               vaq::model::workshop::DEFAULT_FAILED_BASE_SECONDS);
  const std::string timing =
      format("结果未知；完成时间以提交后的任务为准。失败基础耗时 %s（享受等级加速）。", workshop_time_text(failed).c_str());
  shell._confirm(format("投入以下材料：\n%s合成耗时：%s\n失败领取时返还材料。", list.c_str(), timing.c_str()),
                 [&shell, slot, materials] {
                   shell.start(_workshop_run(shell, "craft", Json{{"materials", materials}, {"slot", slot}}));
                 });
}

void _friend_workshop_open(main& shell, const std::string& code) {
  // Checked before anything is changed, since the "view" request below would be dropped and the
  // page would stay without data.
  if (shell.busy()) return;
  // Code and data are set before the page change, because the workshop view derives its draft
  // owner from the code. Emptying the data keeps the previous friend's slots from showing until
  // the reply arrives.
  shell.friend_workshop_code = code;
  shell.friend_workshop_data = Json::object();
  shell.workshop_ui_mode = "overview";
  shell._go_to(titles::FRIEND_WORKSHOP);
  shell.start(_friend_workshop_run(shell, "view"));
}

}  // namespace vaq::features
