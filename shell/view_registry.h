#pragma once
// Which view class draws each page: page title → the shell field that holds the view and the
// builders for portrait and wide windows. Pages register here as their views are written; a
// title without an entry cannot be opened yet.
#include <functional>
#include <map>
#include <string>

#include "engine/gui/control.h"

namespace vaq::shell {

class main;

struct page_entry {
  // The shell field the view is kept in ("home_view", "login_view" …).
  std::string field;
  // Each builder creates the view, adds it to the host, builds it and returns it.
  std::function<vaq::engine::Control*(main&)> portrait;
  std::function<vaq::engine::Control*(main&)> wide;  // empty: the page has one class
  // Kept views (duel, tarot) resynchronise in place instead of being rebuilt.
  std::function<void(vaq::engine::Control&)> sync;
  // The resize step's re-fit of the shown view (the station's results), run after every render
  // and window resize; empty: nothing to re-fit.
  std::function<void(vaq::engine::Control&)> resize = {};
};

class view_registry {
 public:
  void add(const std::string& title, page_entry entry) { m_pages[title] = std::move(entry); }
  const page_entry* find(const std::string& title) const {
    const auto it = m_pages.find(title);
    return it == m_pages.end() ? nullptr : &it->second;
  }
  bool has(const std::string& title) const { return find(title) != nullptr; }

 private:
  std::map<std::string, page_entry> m_pages;
};

// The page table's fields in the order the render step frees them (kept views apart).
inline const char* const VIEW_FIELDS[] = {
    "mail_view",    "live_view",   "ranking_view",  "login_view",    "settings_view", "tarot_view",
    "name_view",    "dream_view",  "friends_view",  "profile_view",  "market_view",   "station_view",
    "album_view",   "workshop_view", "bag_view",    "shop_view",     "home_view"};

}  // namespace vaq::shell
