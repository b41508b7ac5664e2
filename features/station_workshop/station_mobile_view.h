#pragma once
// The station page "神秘车站" in windows at least 1.15 times as wide as high: the kit's landscape
// frame (a canvas 900 units high fitted into the safe area) with the home button and counters
// across the top, a left column with the tab buttons and the station picture, and one of the
// three tab bodies on the right. Buying goes through the page's own purchase window, which keeps
// the price the player saw.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/gui/line_edit.h"
#include "features/station_workshop/station_page.h"
#include "features/station_workshop/station_pool.h"
#include "ui/kit/landscape_paper.h"

namespace vaq::features {

class station_mobile_view : public vaq::ui::landscape_paper, public station_surface {
 public:
  station_mobile_view();
  std::string_view type_name() const override { return "station_mobile_view"; }

  using landscape_paper::build;
  void build(vaq::shell::main& shell);

  void update_buttons() override;
  void reveal() override;
  void resize_results(float width) override;
  // The purchase window with the price of this moment.
  void open_purchase();

  station_page& page() { return *m_page; }
  // The pool list's page (from 0); every rebuild starts at the first.
  int pool_page = 0;
  vaq::engine::LineEdit* pool_search = nullptr;
  vaq::engine::LineEdit* page_input = nullptr;

 protected:
  void frame_step(double seconds) override;
  std::string footer_text() const override;

 private:
  void build_frame();
  void build_lobby();
  void lobby_ticket(float width, const std::array<vaq::engine::Rect2, 2>& trips);
  void lobby_gift(const vaq::engine::Rect2& box);
  void lobby_purchase(const vaq::engine::Rect2& box);
  void build_pool();
  void fill_pool();
  void go_to_page(int page);
  void build_results();
  void results_buttons(float y);
  void choose_tab(const std::string& tab);
  // A card that leaves the pointer to a transparent button over it, which opens the detail.
  vaq::ui::memory_card& tap_card(vaq::engine::Node& parent, const Json& data, const vaq::engine::Rect2& rect);

  std::unique_ptr<station_page> m_page;
  vaq::engine::Control* m_pool_row = nullptr;
  float m_body_x = 430, m_body_w = 1140;
};

}  // namespace vaq::features
