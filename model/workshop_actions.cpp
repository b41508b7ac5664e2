/*
 * Runs one workshop action as a transaction on a deep copy of the state. apply settles the
 * workshop, refunds jobs that are still queued, runs the step chosen by name, and then hands back
 * the new state or drops it. The steps share an Action with the copied state, the workshop taken
 * out of it, the arguments, the time and the random source; a non-empty text from a step is a
 * refusal. Since a refusal discards the copy and rewinds the random source, a step may still fail
 * after it has changed something.
 */
#include <algorithm>
#include <cmath>

#include "model/rule_values.h"
#include "model/workshop_rules.h"
#include "model/workshop_steps.h"

namespace vaq::model::workshop {
namespace steps {
namespace {

// Looks at the whole inventory, not just the cards an action touched. A count equal to NATURAL_MAX
// passes, and entries that are not numbers are passed over.
bool any_count_above_cap(const Json& state) {
  const Json* inventory = get_object(state, "inventory");
  if (!inventory) return false;
  return std::any_of(inventory->begin(), inventory->end(), [](const Json& count) {
    auto value = number_of(count);
    return value && *value > NATURAL_MAX;
  });
}

std::int64_t coins_of(const Json& state) { return get_int(state, "coins", 0); }

}  // namespace

// When several jobs share the id, the last one is returned, as in claim and cancel. The pointer
// goes into the jobs list, so it must not be used after jobs are added or erased.
Json* find_job(Json& w, const std::string& id) {
  Json* found = nullptr;
  for (auto& job : w["jobs"]) {
    if (get_text(job, "id", "") == id) found = &job;
  }
  return found;
}

// Refunds materials and fee, then removes the job. The index must lie inside the jobs list.
void give_back(Json& state, Json& w, std::size_t index) {
  Json& jobs = w["jobs"];
  const Json& job = jobs[index];
  if (const Json* materials = get_object(job, "materials")) {
    for (const auto& [id, quantity] : materials->items()) {
      rules::add_count(state["inventory"], id, rules::trunc_whole(number_of(quantity).value_or(0.0)));
    }
  }
  // A negative fee counts as 0, so a refund can't take coins away.
  std::int64_t fee = std::max<std::int64_t>(0, rules::whole_or(job, "fee", 0));
  state["coins"] = coins_of(state) + fee;
  // Erased last, because job and materials refer into this element.
  jobs.erase(jobs.begin() + static_cast<long>(index));
}

// The id argument wins over job_id; a null id counts as absent. With neither present the result is
// an empty text.
std::string job_id_of(const Json& args) {
  const Json* id = find(args, "id");
  if (!id || id->is_null()) id = find(args, "job_id");
  return id && !id->is_null() ? rules::as_text(*id) : std::string();
}

std::string rent(Action& a) {
  if (!a.args.is_null() && !(a.args.is_object() && a.args.empty())) return "租借参数无效。";
  std::int64_t coins = coins_of(a.state);
  if (coins < RENT_PRICE) return "记忆碎片不足。";
  a.state["coins"] = coins - RENT_PRICE;
  // A running lease is extended from its end, an expired one from now. With now 1000, a
  // rental_until of 5000 becomes 91400, while one of 400 becomes 87400.
  std::int64_t until = std::max<std::int64_t>(a.now, get_int(a.w, "rental_until", 0));
  a.w["rental_until"] = until + RENT_SECONDS;
  return {};
}

// Investments may be partial: they add up in invested until the level's cost is reached. Without
// an amount, the whole remainder is paid.
std::string upgrade(Action& a) {
  std::int64_t level = get_int(a.w, "level", 1);
  if (level >= rules::whole_or(a.cfg, "max_level", 1)) return "余忆台已经满级。";
  std::int64_t level_cost = cost(level, a.cfg);
  std::int64_t invested = get_int(a.w, "invested", 0);
  std::int64_t remainder = std::max<std::int64_t>(0, level_cost - invested);
  const Json* given = find(a.args, "amount");
  std::int64_t amount = remainder;
  if (given && !given->is_null()) {
    auto whole = whole_of(*given);
    // An amount that whole_of does not accept becomes -1, which the range check below refuses.
    amount = whole ? *whole : -1;
  }
  if (amount < 1 || amount > remainder) return "投入数量无效或超过本级所需。";
  std::int64_t coins = coins_of(a.state);
  if (coins < amount) return "记忆碎片不足。";
  // Coins short of a full ticket carry over between upgrades. A carried 450 plus 600 invested
  // pools to 1050, which gives 2 tickets and leaves 50.
  std::int64_t pooled = get_int(a.w, "reward_remainder", 0) + amount;
  std::int64_t tickets = pooled / COINS_PER_TICKET;
  Json& station = a.state["station"];
  std::int64_t packs = get_int(station, "packs", 0);
  if (packs + tickets > static_cast<std::int64_t>(NATURAL_MAX)) return "车票已达上限，本次未投入。";
  station["packs"] = packs + tickets;
  a.w["reward_remainder"] = pooled % COINS_PER_TICKET;
  a.state["coins"] = coins - amount;
  invested += amount;
  // The amount is limited to the remainder, so invested can reach level_cost but not pass it, and
  // nothing spills into the next level.
  if (invested >= level_cost) {
    invested = 0;
    a.w["level"] = level + 1;
  }
  a.w["invested"] = invested;
  return {};
}

std::string speedup(Action& a) {
  Json* job = find_job(a.w, job_id_of(a.args));
  if (!job || get_text(*job, "status", "") != "running" ||
      !(rules::finite_or(*job, "end", 0.0) > static_cast<double>(a.now))) {
    return "只能加速自己栏位中正在合成的自有任务。";
  }
  const Json* card_id = find(a.args, "card_id");
  std::string card = card_id ? rules::as_text(*card_id) : std::string();
  const Json* record = a.content.cards.find(card);
  const Json* effect = record ? get_object(*record, "item_effect") : nullptr;
  double amount = effect ? rules::finite_or(*effect, "amount", 0.0) : 0.0;
  if (!effect || get_text(*effect, "kind", "") != "speed" || !(amount > 0.0)) return "请选择加速牌。";
  if (rules::count_in(a.state["inventory"], card) < 1) return "加速牌数量不足。";
  rules::add_count(a.state["inventory"], card, -1);
  // The card's amount comes off the end, but the end does not fall below now. At now 1000 with end
  // 1500, an amount of 600 gives an end of 1000, and the settle below marks the job ready in the
  // same action.
  double end = rules::finite_or(*job, "end", 0.0) - amount;
  (*job)["end"] = number_value(std::max(static_cast<double>(a.now), end));
  settle(a.w, static_cast<double>(a.now));
  return {};
}

std::string claim(Action& a) {
  std::string id = job_id_of(a.args);
  Json& jobs = a.w["jobs"];
  std::size_t index = jobs.size();
  for (std::size_t i = 0; i < jobs.size(); ++i) {
    if (get_text(jobs[i], "id", "") == id) index = i;
  }
  if (index == jobs.size()) return "任务不存在或已经处理。";
  if (get_text(jobs[index], "status", "") != "ready") return "任务尚未完成。";
  // A failed experiment has no card to hand out; claiming it returns the materials and fee
  // instead.
  if (get_bool(jobs[index], "failed", false)) {
    give_back(a.state, a.w, index);
    return {};
  }
  // Copied out first, because the erase destroys the job that holds it.
  std::string output = get_text(jobs[index], "output", "");
  jobs.erase(jobs.begin() + static_cast<long>(index));
  rules::add_count(a.state["inventory"], output, 1);
  a.state["last_obtained"] = Json::array({output});
  return {};
}

std::string cancel(Action& a) {
  std::string id = job_id_of(a.args);
  Json& jobs = a.w["jobs"];
  // Walking from the back means the last job with this id decides, the same one claim would pick.
  for (std::size_t i = jobs.size(); i > 0; --i) {
    if (get_text(jobs[i - 1], "id", "") != id) continue;
    if (get_text(jobs[i - 1], "status", "") != "queued") return "只能取消尚未开始的任务。";
    give_back(a.state, a.w, i - 1);
    return {};
  }
  return "任务不存在或已经处理。";
}

}  // namespace steps

namespace {

using Step = std::string (*)(steps::Action&);

// An unknown name gives nullptr, which apply turns into a refusal. The sync step is empty because
// the settling and refunds before it are its whole effect.
Step step_of(std::string_view action) {
  if (action == "workshop_sync") return [](steps::Action&) { return std::string(); };
  if (action == "workshop_rent") return steps::rent;
  if (action == "workshop_upgrade") return steps::upgrade;
  if (action == "craft") return steps::craft;
  if (action == "workshop_speedup") return steps::speedup;
  if (action == "workshop_cancel") return steps::cancel;
  if (action == "workshop_claim") return steps::claim;
  return nullptr;
}

// Jobs still queued after settling could not start; their cards and fees go back.
void return_queued(Json& state, Json& w) {
  Json& jobs = w["jobs"];
  // Goes backwards because give_back erases the entry; a forward walk would skip the job that
  // slides into its place.
  for (std::size_t i = jobs.size(); i > 0; --i) {
    if (get_text(jobs[i - 1], "status", "") == "queued") steps::give_back(state, w, i - 1);
  }
}

}  // namespace

RuleResult apply(const RuleContent& content, const Json& state, std::string_view action,
                 const Json& args, std::int64_t now, Rng& rng) {
  const Json* cfg = get_object(content.economy, "workshop");
  if (!cfg || !valid_config(*cfg)) return RuleResult::refuse("余忆台配置无效。");
  Json next = deep_copy(state);
  // The workshop is worked on apart from the state, so that members added to the state (such
  // as last_obtained) never move it while an action holds references into it.
  Json w = get_object(next, "workshop") ? std::move(next["workshop"]) : fresh();
  if (!get_array(w, "jobs")) w["jobs"] = Json::array();
  settle(w, static_cast<double>(now));
  // Must follow settle, so that queued jobs whose time has come start instead of being refunded.
  return_queued(next, w);
  Step step = step_of(action);
  if (!step) return RuleResult::refuse("未知余忆台操作。");
  RngState saved = rng.get_state();
  steps::Action context{content, *cfg, next, w, args, now, rng};
  std::string error = step(context);
  // The workshop goes back in before the comparison with the old state below, which would
  // otherwise see a difference every time.
  next["workshop"] = std::move(w);
  if (error.empty() && steps::coins_of(next) > static_cast<std::int64_t>(NATURAL_MAX)) {
    error = "金币已达到上限。";
  }
  if (error.empty() && steps::any_count_above_cap(next)) error = "卡牌数量已达到上限。";
  if (!error.empty()) {
    rng.set_state(saved);
    return RuleResult::refuse(error);
  }
  if (next == state) return RuleResult::unchanged();
  return RuleResult::next(std::move(next));
}

}  // namespace vaq::model::workshop
