#include "shell/bag_gift.h"

#include "shell/main.h"

namespace vaq::shell {

void _market_from_bag(main& shell, const std::string& card_id) {
  // The listing form's own fields; the form checks the card and clamps the quantity itself.
  shell.market_card = card_id;
  shell.market_quantity = 1;
  shell.market_tab = "发布商品";
  shell._go_to("印象集市");
}

}  // namespace vaq::shell
