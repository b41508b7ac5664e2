/*
 * Remembers how far the scroll areas of certain views were scrolled and puts them back later.
 * capture stores rounded positions per view field; restore matches them to the areas by tree
 * order, so that order must stay the same between the two.
 */
#include "shell/scroll_memory.h"

#include <cmath>

#include "engine/gui/scroll_container.h"
#include "shell/main.h"

namespace vaq::shell {
namespace {

using vaq::engine::Node;
using vaq::engine::ScrollContainer;

// Every scroll area inside a view in tree order, skipping the chat view's own.
std::vector<ScrollContainer*> scroll_areas(Node& view, const Node* chat) {
  std::vector<ScrollContainer*> out;
  view.walk([&](Node& n) {
    if (chat && &n == chat) return false;
    if (auto* area = dynamic_cast<ScrollContainer*>(&n)) out.push_back(area);
    return true;
  });
  return out;
}

}  // namespace

scroll_memory::positions scroll_memory::capture(const main& host) {
  positions out;
  for (const auto& field : host.pages.fields(&page_entry::keeps_scroll)) {
    auto* view = host.view(field);
    if (!view) continue;
    auto& list = out[field];
    for (auto* area : scroll_areas(*view, host.view("chat_view")))
      list.emplace_back(static_cast<int>(std::lround(area->scroll_horizontal())),
                        static_cast<int>(std::lround(area->scroll_vertical())));
  }
  return out;
}

vaq::engine::Task<void> scroll_memory::restore(main& host, positions captured, std::int64_t generation) {
  co_await vaq::engine::next_frame();
  if (!host.is_inside_tree()) co_return;
  co_await vaq::engine::next_frame();
  // If the stored generation moved on during the two frames, these positions are outdated and are
  // dropped.
  if (host.memos["scroll_generation"] != Json(generation)) co_return;
  for (const auto& [field, list] : captured) {
    auto* view = host.view(field);
    if (!view) continue;
    const auto areas = scroll_areas(*view, host.view("chat_view"));
    // The view may now hold fewer or more areas than were captured: with three saved and two
    // present, the first two are restored.
    for (std::size_t i = 0; i < std::min(areas.size(), list.size()); ++i) {
      areas[i]->set_scroll_horizontal(static_cast<float>(list[i].first));
      areas[i]->set_scroll_vertical(static_cast<float>(list[i].second));
    }
  }
}

}  // namespace vaq::shell
