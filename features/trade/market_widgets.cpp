/*
 * Builds the card pictures, set dropdowns, filter row and receipts from whatever view, page and
 * rectangles the caller supplies. Nothing is kept here: filter choices are written to the shell's
 * market_options, and receipt texts and limits are asked of the page. Set ids travel as metadata
 * on the dropdown's items, written as std::string and read back as the same type. Search and set
 * changes call the caller's refresh, while a variant button renders the shell again.
 */
#include "features/trade/market_widgets.h"

#include <algorithm>
#include <any>

#include "shell/selection_memory.h"
#include "ui/kit/readable_text.h"
#include "ui/kit/set_picker.h"
#include "ui/kit/text_fit.h"

namespace vaq::features::market_widgets {

using namespace vaq::engine;
using vaq::ui::kit_action;

// Returns a control in either case, so callers need not know whether the card was found. An empty
// record gives a framed text made from `fallback`, filling the whole box.
Control& card_picture(vaq::ui::album_view& view, const market_page& page, Node& parent, const std::string& id,
                      const Rect2& bounds, const std::string& fallback) {
  const Json record = page.card(id);
  if (record.empty()) {
    auto& frame = view.panel(parent, bounds);
    frame.set_name("MarketCardFallback");
    frame.set_mouse_filter(MouseFilter::Ignore);
    // The inset of 12 on each side takes 24 off both dimensions. The font follows the width but
    // not below 18: a box 255 wide gives about 28, one 90 wide would give 10 and gets 18.
    auto& text = view.text_at(frame, fallback + market_text::NO_PICTURE, {{12, 12}, bounds.size - Vec2(24, 24)},
                              std::max(18.0f, bounds.size.x / 9));
    text.set_horizontal_alignment(TextAlign::Center);
    return frame;
  }
  // The card keeps its 16:9 shape inside the box.
  const float w = std::min(bounds.size.x, bounds.size.y * 9.0f / 16.0f), h = w * 16.0f / 9.0f;
  // The smaller limit wins and the rest is split evenly: a 400 by 320 box gives a card of 180 by
  // 320, moved 110 to the right.
  const Rect2 fit{bounds.position + Vec2((bounds.size.x - w) / 2, (bounds.size.y - h) / 2), {w, h}};
  auto& face = view.card(parent, record, fit);
  face.set_name("MarketCard " + id);
  face.set_mouse_filter(MouseFilter::Ignore);
  face.set_focus_mode(FocusMode::None);
  return face;
}

// Changes the look alone; the caller keeps the choice itself. All four states are overridden, or
// the button would fall back to its earlier style when hovered, pressed or disabled.
void mark_selected(Button& b, bool selected) {
  const Color border = selected ? Color::transparent() : Color::from_hex("999f91");
  for (const char* state : {"normal", "hover", "pressed", "disabled"}) {
    // Hovering shows the selected fill on unselected buttons too, but they keep their border. The
    // string_view makes this a comparison of text, not of pointers.
    const bool sage = selected || std::string_view(state) == "hover";
    StyleBox box = StyleBox::flat(sage ? vaq::ui::album_view::SAGE() : Color::white(), border, 2.0f, 22.0f);
    box.content_margin = Margins::symmetric(26, 10);
    b.add_theme_stylebox_override(state, box);
  }
}

// Falls back to "all", meaning no set filter, for an index outside the list or metadata of another
// type. The pointer form of any_cast returns null on a mismatch instead of throwing.
std::string set_of(const OptionButton& choice, int index) {
  if (index < 0 || index >= choice.item_count()) return "all";
  const auto* id = std::any_cast<std::string>(&choice.item_metadata(index));
  return id ? *id : std::string("all");
}

OptionButton& set_choice(vaq::ui::album_view& view, market_page& page, Node& parent, const Rect2& rect,
                         const std::string& selected, const std::string& scope) {
  auto& choice = parent.add<OptionButton>();
  choice.set_name("MarketSetChoice");
  choice.add_item("全部套牌");
  choice.set_item_metadata(0, std::string("all"));
  // Selected first as the default, so a `selected` id that matches no set leaves the dropdown on
  // all sets.
  choice.select(0);
  // Item 0 is taken by the "all" entry, so sets start at 1; the counter must advance with each
  // add_item to keep ids on their own items.
  int index = 1;
  for (const Json& set : page.shell.game->card_sets()) {
    const std::string id = vaq::model::get_text(set, "id", "");
    choice.add_item(vaq::model::get_text(set, "name", id));
    choice.set_item_metadata(index, id);
    if (id == selected) choice.select(index);
    ++index;
  }
  choice.set_disabled(view.busy());
  view.place(parent, choice, rect);
  choice.set_meta("picker_title", std::string("选择套牌"));
  vaq::shell::selection_memory::bind(choice, scope);
  vaq::ui::set_picker::attach(choice);
  return choice;
}

filter_parts filters(vaq::ui::album_view& view, market_page& page, Node& parent, const filter_layout& layout,
                     std::function<void()> refresh) {
  vaq::shell::main& shell = page.shell;
  filter_parts parts;
  if (layout.search_label) view.text_at(parent, "本页搜索", *layout.search_label, layout.font);
  auto& search = parent.add<LineEdit>();
  search.set_name("MarketSearch");
  search.set_placeholder(layout.placeholder);
  search.set_font_size(layout.font);
  // Set before the handler is connected, so restoring the text on a rebuild does not reset the
  // local page or call refresh.
  search.set_text(vaq::model::get_text(shell.market_options, "query", ""));
  search.set_editable(!view.busy());
  view.place(parent, search, layout.search);
  search.text_changed.connect([&shell, refresh](const std::string& text) {
    shell.market_options["query"] = text;
    // A narrower filter can leave fewer pages: with four tiles a page, 20 matches fill five, but 3
    // fill one, and the old page number would point past them. The set and variant handlers reset
    // it for the same reason.
    shell.market_options["local_page"] = 0;
    refresh();
  });
  parts.search = &search;

  if (layout.set_label) view.text_at(parent, "本页套牌", *layout.set_label, layout.font);
  auto& set = set_choice(view, page, parent, layout.set, vaq::model::get_text(shell.market_options, "set", "all"),
                         layout.scope);
  // The handler gets a pointer to the dropdown itself, which the parent owns, because set_of needs
  // its metadata to turn the index into an id.
  OptionButton* chosen = &set;
  set.item_selected.connect([&shell, chosen, refresh](int index) {
    shell.market_options["set"] = set_of(*chosen, index);
    shell.market_options["local_page"] = 0;
    refresh();
  });
  parts.set = &set;

  const std::string variant = vaq::model::get_text(shell.market_options, "variant", "all");
  static const char* const VALUES[] = {"all", "normal", "foil"};
  static const char* const CAPTIONS[] = {"全部", "普通", "镭射"};
  for (int i = 0; i < 3; ++i) {
    const std::string value = VALUES[i];
    // The highlight is fixed at creation from the stored variant, which is why the action renders
    // everything again instead of calling refresh.
    auto& b = view.button(parent, CAPTIONS[i], layout.variants[i], kit_action([&shell, value] {
                            shell.market_options["variant"] = value;
                            shell.market_options["local_page"] = 0;
                            shell._render();
                          }),
                          variant == value);
    b.set_name(std::string("MarketVariant ") + VALUES[i]);
    // In narrow landscape windows the three share less than a row's tenth each.
    if (layout.variants[i].size.x < 140) {
      vaq::ui::text_fit::tighten(b, 6);
      vaq::ui::text_fit::fit(b, layout.variants[i], b.theme_font_size(), 22);
    }
  }
  // The returned pointers are for the caller's convenience; the controls belong to `parent` and go
  // with it.
  return parts;
}

void listing_receipt(const market_page& page, Label& labels, Label& values, Button& publish) {
  labels.set_text(vaq::ui::readable_text::format(page.receipt_labels()));
  values.set_text(vaq::ui::readable_text::format(page.receipt_values()));
  // Set on every call, so the button is enabled again once neither condition holds.
  publish.set_disabled(page.busy() || page.listing_full());
}

void bounty_receipt(const market_page& page, Label& receipt, Button& publish) {
  receipt.set_text(vaq::ui::readable_text::format(page.bounty_receipt()));
  // A total equal to the balance is affordable: 900 against 900 passes, 901 does not. Only a
  // shortage changes the caption; being busy or at the limit of orders just disables the button.
  const bool short_of_coins = page.bounty_total() > page.coins();
  publish.set_text(vaq::ui::readable_text::format(short_of_coins ? "记忆碎片不足" : "核对并发布收购"));
  publish.set_disabled(page.busy() || short_of_coins || page.bounties_full());
}

}  // namespace vaq::features::market_widgets
