#pragma once
// The program's registry of feature families. Each family registers one module: its pages (the
// view class of each title and the page's flags), what happens on entering a page, its polls in
// the frame order, its share of the interacting test, what it resets at sign-out and when the
// account changes, and the named links other pages follow into it. Navigation, the render step,
// the frame loop and sign-in and sign-out loop over the registry, so a new family edits none of
// them. The recipe for a family is features/README.md.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/task.h"
#include "engine/gui/control.h"

namespace vaq::shell {

class main;

// Which view class draws a page, and how the render step treats it.
struct page_entry {
  // The shell field the view is kept in ("home_view", "login_view" …).
  std::string field;
  // Each builder creates the view, adds it to the host, builds it and returns it. A page without a
  // builder is named by its family but cannot be opened yet.
  std::function<vaq::engine::Control*(main&)> portrait;
  std::function<vaq::engine::Control*(main&)> wide;  // empty: the page has one class
  // A kept view (duel, tarot) survives a render while its page and window family still match: the
  // render asks it to resynchronise instead of rebuilding it.
  std::function<void(vaq::engine::Control&)> sync;
  // The resize step's re-fit of the shown view (the station's results), run after every render
  // and window resize; empty: nothing to re-fit.
  std::function<void(vaq::engine::Control&)> resize = {};
  // Runs before the render frees the view (the workshop remembers its scroll position).
  std::function<void(main&, vaq::engine::Control&)> release = {};
  // The page's flags.
  bool kept = false;              // a kept view (set for the duel and tarot pages, also before their views exist)
  bool fades_in = true;           // the page view fades in when its page is entered
  bool keeps_scroll = false;      // its scroll offsets come back after a re-render of the same context
  bool auto_synced = false;       // the background sync re-reads this page every 45 seconds
  // The view disables its own buttons every frame, so the dispatcher does not render before a request.
  bool refreshes_buttons = false;
  // The background sync's request for this page (empty: a full game sync), and whether the game
  // record the client then holds is applied after it.
  std::function<vaq::engine::Task<std::string>(main&)> background_request = {};
  bool background_record = true;
  // Controls of this page drawn over one another by design (a value on its picture frame), by
  // node name or shown text, '*' ending a prefix; the page tests' layout check allows these pairs.
  std::vector<std::pair<std::string, std::string>> overlaps = {};

