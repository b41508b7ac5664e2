/*
 * Decides whether workshop settings and saved workshop records are well formed, and supplies the
 * starting record. Both validators refuse at the first broken rule and change nothing. Presence
 * and type are tested before a value is read, so the order of the checks matters. The level limit
 * of 50 ties them together: it bounds the settings, the saved level and the speed step stored in a
 * job.
 */
#include "model/workshop.h"

#include <cmath>
#include <unordered_set>

namespace vaq::model::workshop {
namespace {

// Both ends are inclusive and a missing value fails. Passing infinity as high leaves only the
// lower limit.
bool whole_in(const Json* value, double low, double high) {
  if (!value || !is_whole(*value)) return false;
  double d = value->get<double>();
  return d >= low && d <= high;
}

bool finite_at_least(const Json* value, double low) {
  return value && is_finite_number(*value) && value->get<double>() >= low;
}

bool valid_unlock_levels(const Json* levels, double max_level) {
  if (!levels || !levels->is_array() || levels->empty()) return false;
  double previous = 0;
  bool first = true;
  for (const auto& level : *levels) {
    if (!is_whole(level)) return false;
    double d = level.get<double>();
    // The list must start at 1 so that a new workshop has a slot, and must rise strictly: {1, 5,
    // 5} fails at the second 5.
    if (first && d != 1.0) return false;
    if (!first && d <= previous) return false;
    if (d > max_level) return false;
    previous = d;
    first = false;
  }
  return true;
}

bool valid_job(const Json& job) {
  if (!job.is_object()) return false;
  auto status = get_text(job, "status");
  if (!get_text(job, "id") || !get_text(job, "output") || !status) return false;
  if (*status != "queued" && *status != "running" && *status != "ready") return false;
  // This loop also proves that the keys exist, which the direct job[...] reads below rely on:
  // reading a missing key of a const Json is undefined.
  for (const char* key : {"slot", "base_seconds", "step", "fee", "submitted", "start", "end"}) {
    if (!finite_at_least(find(job, key), 0.0)) return false;
  }
  if (job["slot"].get<double>() < 1.0 || job["base_seconds"].get<double>() <= 0.0) return false;
  // Level 50 is 49 steps above level 1, so the total reduction must stay under 100 percent or no
  // time would be left. A step of 2 gives 98 and passes.
  if (job["step"].get<double>() * 49.0 >= 100.0) return false;
  const Json* materials = get_object(job, "materials");
  if (!materials || !get_object(job, "card")) return false;
  for (const auto& [id, quantity] : materials->items()) {
    if (!is_whole(quantity) || quantity.get<double>() < 1.0) return false;
  }
  double start = job["start"].get<double>();
  double end = job["end"].get<double>();
  // Queued jobs are exempt because their times are not yet settled. A ready job may end at its
  // start, a running one may not.
  if (*status != "queued" && end < start) return false;
  if (*status == "running" && end <= start) return false;
  return true;
}

}  // namespace

// Optional fields such as rental_until are left out; valid_state accepts their absence.
Json fresh() {
  return Json{{"level", 1},          {"next_id", 1},  {"jobs", Json::array()},
              {"requests", Json::object()}, {"invested", 0}, {"discovered", Json::object()}};
}

bool valid_config(const Json& cfg) {
  if (!cfg.is_object()) return false;
  // Required keys are checked together first, so the cfg[...] reads further down find a finite
  // positive number.
  for (const char* key : {"upgrade_base", "upgrade_growth", "upgrade_rounding", "max_level",
                          "queue_capacity", "speed_per_level_percent", "seconds_per_value"}) {
    const Json* value = find(cfg, key);
    if (!value || !is_finite_number(*value) || value->get<double>() <= 0.0) return false;
  }
  const double inf = INFINITY;
  if (!whole_in(find(cfg, "upgrade_base"), 1, inf)) return false;
  if (cfg["upgrade_growth"].get<double>() < 1.0) return false;
  if (!whole_in(find(cfg, "upgrade_rounding"), 1, inf)) return false;
  if (!whole_in(find(cfg, "max_level"), 1, 50)) return false;
  if (!whole_in(find(cfg, "queue_capacity"), 1, 100)) return false;
  if (!whole_in(find(cfg, "speed_per_level_percent"), 1, inf)) return false;
  if (!whole_in(find(cfg, "seconds_per_value"), 1, inf)) return false;
  double max_level = cfg["max_level"].get<double>();
  // The same limit as for a job's step, but with the configured top level: 34 levels at 3 percent
  // give 99 and pass, 35 give 102 and fail.
  if ((max_level - 1.0) * cfg["speed_per_level_percent"].get<double>() >= 100.0) return false;
  if (!valid_unlock_levels(find(cfg, "slot_unlock_levels"), max_level)) return false;
  // This setting may be absent. If present it need not be whole, so 0.5 is accepted.
  if (const Json* failed = find(cfg, "failed_base_seconds")) {
    if (!is_finite_number(*failed)) return false;
    double d = failed->get<double>();
    if (d <= 0.0 || d > NATURAL_MAX) return false;
  }
  return true;
}

bool valid_state(const Json& w) {
  if (!w.is_object()) return false;
  if (!whole_in(find(w, "level"), 1, 50)) return false;
  if (!get_array(w, "jobs") || !get_object(w, "requests")) return false;
  if (!whole_in(find(w, "next_id"), 1, INFINITY)) return false;
  if (has(w, "invested") && !whole_in(find(w, "invested"), 0, INFINITY)) return false;
  if (has(w, "discovered") && !get_object(w, "discovered")) return false;
  if (has(w, "rental_until") && !whole_in(find(w, "rental_until"), 0, INFINITY)) return false;
  std::unordered_set<std::string> ids;
  for (const auto& job : w["jobs"]) {
    if (!valid_job(job)) return false;
    // Runs after valid_job, which has shown that the id is text, so the conversion cannot throw. A
    // failed insert means that an earlier job has the same id.
    if (!ids.insert(job["id"].get<std::string>()).second) return false;
  }
  return true;
}

}  // namespace vaq::model::workshop
