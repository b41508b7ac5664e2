/*
 * Shows a notice for each bonus recipe found in the player's workshop state and remembers which
 * events were handled. The shell calls tick(), which passes a row of guards, loads the seen list
 * when the user has changed, and then handles events up to the first one that needs a notice. The
 * seen list in memory decides what is shown; the file only carries it over to the next run.
 */
#include "features/station_workshop/recipe_reward_notices.h"

#include "engine/io/config_file.h"
#include "features/station_workshop/workshop_runner.h"
#include "model/json.h"
#include "shell/main.h"

namespace vaq::features {

using vaq::engine::Json;
namespace titles = vaq::shell::titles;

namespace {

// Falls back to a general name both for a card that the catalog does not know and for one without
// a name.
std::string product_name(const vaq::shell::main& shell, const Json& recipe) {
  const Json* card = shell.game->cards.find(vaq::model::get_text(recipe, "output", ""));
  return card ? vaq::model::get_text(*card, "name", "新卡牌") : std::string("新卡牌");
}

}  // namespace

std::string recipe_reward_notices::seen_file(const vaq::shell::main& shell, const std::string& user_id) {
  return shell.user_file("recipe_rewards_" + user_id + ".cfg");
}

void recipe_reward_notices::load(const vaq::shell::main& shell, const std::string& user_id) {
  // Owner and list are reset before the file is read, so a failed load cannot leave the previous
  // user's events in place.
  m_owner = user_id;
  m_seen = Json::object();
  vaq::engine::ConfigFile file;
  // A file that is missing or unreadable counts as nothing seen.
  if (!file.load(seen_file(shell, user_id)).empty()) return;
  const Json seen = file.get("notices", "seen", Json::object());
  if (seen.is_object()) m_seen = seen;
}

void recipe_reward_notices::tick(vaq::shell::main& shell) {
  const double now_ms = shell.now() * 1000.0;
  if (now_ms < m_next_check) return;
  // Set before the other guards, so a check that they turn away also uses up its second.
  m_next_check = now_ms + 1000.0;
  if (!shell.server_mode() || shell.cloud->token.empty() || shell.busy()) return;
  if (shell.page != titles::HOME && shell.page != titles::WORKSHOP && shell.page != titles::FRIEND_WORKSHOP) return;
  if (shell._auto_sync_interacting()) return;
  const std::string user = shell.cloud->user_id;
  if (user.empty()) return;
  if (user != m_owner) load(shell, user);

  const Json* workshop = vaq::model::get_object(shell.game->state, "workshop");
  const Json* events = workshop ? vaq::model::get_object(*workshop, "recipe_rewards") : nullptr;
  if (!events) return;
  for (const auto& [id, event] : events->items()) {
    if (m_seen.contains(id)) continue;
    // Marked before the bonus is looked at, so events without one are skipped from then on too.
    m_seen[id] = true;
    const Json* bonus = vaq::model::get_object(event, "bonus");
    if (!bonus || bonus->empty()) continue;  // passed over: it reaches the file with the next notice
    const Json* recipe = vaq::model::get_object(event, "recipe");
    shell._show_reward_notice(TITLE, "首次完成「" + product_name(shell, recipe ? *recipe : Json::object()) +
                                         "」的合成配方！\n\n额外赠送本回响随机未解锁配方：\n「" +
                                         product_name(shell, *bonus) + "」\n\n已加入我的配方册，可前往查看材料。");
    vaq::engine::ConfigFile file;
    file.set("notices", "seen", m_seen);
    (void)file.save(seen_file(shell, user));  // a failed write leaves them seen for this run
    // Further events wait for later checks, at least a second apart.
    return;
  }
}

}  // namespace vaq::features
