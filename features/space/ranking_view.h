#pragma once
// The leaderboard page "排行榜": the coins and level boards ten a page, the podium on the first
// page, the player's own row and the pager. One class for both window families; it reads the
// shell's ranking fields and is rebuilt by the shell's render whenever they change.
#include <string>

#include "engine/io/json.h"
#include "shell/page_titles.h"
#include "ui/kit/landscape_paper.h"

namespace vaq::shell {
class main;
}

namespace vaq::features {

class ranking_view : public vaq::ui::landscape_paper {
 public:
  static constexpr const char* TITLE = vaq::shell::titles::RANKING;

  ranking_view();
  std::string_view type_name() const override { return "ranking_view"; }

  using landscape_paper::build;
  void build(vaq::shell::main& shell);

  // The texts a row shows (also read by the tests).
  static std::string value_text(const vaq::engine::Json& row, bool level_board);
  static std::string rank_text(std::int64_t rank);

 protected:
  void frame_step(double seconds) override;

 private:
  bool level_board() const;
  void build_portrait();
  void build_landscape();
  void tabs(const vaq::engine::Rect2& first, vaq::engine::Vec2 step);
  // Podium cards and list rows into `parent` from `top`; the height used.
  float rows(vaq::engine::Node& parent, float top, float width);
  void empty_rows(vaq::engine::Node& parent, const vaq::engine::Rect2& rect);
  void podium(vaq::engine::Node& parent, const vaq::engine::Json& row, const vaq::engine::Rect2& rect);
  void list_row(vaq::engine::Node& parent, const vaq::engine::Json& row, const vaq::engine::Rect2& rect,
                bool own_row);
  void own_row(vaq::engine::Node& parent, const vaq::engine::Rect2& rect);
  void profile_link(vaq::engine::Control& parent, const vaq::engine::Json& row);
  void pager_at(float y, float left, float width);
  void update_controls();

  vaq::shell::main* m_shell = nullptr;
  vaq::engine::Json m_rows = vaq::engine::Json::array();
  float m_width = 900;
};

}  // namespace vaq::features
