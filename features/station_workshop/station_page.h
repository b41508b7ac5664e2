#pragma once
// What the two layouts of the station page share: the readings of the game model, the enabling
// rule of the four action buttons, the footer rule, the results' summary and the staggered reveal
// after a trip. The reveal's fades belong to the view; its completion timer belongs to the shell,
// so that the trip ends even when the view is rebuilt meanwhile.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/anim/tween.h"
#include "engine/gui/button.h"
#include "model/json.h"
#include "shell/main.h"

namespace vaq::features {

using Json = vaq::model::Json;

// The operations the station page offers whichever layout draws it.
class station_surface {
 public:
  virtual ~station_surface() = default;
  virtual void update_buttons() = 0;
  virtual void reveal() = 0;
  virtual void resize_results(float width) = 0;
  // The station view the shell shows now, if any.
  static station_surface* current(vaq::shell::main& shell);
};

namespace station_text {
inline constexpr const char* TITLE = vaq::shell::titles::STATION;
inline constexpr const char* LOBBY = "候车大厅";
inline constexpr const char* POOL = "卡池一览";
inline constexpr const char* RESULTS = "结果";
inline constexpr const char* BAG = vaq::shell::titles::BAG;
inline constexpr const char* SHOP = vaq::shell::titles::SHOP;
inline constexpr const char* TRIAL_PREFIX = "本地试玩";
inline constexpr const char* NOTHING_FOUND = "没有找到这张卡牌。";
}  // namespace station_text

struct trip_summary {
  std::int64_t cards = 0;
  std::int64_t foils = 0;
};

class station_page {
 public:
  explicit station_page(vaq::shell::main& shell) : shell(shell) {}

  vaq::shell::main& shell;
  vaq::engine::Weak<vaq::engine::Button> trip, ten, buy, claim;
  // The result cells in grid order; the reveal fades them in one after another.
  std::vector<vaq::engine::Weak<vaq::engine::Control>> cells;

  // --- Readings of the game model ---
  Json station() const;
  std::int64_t packs() const;
  std::int64_t coins() const;
  std::int64_t price() const;
  std::int64_t cards_per_pack() const;
  std::int64_t daily_gift() const;
  bool pool_empty() const;
  // The ids of the last trip (only texts).
  std::vector<std::string> last() const;
  static trip_summary summarize(const std::vector<std::string>& last);

  // The buttons' enabling rule, read from the live model on every call.
  void update_buttons();
  // The footer repeats the status line, except the trial mode's notes.
  std::string footer_text() const;
  // True when a freshly built results tab must reveal the trip that just ended: the trip's
  // request is over and no reveal of it has started yet.
  bool reveal_due() const;
  // Fades the cells in (owned by `owner`) and starts the shell's completion timer; with reduced
  // motion the trip ends at once.
  void reveal(vaq::engine::Node& owner);
  // Ends the reveal now: every cell fully visible and the trip over.
  void show_all();

  static double fade_delay(std::size_t index);
  static double completion_delay(std::size_t count);

 private:
  vaq::engine::TweenRef m_fades;
};

}  // namespace vaq::features
