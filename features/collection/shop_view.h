#pragma once
// The mint shop "定型屋": the sets with priced cards, one set at a time, six offers a page, each
// with its card, the count held and a buy button naming the price; a press mints at once
// through the shell's `_buy`. One class for both window families. The set and page live on the
// shell (`shop_set_id`, `shop_page_index`); the buy buttons and page buttons follow the busy flag
// and the coins every frame.
#include <string>
#include <vector>

#include "engine/gui/option_button.h"
#include "features/collection/shop_offers.h"
#include "shell/page_titles.h"
#include "ui/kit/landscape_paper.h"

namespace vaq::shell {
class main;
}

namespace vaq::features {

class shop_view : public vaq::ui::landscape_paper {
 public:
  static constexpr const char* TITLE = vaq::shell::titles::SHOP;
  static constexpr const char* PICKER_SCOPE = "shop_view/build/picker";

  shop_view();
  std::string_view type_name() const override { return "shop_view"; }

  using landscape_paper::build;
  void build(vaq::shell::main& shell);
  void show_rules();
  void show_offer(const std::string& card_id);
  const shop_offers& offers() const { return m_offers; }

 protected:
  void frame_step(double seconds) override;

 private:
  struct buy_button {
    vaq::engine::Weak<vaq::engine::Button> button;
    std::string id;
  };
  void build_header();
  void build_set_choice();
  void build_offers();
  void offer(const shop_offers::offer& item, int index, float offer_w, float card_w, float top);
  void build_footer();
  void turn_to(int wanted);
  bool blocked() const;
  void update_controls();

  vaq::shell::main* m_shell = nullptr;
  shop_offers m_offers;
  float m_width = 900;
  float m_footer_y = 765;
  std::vector<buy_button> m_buys;
  vaq::engine::OptionButton* m_sets = nullptr;
};

}  // namespace vaq::features
