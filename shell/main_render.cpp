// The render step: scroll memory, owed renders, freeing the shown views (kept views resync) and
// building the page's view from the registry.
#include "model/json.h"
#include "shell/main.h"
#include "shell/scroll_memory.h"
#include "shell/ui_motion.h"

namespace vaq::shell {

std::string main::scroll_context() const {
  const Json context = Json::array({page == titles::FRIEND_CHAT ? std::string(titles::FRIENDS) : page, echo_tab, auction_tab, auction_page,
                                    market_tab, market_page, station_tab, settings_tab, workshop_ui_mode, profile_code,
                                    album_options.value("mode", Json()), album_options.value("page", Json())});
  return context.dump();
}

// Tries the kept view of `title`: resynchronised in place when its page and window family still
// match, else freed. True when the render ends with it.
static bool keep_or_free(main& host, const std::string& title, const page_entry& entry) {
  auto* kept = host.view(entry.field);
  if (!kept) return false;
  const bool wide = kept->has_meta("mobile_landscape") && *kept->meta_as<bool>("mobile_landscape");
  const bool family_matches = !entry.wide || wide == host.is_wide();
  if (host.page == title && family_matches && entry.sync) {
    entry.sync(*kept);
    return true;
  }
  kept->queue_free();
  host.set_view(entry.field, nullptr);
  return false;
}

void main::free_views() {
  for (const auto& module : pages.modules())
    for (const feature_page& shown : module->pages) {
      const page_entry& entry = shown.entry;
      auto* v = entry.kept ? nullptr : view(entry.field);
      if (!v) continue;
      if (entry.release) entry.release(*this, *v);
      v->queue_free();
      set_view(entry.field, nullptr);
    }
}

void main::_render() {
  const std::string context = scroll_context();
  scroll_memory::positions captured;
  if (memos["scroll_context"] == Json(context)) captured = scroll_memory::capture(*this);
  memos["scroll_context"] = context;
  const std::int64_t generation = memos["scroll_generation"].is_number_integer()
                                      ? memos["scroll_generation"].get<std::int64_t>() + 1
                                      : 1;
  memos["scroll_generation"] = generation;
  start(scroll_memory::restore(*this, std::move(captured), generation));

  if (cloud_busy) auto_render_page = page;
  else if (auto_render_page == page) auto_render_page.clear();

  const page_entry* entry = pages.find(page);
  // Every view but a kept one goes; a kept view of the page shown resynchronises instead.
  free_views();
  for (const auto& module : pages.modules())
    for (const feature_page& shown : module->pages)
      if (shown.entry.kept && keep_or_free(*this, shown.title, shown.entry)) return;

  // Until a page's view exists the legacy column stays as the only screen.
  if (m_legacy) m_legacy->set_visible(entry == nullptr);
  if (!server_mode()) {
    const std::string error = game->workshop_action("workshop_sync");
    if (!error.empty()) set_status(error);
  }
  if (m_legacy_content) m_legacy_content->queue_free_children();
  if (m_wallet && game) m_wallet->set_text("记忆碎片 " + vaq::model::dump_json(game->state.value("coins", Json(0))));
  if (entry) {
    const auto& builder = entry->wide && is_wide() ? entry->wide : entry->portrait;
    set_view(entry->field, builder ? builder(*this) : nullptr);
  }
  resize_step();
  if (!entry) return;
  if (ui_motion* motion = ui_motion::instance()) {
    std::vector<vaq::engine::Control*> shown;
    for (const std::string& field : pages.fields(&page_entry::fades_in)) shown.push_back(view(field));
    motion->page_enter(memos, page, shown);
  }
}

void main::resize_step() {
  const page_entry* entry = pages.find(page);
  if (!entry || !entry->resize) return;
  if (vaq::engine::Control* shown = view(entry->field)) entry->resize(*shown);
}

}  // namespace vaq::shell
