/*
 * Moves jobs from queued through running to ready by the time passed in, and computes the slots,
 * costs and durations this rests on. settle drives it: start_and_finish updates the statuses,
 * file_ready_job records each ready job, and sort_history orders and trims the history. Ready jobs
 * stay in the list and are filed again on every settle, so filing replaces entries by id or key
 * instead of piling them up.
 */
#include "model/workshop_rules.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "model/rule_values.h"
#include "model/text.h"

namespace vaq::model::workshop {
namespace {

double number_or(const Json& record, std::string_view key, double fallback) {
  return rules::finite_or(record, key, fallback);
}

// Job ids are decimal texts; a longer one is the larger, as is the later one of equal length.
bool id_after(const std::string& a, const std::string& b) {
  // Comparing lengths first puts \"10\" after \"9\", which plain text order would reverse. This
  // holds for ids without leading zeros.
  if (a.size() != b.size()) return a.size() > b.size();
  return a > b;
}

// Latest end first; equal ends by the higher job id, so the order never depends on the order
// records were added in and a second settle finds nothing to change. Keys are read once.
void sort_history(Json& history) {
  struct Key {
    double end;
    std::string id;
    std::size_t index;
  };
  std::vector<Key> keys;
  keys.reserve(history.size());
  for (std::size_t i = 0; i < history.size(); ++i) {
    keys.push_back({number_or(history[i], "end", 0.0), get_text(history[i], "id", ""), i});
  }
  std::stable_sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
    if (a.end != b.end) return a.end > b.end;
    return id_after(a.id, b.id);
  });
  Json sorted = Json::array();
  // Records past HISTORY_MAX are dropped here, and since the latest ends come first, those are the
  // oldest.
  for (std::size_t i = 0; i < keys.size() && i < HISTORY_MAX; ++i) {
    sorted.push_back(std::move(history[keys[i].index]));
  }
  history = std::move(sorted);
}

// Members the job lacks are left out. The values are copied, so the record outlives the job once
// it is claimed.
Json history_record(const Json& job) {
  Json record = Json::object();
  for (const char* key : {"id", "slot", "materials", "output", "card", "failed", "submitted", "end"}) {
    if (const Json* value = find(job, key)) record[key] = deep_copy(*value);
  }
  return record;
}

// The key of a failed combination: the materials as compact JSON with sorted keys.
std::string failed_key(const Json& materials) {
  // Works on a copy, so making the quantities whole does not alter the caller's materials.
  Json whole = deep_copy(materials);
  if (whole.is_object()) {
    for (auto& [id, quantity] : whole.items()) make_whole(quantity);
  }
  return dump_key_text(whole);
}

// Walks the jobs in list order. slot_end remembers the end of the last running job seen in each
// slot, so a job queued behind it can't start earlier.
void start_and_finish(Json& w, double now) {
  std::int64_t level = get_int(w, "level", 1);
  std::map<double, double> slot_end;
  Json* jobs = find(w, "jobs");
  if (!jobs || !jobs->is_array()) return;
  for (auto& job : *jobs) {
    std::string status = get_text(job, "status", "");
    double slot = number_or(job, "slot", 0.0);
    if (status == "ready") continue;
    if (status == "queued") {
      double start = number_or(job, "submitted", 0.0);
      // A job submitted at 100 behind one that ends at 250 starts at 250. At now 200 it stays
      // queued; at now 400 it is started with 250 as its start, so a late settle costs no time.
      if (auto end = slot_end.find(slot); end != slot_end.end()) start = std::max(start, end->second);
      if (start > now) continue;
      job["start"] = number_value(start);
      // The level at this moment fixes the end. Later upgrades do not shorten a job that is
      // already running.
      job["start_level"] = level;
      double base = number_or(job, "base_seconds", 0.0);
      job["end"] = number_value(start + static_cast<double>(
                                           duration(base, level, number_or(job, "step", 0.0))));
      job["status"] = "running";
      // Falls through to the running branch, so a job can start and finish within one call.
      status = "running";
    }
    if (status != "running") continue;
    double end = number_or(job, "end", 0.0);
    // Set even if the job finishes right now, because the next job in the slot starts from this
    // end.
    slot_end[slot] = end;
    if (end <= now) job["status"] = "ready";
  }
}

// Relies on settle having created discovered, history and failed_recipes before the walk, since
// job refers into the same workshop.
void file_ready_job(Json& w, const Json& job) {
  bool failed = get_bool(job, "failed", false);
  const Json* recipe = get_object(job, "recipe");
  std::string recipe_id = recipe ? get_text(*recipe, "id", "") : "";
  if (!failed && !recipe_id.empty() && !text::starts_with(recipe_id, "shine:")) {
    w["discovered"][recipe_id] = deep_copy(*recipe);
  }
  Json& history = w["history"];
  std::string id = get_text(job, "id", "");
  // Drops the earlier record of this id, so filing the same job again leaves one entry.
  history.erase(std::remove_if(history.begin(), history.end(),
                               [&](const Json& r) { return get_text(r, "id", "") == id; }),
                history.end());
  history.push_back(history_record(job));
  if (failed) {
    const Json* materials = find(job, "materials");
    Json copy = materials ? deep_copy(*materials) : Json::object();
    const Json* end = find(job, "end");
    // The same combination overwrites its entry, so a repeated failure keeps only the end filed
    // last.
    w["failed_recipes"][failed_key(copy)] = Json{{"materials", copy}, {"end", end ? *end : Json(0)}};
  }
}

}  // namespace

