// The "craft" action: three cards into a free slot, matched against the recipes, the derived
// shine recipe, or else a failed experiment; the output is decided at submission.

#include <cmath>

#include "model/item_cards.h"
#include "model/rule_values.h"
#include "model/station_rules.h"
#include "model/workshop_rules.h"
#include "model/workshop_steps.h"

namespace vaq::model::workshop::steps {
namespace {

// When error is set, the other two members carry nothing to use.
struct Plan {
  std::string error;
  Json materials;
  Json recipe;  // empty for a failed experiment
};

Json placeholder_card() { return Json{{"name", UNKNOWN_CARD_NAME}, {"value", 0}}; }

// A recipe whose output the catalog does not list would make a card that does not exist; such
// a recipe is treated as absent.
bool usable_recipe(const RuleContent& content, const Json& recipe) {
  auto output = get_text(recipe, "output");
  return get_object(recipe, "materials") && output && content.cards.contains(*output);
}

// Both sides are normalized before they are compared, but the recipe is returned as the catalog
// has it. The first match wins.
Json matching_recipe(const RuleContent& content, const Json& materials) {
  const Json* recipes = get_array(content.catalog, "recipes");
  if (!recipes) return Json::object();
  Json wanted = content.foils.normalized(materials);
  for (const auto& recipe : *recipes) {
    if (!usable_recipe(content, recipe)) continue;
    if (materials_match(content.foils.normalized(recipe["materials"]), wanted)) return recipe;
  }
  return Json::object();
}

// Unlike matching_recipe, the last usable recipe with this id wins. An empty object means none was
// found.
Json recipe_by_id(const RuleContent& content, const std::string& id) {
  const Json* recipes = get_array(content.catalog, "recipes");
  Json found = Json::object();
  if (!recipes) return found;
  for (const auto& recipe : *recipes) {
    if (get_text(recipe, "id", "") == id && usable_recipe(content, recipe)) found = recipe;
  }
  return found;
}

// Refuses the whole set if one id is not in the catalog or one quantity is below 1. The total of
// three is left for craft to check.
Plan given_materials(const RuleContent& content, const Json& materials) {
  if (!materials.is_object() || materials.empty()) return {"请选择材料。", {}, {}};
  Json clean = Json::object();
  for (const auto& [id, quantity] : materials.items()) {
    std::int64_t q = rules::natural_value(quantity);
    if (!content.cards.contains(id) || q < 1) return {"材料数量无效。", {}, {}};
    clean[id] = q;
  }
  return {{}, clean, matching_recipe(content, clean)};
}

// Explicit materials take precedence, and then a recipe id in the arguments is ignored.
Plan plan_of(const RuleContent& content, const Json& args) {
  const Json* materials = find(args, "materials");
  if (materials && !materials->is_null()) return given_materials(content, *materials);
  const Json* id = find(args, "id");
  Json recipe = recipe_by_id(content, id ? rules::as_text(*id) : std::string());
  if (recipe.empty()) return {"配方不存在。", {}, {}};
  // A server's recipe is taken as it comes; its materials pass the same test as given ones.
  Plan plan = given_materials(content, recipe["materials"]);
  // The named recipe replaces whichever one the material match found, so the id decides when two
  // recipes use the same cards.
  if (plan.error.empty()) plan.recipe = std::move(recipe);
  return plan;
}

// The base time, or a value outside (0, 1e9] that the caller refuses.
double base_seconds_of(const RuleContent& content, const Json& cfg, const Json& recipe, bool failed) {
  if (failed) return rules::finite_or(cfg, "failed_base_seconds", DEFAULT_FAILED_BASE_SECONDS);
  if (const Json* base = find(recipe, "base_seconds"); base && !base->is_null()) {
    // A base_seconds that is present but not a number becomes NAN, so craft refuses it instead of
    // falling back to the card's value.
    return number_of(*base).value_or(NAN);
  }
  const Json* output = content.cards.find(get_text(recipe, "output", ""));
  double value = output ? rules::finite_or(*output, "value", 0.0) : 0.0;
  // Without its own base time, a recipe takes it from the output card: a value of 40 at 3 seconds
  // per value gives 120.
  return value * rules::finite_or(cfg, "seconds_per_value", 0.0);
}

// The rental slot is tested first, since its number lies past the own slots and would fail their
// range test. With unlock levels 1, 5 and 10 the rental slot is 4, and at level 5 the own slots 1
// and 2 are open.
std::string slot_refusal(const Action& a, std::int64_t slot) {
  std::int64_t level = get_int(a.w, "level", 1);
  if (slot == rental_slot(a.cfg)) {
    if (!rental_active(a.w, static_cast<double>(a.now))) return "租借栏位已到期，请先租借或续租。";
  } else if (slot < 1 || slot > slots(level, a.cfg)) {
    return "栏位尚未解锁。";
  }
  // A job blocks its slot whatever its status, so a ready result has to be claimed before the slot
  // can be used again.
  for (const auto& job : a.w["jobs"]) {
    if (rules::finite_or(job, "slot", 0.0) == static_cast<double>(slot)) {
      return "该栏位尚有合成或待领取结果。";
    }
  }
  return {};
}

// Freezes what the job needs at submission: recipe, materials, card, base time and step are stored
// in it, so later changes to the catalog or settings do not reach it. The level is not among them;
// settle applies it when the job starts.
Json job_record(const Action& a, const Plan& plan, std::int64_t slot, double base,
                const std::string& output) {
  // craft gives a failed experiment a recipe record with an empty output, so the output text has
  // to be tested as well as the record.
  bool failed = plan.recipe.empty() || get_text(plan.recipe, "output", "").empty();
  const Json* card = failed ? nullptr : a.content.cards.find(output);
  return Json{{"id", std::to_string(get_int(a.w, "next_id", 1))},
              {"slot", slot},
              {"recipe", deep_copy(plan.recipe)},
              {"materials", deep_copy(plan.materials)},
              {"fee", 0},
              {"output", output},
              {"card", card ? deep_copy(*card) : placeholder_card()},
              {"preview_card", placeholder_card()},
              {"failed", failed},
              {"base_seconds", number_value(base)},
              {"foil_chance_ppm", station_rules::foil_chance_ppm(a.content.economy)},
              {"step", number_value(rules::finite_or(a.cfg, "speed_per_level_percent", 0.0))},
              {"submitted", a.now},
              {"start", 0},
              {"end", 0},
              {"status", "queued"}};
}

}  // namespace

std::string craft(Action& a) {
  Plan plan = plan_of(a.content, a.args);
  if (!plan.error.empty()) return plan.error;
  if (material_count(plan.materials) != 3) return "每次合成必须投入三张牌。";
  if (plan.recipe.empty()) {
    // The shine recipe is tried only when no listed recipe applies. It is derived rather than
    // listed, so its output still has to be checked against the catalog.
    plan.recipe = item_cards::shine_recipe(plan.materials, a.content.cards, a.content.foils);
    if (!plan.recipe.empty() && !usable_recipe(a.content, plan.recipe)) plan.recipe = Json::object();
  }
  bool failed = plan.recipe.empty();
  double base = base_seconds_of(a.content, a.cfg, plan.recipe, failed);
  if (failed) {
    plan.recipe = Json{{"id", ""}, {"output", ""}, {"materials", deep_copy(plan.materials)},
                       {"base_seconds", number_value(base)}};
  }
  const Json* slot_arg = find(a.args, "slot");
  std::int64_t slot = 1;
  // A missing slot means slot 1. One that is not a whole number becomes 0, which slot_refusal
  // turns down.
  if (slot_arg && !slot_arg->is_null()) slot = whole_of(*slot_arg).value_or(0);
  if (std::string refusal = slot_refusal(a, slot); !refusal.empty()) return refusal;
  // Comes after the slot check, so an occupied or locked slot is reported first.
  if (!std::isfinite(base) || !(base > 0.0) || base > NATURAL_MAX) return "合成耗时配置无效。";
  Json& inventory = a.state["inventory"];
  // Each card is checked before the first is taken, so a shortage is found while the inventory is
  // untouched.
  for (const auto& [id, quantity] : plan.materials.items()) {
    if (rules::count_in(inventory, id) < get_int(plan.materials, id, 0)) return "合成材料不足。";
  }
  for (const auto& [id, quantity] : plan.materials.items()) {
    rules::add_count(inventory, id, -get_int(plan.materials, id, 0));
  }
  // Stays empty for a failed experiment, which also draws nothing from the random source here.
  std::string output;
  if (!failed) {
    const Json* parents = get_object(plan.recipe, "parents");
    std::int64_t bonus = rules::whole_or(plan.recipe, "shine_bonus_ppm", 0);
    // The card recorded is the one inherit_mint returns, not simply the recipe's output. A recipe
    // with a parents object passes those on in place of the materials.
    output = station_rules::inherit_mint(a.content, get_text(plan.recipe, "output", ""),
                                         parents ? *parents : plan.materials, bonus, a.rng);
  }
  a.w["jobs"].push_back(job_record(a, plan, slot, base, output));
  // Raised only after job_record has read the old value as the new job's id.
  a.w["next_id"] = get_int(a.w, "next_id", 1) + 1;
  // Starts the job at once: it was submitted now and its slot is free. If it stayed queued, the
  // next apply would refund it.
  settle(a.w, static_cast<double>(a.now));
  return {};
}

}  // namespace vaq::model::workshop::steps
