/*
 * Stores the feature modules in registration order and answers lookups by page title, view field
 * and link name. Adding a module rebuilds two indexes, one from title to page and one of the polls
 * sorted by frame order. Both hold raw pointers into the modules, so they are valid only as long
 * as those modules and their page and poll lists stay unchanged.
 */
#include "shell/feature_registry.h"

#include <algorithm>

namespace vaq::shell {

void feature_registry::add(feature_module module) {
  const auto same = std::find_if(m_modules.begin(), m_modules.end(),
                                 [&](const auto& held) { return held->name == module.name; });
  // Held by pointer so that a module's address survives growth of `m_modules`; the title map and
  // poll list depend on that.
  auto made = std::make_unique<feature_module>(std::move(module));
  if (same != m_modules.end()) *same = std::move(made);
  else m_modules.push_back(std::move(made));
  // A replaced module is already destroyed here, so the indexes must be rebuilt before the next
  // lookup. Pointers obtained from the old module are no longer valid.
  index();
}

void feature_registry::add(const std::string& title, page_entry entry) {
  // The entry is changed where it stands, so no new index is needed. `release`,
  // `background_request` and `overlaps` also keep their old values.
  if (page_entry* held = entry_of(title)) {
    // The page keeps its family's flags; only its views change.
    held->field = std::move(entry.field);
    held->portrait = std::move(entry.portrait);
    held->wide = std::move(entry.wide);
    held->sync = std::move(entry.sync);
    held->resize = std::move(entry.resize);
    return;
  }
  feature_module own;
  own.name = "page " + title;
  own.pages.push_back({title, std::move(entry)});
  add(std::move(own));
}

void feature_registry::index() {
  m_titles.clear();
  m_polls.clear();
  for (const auto& module : m_modules) {
    // When two modules name the same title, the later one in the list wins the lookup.
    for (std::size_t i = 0; i < module->pages.size(); ++i) m_titles[module->pages[i].title] = {module.get(), i};
    for (const feature_poll& poll : module->polls) m_polls.push_back(&poll);
  }
  // A stable sort keeps registration order between polls that share an `order` value.
  std::stable_sort(m_polls.begin(), m_polls.end(),
                   [](const feature_poll* a, const feature_poll* b) { return a->order < b->order; });
}

const page_entry* feature_registry::entry_of(const std::string& title) const {
  const auto it = m_titles.find(title);
  return it == m_titles.end() ? nullptr : &it->second.first->pages[it->second.second].entry;
}

page_entry* feature_registry::entry_of(const std::string& title) {
  const auto it = m_titles.find(title);
  return it == m_titles.end() ? nullptr : &it->second.first->pages[it->second.second].entry;
}

const page_entry* feature_registry::find(const std::string& title) const {
  const page_entry* entry = entry_of(title);
  return entry && entry->can_open() ? entry : nullptr;
}

const feature_module* feature_registry::module_of(const std::string& title) const {
  const auto it = m_titles.find(title);
  return it == m_titles.end() ? nullptr : it->second.first;
}

std::vector<std::string> feature_registry::titles() const {
  std::vector<std::string> out;
  for (const auto& module : m_modules)
    for (const feature_page& page : module->pages) out.push_back(page.title);
  return out;
}

namespace {

void add_once(std::vector<std::string>& list, const std::string& field) {
  if (std::find(list.begin(), list.end(), field) == list.end()) list.push_back(field);
}

}  // namespace

std::vector<std::string> feature_registry::fields() const {
  std::vector<std::string> out;
  for (const auto& module : m_modules)
    for (const feature_page& page : module->pages) add_once(out, page.entry.field);
  return out;
}

std::vector<std::string> feature_registry::fields(bool page_entry::*flag) const {
  std::vector<std::string> out;
  for (const auto& module : m_modules)
    for (const feature_page& page : module->pages)
      if (page.entry.*flag) add_once(out, page.entry.field);
  return out;
}

std::vector<std::string> feature_registry::freed_fields() const {
  const std::vector<std::string> kept = fields(&page_entry::kept);
  std::vector<std::string> out;
  // One kept page is enough to spare a field: if a kept and an ordinary page share it, it is left
  // out here.
  for (const std::string& field : fields())
    if (std::find(kept.begin(), kept.end(), field) == kept.end()) out.push_back(field);
  return out;
}

bool feature_registry::follow(const std::string& link, main& shell, const std::string& argument) const {
  for (const auto& module : m_modules) {
    const auto it = module->links.find(link);
    // An empty handler counts as no offer, so the search goes on to later modules.
    if (it == module->links.end() || !it->second) continue;
    it->second(shell, argument);
    return true;
  }
  return false;
}

}  // namespace vaq::shell
