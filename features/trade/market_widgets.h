#pragma once
// Drawing pieces both market layouts use, built through the view's own (virtual) paper
// operations so each frame keeps its look: the card picture with its fallback, the shelf's
// filter row and the pager whose ends may move the server batch.
#include <functional>
#include <optional>
#include <string>

#include "engine/gui/button.h"
#include "engine/gui/label.h"
#include "engine/gui/line_edit.h"
#include "engine/gui/option_button.h"
#include "features/trade/market_page.h"
#include "ui/kit/album_view.h"

namespace vaq::features::market_widgets {

// The card component of `id` fitted into `bounds` (16:9, centred), or for an id the catalog
// lacks a framed box with `fallback` and "卡图暂不可用". Neither takes the pointer.
vaq::engine::Control& card_picture(vaq::ui::album_view& view, const market_page& page, vaq::engine::Node& parent,
                                   const std::string& id, const vaq::engine::Rect2& bounds,
                                   const std::string& fallback);

// Where the filter row's parts go; a label rectangle left empty draws no label.
struct filter_layout {
  std::optional<vaq::engine::Rect2> search_label, set_label;
  vaq::engine::Rect2 search, set;
  vaq::engine::Rect2 variants[3];
  std::string placeholder;
  std::string scope;  // the set drop-down's remembered selection
  float font = 28;
};

struct filter_parts {
  vaq::engine::LineEdit* search = nullptr;
  vaq::engine::OptionButton* set = nullptr;
};

// The search field, the set drop-down (searchable, remembered) and the three variant buttons.
// Edits and set choices store their value, reset the local page and call `refresh`; a variant
// press stores it, resets the page and re-renders the page.
filter_parts filters(vaq::ui::album_view& view, market_page& page, vaq::engine::Node& parent,
                     const filter_layout& layout, std::function<void()> refresh);

// A set drop-down: "全部套牌" (value "all"), then every set of the game in `card_sets` order.
vaq::engine::OptionButton& set_choice(vaq::ui::album_view& view, market_page& page, vaq::engine::Node& parent,
                                      const vaq::engine::Rect2& rect, const std::string& selected,
                                      const std::string& scope);
// The set id of an item of `set_choice`.
std::string set_of(const vaq::engine::OptionButton& choice, int index);

// The listing form's receipt columns and the buy-order form's receipt, with each form's publish
// button captioned and enabled as the page allows.
void listing_receipt(const market_page& page, vaq::engine::Label& labels, vaq::engine::Label& values,
                     vaq::engine::Button& publish);
void bounty_receipt(const market_page& page, vaq::engine::Label& receipt, vaq::engine::Button& publish);

// Redraws a paper button as chosen or not, as the frames draw a `selected` button.
void mark_selected(vaq::engine::Button& button, bool selected);

struct pager_parts {
  vaq::engine::Button* prev = nullptr;
  vaq::engine::Button* next = nullptr;
};

// Names of the pager's buttons, for both layouts.
inline constexpr const char* PREV = "MarketPrev";
inline constexpr const char* NEXT = "MarketNext";

}  // namespace vaq::features::market_widgets
