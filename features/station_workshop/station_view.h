#pragma once
// The station page "神秘车站" in windows narrower than 1.15 : 1: a 2560 × 1440 design canvas fitted
// into the safe area, with the frame (home link, title, counters, side panel with the two tab
// buttons, section heading, footer) around one of three tab bodies: the lobby, the pool list and
// the results of the last trip. Rebuilt on every render; the tab lives on the shell.
#include <memory>
#include <string>

#include "engine/gui/line_edit.h"
#include "engine/gui/scroll_container.h"
#include "features/station_workshop/station_page.h"
#include "features/station_workshop/station_pool.h"
#include "ui/kit/album_view.h"
#include "ui/kit/virtual_list.h"

namespace vaq::features {

class station_view : public vaq::ui::album_view, public station_surface {
 public:
  station_view();
  std::string_view type_name() const override { return "station_view"; }

  using album_view::build;
  void build(vaq::shell::main& shell);
  void _fit() override;

  void update_buttons() override;
  void reveal() override;
  void resize_results(float width) override;

  station_page& page() { return *m_page; }
  // The pool tab's search field, null on the other tabs.
  vaq::engine::LineEdit* pool_search = nullptr;

 protected:
  void frame_step(double seconds) override;
  std::string footer_text() const override;

 private:
  void build_frame();
  void build_lobby();
  void lobby_ticket();
  void lobby_gift(const vaq::engine::Rect2& box);
  void lobby_purchase(const vaq::engine::Rect2& box);
  void build_pool();
  void fill_pool(const std::string& query);
  class pool_cell;
  std::unique_ptr<vaq::engine::Control> make_pool_cell();
  void bind_pool_cell(vaq::engine::Control& cell, std::size_t index);
  void build_results();
  void results_buttons(float y);
  void choose_tab(const std::string& tab);

  std::unique_ptr<station_page> m_page;
  vaq::ui::virtual_list* m_pool_list = nullptr;
  // What the search found, and the whole pool's weight the chances share.
  std::vector<station_pool::entry> m_pool_found;
  double m_pool_total = 0;
  vaq::engine::Weak<vaq::engine::Control> m_pool_empty;
  bool m_render_asked = false;
};

}  // namespace vaq::features