  bool can_open() const { return static_cast<bool>(portrait); }
};

// Places in the frame order of the per-frame update. The shell's own steps are marked; nothing
// after ESCAPE runs while an escape to the home page is under way.
namespace frame_order {
inline constexpr int REWARD_NOTICES = 100;
inline constexpr int ESCAPE = 200;  // the shell
inline constexpr int HOME_RESIGN = 300;  // the shell
inline constexpr int STATION_BUTTONS = 400;
inline constexpr int OWED_RENDER = 500;  // the shell
inline constexpr int MAIL_BADGE = 600;
inline constexpr int LEADERBOARD = 700;
inline constexpr int AUTO_SYNC = 800;  // the shell
inline constexpr int CHAT = 900;
inline constexpr int WORKSHOP = 1000;
inline constexpr int TAROT = 1100;
inline constexpr int DUEL = 1200;
}  // namespace frame_order

// What a poll needs of the session besides its pages.
enum class poll_gate {
  any,          // runs signed in or not
  server_mode,  // a server game record is applied
  signed_in,    // a server game record and an access token
};

// One time-driven duty of a family. Each frame, in `order`: on its pages with its gate holding,
// `every_frame` runs; then, when `due` holds, `idle` is satisfied (neither the shell nor the
// backend client is busy) and `next` has come, `next` moves on by `interval` (when given) and
// `run` starts the work. Off its pages or gate, `elsewhere` runs instead.
struct feature_poll {
  int order = 0;
  std::vector<std::string> pages;  // empty: every page
  poll_gate gate = poll_gate::any;
  std::function<void(main&)> elsewhere;
  std::function<void(main&)> every_frame;
  bool idle = true;
  std::function<bool(const main&)> due;        // the poll's own flag and conditions
  std::function<double&(main&)> next;          // its due time on the monotonic clock (0: at once)
  std::function<double(const main&)> interval;  // empty: `run` sets the next time itself
  std::function<void(main&)> run;
};

// The links the shell and the kit follow, by the names of the handlers they stand for.
namespace links {
inline constexpr const char* PROFILE = "_profile_open";        // argument: a friend code, empty for one's own
inline constexpr const char* RANKING = "_ranking_open";        // argument: "coins", "level" or "echo"
inline constexpr const char* LIVE = "_live_open";
inline constexpr const char* MAIL = "_mail_open";
inline constexpr const char* CHAT_INBOX = "_chat_inbox_open";
inline constexpr const char* RENAME_OVERLAY = "rename_overlay";  // the wide rename overlay of `_edit_name`
inline constexpr const char* GIFT = "_open_gift";                // argument: the card id the bag gives
// The bag's gift choice, confirmed and sent: JSON text {card_id, code, name, quantity}.
inline constexpr const char* GIFT_CONFIRM = "gift_confirm";
inline constexpr const char* FRIEND_WORKSHOP = "_friend_workshop_open";  // argument: a friend code
}  // namespace links

// A way into a family from another page (the home page's links, the wide rename overlay): a
// name and one text argument.
using feature_link = std::function<void(main&, const std::string& argument)>;

struct feature_page {
  std::string title;
  page_entry entry;
};

struct feature_module {
  std::string name;
  std::vector<feature_page> pages;
  // `_go_to`: before the render of an entered page; `after_enter` after it, in server mode only
  // (the fetch after entry).
  std::function<void(main&, const std::string& title)> on_enter;
  std::function<void(main&, const std::string& title)> after_enter;
  std::vector<feature_poll> polls;
  // The family's part of the interacting test (an overlay of its views is open).
  std::function<bool(const main&)> interacting;
  // Sign-out: `sign_out` before the local model is built (per-account state, listeners),
  // `signed_out` once the local model took over. `account_switch`: a completed sign-in, before the
  // new model takes over.
  std::function<void(main&)> sign_out;
  std::function<void(main&)> signed_out;
  std::function<void(main&)> account_switch;
  std::map<std::string, feature_link> links;
};

class feature_registry {
 public:
  // Adds a family's module; a module of the same name takes the earlier one's place.
  void add(feature_module module);
  // Gives `title` the views of `entry` (field, builders, sync, resize): the module that names the
  // title keeps its flags and hooks; an unknown title gets a module of its own.
  void add(const std::string& title, page_entry entry);

  // The page entry of a title that can be opened; null otherwise.
  const page_entry* find(const std::string& title) const;
  bool has(const std::string& title) const { return find(title) != nullptr; }
  // The entry of a title whether or not it can be opened yet; null for an unknown title.
  const page_entry* entry_of(const std::string& title) const;
  page_entry* entry_of(const std::string& title);
  const feature_module* module_of(const std::string& title) const;

  const std::vector<std::unique_ptr<feature_module>>& modules() const { return m_modules; }
  // Every poll of every module in frame order (registration order within one place).
  const std::vector<const feature_poll*>& polls() const { return m_polls; }
  // Every page title, in registration order.
  std::vector<std::string> titles() const;

  // The page table's view fields, each once, in registration order: all of them, or those whose
  // page has the flag.
  std::vector<std::string> fields() const;
  std::vector<std::string> fields(bool page_entry::*flag) const;
  // The fields the render frees (every page field that is not kept).
  std::vector<std::string> freed_fields() const;

  // Follows a link; false when no module offers it.
  bool follow(const std::string& link, main& shell, const std::string& argument = "") const;

 private:
  void index();

  std::vector<std::unique_ptr<feature_module>> m_modules;
  std::map<std::string, std::pair<feature_module*, std::size_t>> m_titles;
  std::vector<const feature_poll*> m_polls;
};

}  // namespace vaq::shell
