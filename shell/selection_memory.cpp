/*
 * Ties drop-downs to a process-wide memo of chosen items, kept in a config file. Binding adds a
 * child node to the drop-down: a pick goes through it into the memo and out to disk, and its
 * per-frame callback looks for the remembered item until the list holds it. The memo is read on
 * first need, and the binding, lookup and forgetting code share it. Items are compared by content,
 * not index, so a reordered list still resolves.
 */
#include "shell/selection_memory.h"

#include <any>
#include <cstdint>
#include <map>

#include "engine/io/config_file.h"
#include "engine/io/json.h"
#include "engine/io/paths.h"

namespace vaq::shell {
namespace {

using vaq::engine::Json;
using vaq::engine::OptionButton;

constexpr const char* SECTION = "choices";
constexpr const char* COMPANION = "SelectionMemory";

struct memo_state {
  std::string path;
  bool loaded = false;
  std::map<std::string, std::string> entries;
};

memo_state& memo() {
  static memo_state state;
  if (state.path.empty()) state.path = vaq::engine::Paths::user_file(selection_memory::FILE_NAME);
  if (!state.loaded) {
    // Set before the read, so a missing or broken file is tried once and leaves the memo empty
    // instead of being read again on every call.
    state.loaded = true;
    vaq::engine::ConfigFile file;
    if (file.load(state.path).empty()) {
      for (const auto& key : file.keys(SECTION)) {
        const auto value = file.get(SECTION, key);
        if (value && value->is_string()) state.entries[key] = value->get<std::string>();
      }
    }
  }
  return state;
}

// Failures are silent: the memo keeps the change and the next write tries again.
void write_memo() {
  vaq::engine::ConfigFile file;
  for (const auto& [scope, id] : memo().entries) file.set(SECTION, scope, id);
  (void)file.save(memo().path);
}

bool about_to_be_freed(const vaq::engine::Node& node) {
  // The whole parent chain is checked because freeing an ancestor takes the drop-down with it,
  // while the drop-down's own flag stays unset.
  for (const vaq::engine::Node* n = &node; n; n = n->parent())
    if (n->is_queued_for_deletion()) return true;
  return false;
}

// Lives and dies with its drop-down; restores once, then stops its per-frame work.
class binding : public vaq::engine::Node {
 public:
  binding(OptionButton& control, std::string scope) : m_control(control), m_scope(std::move(scope)) {
    set_name(COMPANION);
    control.item_selected.connect([this](int index) { remember(index); });
    set_process_callback([this](double) { restore(); });
  }

 private:
  void remember(int index) {
    OptionButton* control = m_control.get();
    if (!control || index < 0 || index >= control->item_count()) return;
    // A pick ends the restoring, so a list filled later cannot override it. The emit in restore()
    // also lands here and saves the same identity again.
    m_finished = true;
    set_process(false);
    memo().entries[m_scope] = selection_memory::identity(*control, index);
    write_memo();
  }
  void restore() {
    if (m_finished) return;
    OptionButton* control = m_control.get();
    const auto found = memo().entries.find(m_scope);
    if (!control || found == memo().entries.end()) return finish();
    // Returns without finishing, so the next frame tries again once the list is filled and
    // enabled.
    if (control->is_disabled() || control->item_count() == 0 || about_to_be_freed(*control)) return;
    for (int i = 0; i < control->item_count(); ++i) {
      // With duplicate identities the first enabled item wins. If none matches, the loop ends
      // without finish() and the search goes on next frame.
      if (control->is_item_disabled(i) || selection_memory::identity(*control, i) != found->second) continue;
      finish();
      // Listeners hear the restored choice as they would a pick; an item already selected raises
      // no signal.
      if (control->selected() != i) {
        control->select(i);
        control->item_selected.emit(i);
      }
      return;
    }
  }
  void finish() {
    m_finished = true;
    set_process(false);
  }

  vaq::engine::Weak<OptionButton> m_control;
  std::string m_scope;
  bool m_finished = false;
};

}  // namespace

void selection_memory::bind(OptionButton& control, const std::string& scope) {
  if (control.find_child(COMPANION, false)) return;
  control.add<binding>(control, scope);
}

void selection_memory::forget_prefix(const std::string& prefix) {
  auto& entries = memo().entries;
  // Matches at position 0, so "a/" drops "a/b" but keeps "b/a/"; an empty prefix drops every
  // entry.
  std::erase_if(entries, [&](const auto& e) { return e.first.rfind(prefix, 0) == 0; });
  write_memo();
}

std::string selection_memory::identity(const OptionButton& control, int index) {
  // The pointer form of any_cast gives null on another type, so each test falls through to the
  // next. A numeric id 7 and a string id "7" both become "id:7"; a record without an id ends up
  // with the item's text.
  const std::any& data = control.item_metadata(index);
  if (const auto* record = std::any_cast<Json>(&data)) {
    if (record->is_object() && record->contains("id")) {
      const Json& id = (*record)["id"];
      return "id:" + (id.is_string() ? id.get<std::string>() : vaq::engine::Json(id).dump());
    }
    if (record->is_string()) return "id:" + record->get<std::string>();
    if (record->is_number_integer()) return "id:" + record->dump();
  }
  if (const auto* text = std::any_cast<std::string>(&data)) return "id:" + *text;
  if (const auto* number = std::any_cast<int>(&data)) return "id:" + std::to_string(*number);
  if (const auto* number = std::any_cast<std::int64_t>(&data)) return "id:" + std::to_string(*number);
  return "text:" + control.item_text(index);
}

std::string selection_memory::remembered(const std::string& scope) {
  const auto found = memo().entries.find(scope);
  return found == memo().entries.end() ? std::string() : found->second;
}

void selection_memory::use_file(const std::string& path) {
  // Clears the entries and the loaded flag together; an empty path falls back to the default file
  // on the next call.
  memo() = memo_state{path, false, {}};
}

}  // namespace vaq::shell