// With unlock levels 1, 5 and 10, level 7 opens 2 slots. Entries that are not numbers open none.
std::int64_t slots(std::int64_t level, const Json& cfg) {
  const Json* levels = get_array(cfg, "slot_unlock_levels");
  if (!levels) return 0;
  return std::count_if(levels->begin(), levels->end(), [&](const Json& unlock) {
    auto value = number_of(unlock);
    return value && *value <= static_cast<double>(level);
  });
}

std::int64_t rental_slot(const Json& cfg) {
  const Json* levels = get_array(cfg, "slot_unlock_levels");
  // Counts the locked levels too, so the rental slot keeps its number as the workshop's level
  // rises.
  return static_cast<std::int64_t>(levels ? levels->size() : 0) + 1;
}

// The comparison is strict: in the second equal to rental_until the lease is already over.
bool rental_active(const Json& w, double now) { return number_or(w, "rental_until", 0.0) > now; }

std::int64_t cost(std::int64_t level, const Json& cfg) {
  double base = number_or(cfg, "upgrade_base", 0.0);
  double growth = number_or(cfg, "upgrade_growth", 1.0);
  double rounding = number_or(cfg, "upgrade_rounding", 1.0);
  // A rounding that cannot divide means no rounding at all.
  if (!(rounding > 0.0)) rounding = 1.0;
  // Base 100, growth 1.5 and rounding 50 at level 3 give 225 / 50 = 4.5, raised to 5 units, so the
  // cost is 250.
  double raw = base * std::pow(growth, static_cast<double>(level - 1)) / rounding;
  double units = static_cast<double>(rules::ceil_whole(raw));
  return rules::ceil_whole(units * rounding);
}

std::int64_t duration(double base, std::int64_t level, double step) {
  // The step is a percentage of the base per level above the first: base 180 with step 5 at level
  // 3 gives 180 × 90 / 100 = 162.
  double seconds = base * (100.0 - step * static_cast<double>(level - 1)) / 100.0;
  return rules::ceil_whole(seconds);
}

// Each quantity is truncated before it is added, so 1.9 and 1.9 count as 2. Quantities that are
// not numbers count as nothing.
std::int64_t material_count(const Json& materials) {
  std::int64_t total = 0;
  if (!materials.is_object()) return 0;
  for (const auto& [id, quantity] : materials.items()) {
    auto value = number_of(quantity);
    if (value) total += rules::trunc_whole(*value);
  }
  return total;
}

bool materials_match(const Json& a, const Json& b) {
  // With equal sizes and unique keys, finding every id of a in b is enough; b needs no walk of its
  // own.
  if (!a.is_object() || !b.is_object() || a.size() != b.size()) return false;
  for (const auto& [id, quantity] : a.items()) {
    const Json* other = find(b, id);
    auto left = number_of(quantity);
    auto right = other ? number_of(*other) : std::nullopt;
    if (!left || !right || *left != *right) return false;
  }
  return true;
}

void settle(Json& w, double now) {
  if (!w.is_object()) return;
  if (!has(w, "invested")) w["invested"] = 0;
  if (!get_object(w, "discovered")) w["discovered"] = Json::object();
  Json& discovered = w["discovered"];
  // Shine recipes are not kept in the recipe book. file_ready_job does not add them, and this
  // removes those already stored.
  for (auto it = discovered.begin(); it != discovered.end();) {
    if (text::starts_with(it.key(), "shine:")) it = discovered.erase(it);
    else ++it;
  }
  start_and_finish(w, now);
  const Json* jobs = get_array(w, "jobs");
  bool any_ready = jobs && std::any_of(jobs->begin(), jobs->end(), [](const Json& job) {
    return get_text(job, "status", "") == "ready";
  });
  if (any_ready) {
    // Created before the walk: adding members to `w` would move the jobs list under it.
    if (!get_array(w, "history")) w["history"] = Json::array();
    if (!get_object(w, "failed_recipes")) w["failed_recipes"] = Json::object();
    for (const auto& job : w["jobs"]) {
      if (get_text(job, "status", "") == "ready") file_ready_job(w, job);
    }
  }
  Json* history = find(w, "history");
  if (!history || !history->is_array()) return;
  // Runs on every settle, not only after filing, so a stored history that is unsorted or too long
  // is put right as well.
  sort_history(*history);
}

}  // namespace vaq::model::workshop
