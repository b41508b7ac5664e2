// The workshop view's recipe book, product choice, sharing, investment and history.
#include "features/station_workshop/workshop_view.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "engine/gui/button.h"
#include "engine/gui/number_field.h"
#include "engine/gui/option_button.h"
#include "engine/gui/scroll_container.h"
#include "features/social/friends_runner.h"
#include "features/station_workshop/workshop_runner.h"
#include "features/station_workshop/workshop_view_parts.h"
#include "model/item_cards.h"
#include "model/text.h"
#include "model/workshop_drafts.h"
#include "model/workshop_rules.h"
#include "shell/main.h"
#include "shell/selection_memory.h"
#include "ui/kit/set_picker.h"
#include "ui/kit/shell_host.h"
#include "ui/kit/status_style.h"
#include "ui/kit/touch_scroll.h"

namespace vaq::features {

using namespace vaq::engine;
using vaq::ui::kit_action;
using vaq::ui::kit_host;
namespace titles = vaq::shell::titles;
namespace drafts = vaq::model::workshop_drafts;
using vaq::model::get_int;
using vaq::model::get_text;
using namespace workshop_parts;

// ----------------------------------------------------------------------------- recipe book

Json workshop_view::book_records(const std::string& set_id) const {
  // Each record is copied out of the local workshop Json, so callers may keep the result after
  // this returns. A missing "discovered" object gives an empty array, which the panels show as an
  // empty book.
  Json out = Json::array();
  const Json w = own_workshop();
  const Json* discovered = vaq::model::get_object(w, "discovered");
  if (!discovered) return out;
  for (const auto& [id, recipe] : discovered->items()) {
    // The prefix is tested on both the stored id and the map key, because a record may lack its
    // own id. rfind with position 0 matches at the very start and nowhere else, so an id that
    // merely contains the text further on is kept.
    if (!recipe.is_object() || get_text(recipe, "id", id).rfind("shine:", 0) == 0 || id.rfind("shine:", 0) == 0) continue;
    if (set_id != "all") {
      // A recipe belongs to the set of the card it produces, not to the sets of its materials. A
      // record whose output is not in the card list can't be placed in a set, so it is dropped
      // here but still listed under "all".
      const Json* card = shell().game->cards.find(get_text(recipe, "output", ""));
      if (!card || get_text(*card, "set_id", "") != set_id) continue;
    }
    Json record = recipe;
    // The map key fills in for a missing id, since the panels build control names such as
    // "WorkshopFill r2" from this field.
    if (!record.contains("id")) record["id"] = id;
    out.push_back(std::move(record));
  }
  return out;
}

// Draws one recipe as a product panel on the left and one cell per needed copy on the right. All
// sizes derive from the modal's content width and the total number of copies, so recipes of
// different lengths fit the same row.
void workshop_view::recipe_row(Node& body, const Json& record) {
  const float width = modal_content_width();
  const Json materials = record.value("materials", Json::object());
  std::int64_t units = 0;
  for (const auto& [id, count] : materials.items()) units += std::max<std::int64_t>(0, get_int(materials, id, 0));
  const float product_w = width / 4 - 10, mat_w = width - product_w - 20;
  // The cells share the panel's width after a 15 margin on both sides, each with a gap of 10. With
  // a width of 1000, mat_w is 740: three copies would allow 226 each and are held to 145, while
  // six copies get about 108. Counting at least one unit avoids a division by zero for a recipe
  // without materials.
  const float cell_w = std::min(145.0f, (mat_w - 30) / static_cast<float>(std::max<std::int64_t>(1, units)) - 10);
  // The row takes the taller of its two halves, so that neither the product with its name nor the
  // material cells with their two-line notes run out of the panel.
  const float height = std::max(product_w * CARD_RATIO * 0.6f + 110, cell_w * CARD_RATIO + 150);
  Control& row = block(body, height);
  panel(row, {0, 0, product_w, height - 10});
  text_at(row, "合成产物", {10, 8, product_w - 20, 40}, 22, MUTED());
  const std::string output = get_text(record, "output", "");
  // Limiting the card by height as well keeps the name inside the panel: the card takes at most
  // height - 120, the name starts 56 below that and is 44 tall, so it ends at height - 20, while
  // the panel ends at height - 10.
  const float pw = std::min(product_w - 30, (height - 120) / CARD_RATIO);
  face(row, card_record(output), {(product_w - pw) / 2, 52, pw, pw * CARD_RATIO});
  text_at(row, card_name(output), {10, 56 + pw * CARD_RATIO, product_w - 20, 44}, 24);
  const float mx = product_w + 20;
  panel(row, {mx, 0, mat_w, height - 10});
  text_at(row, "所需材料 · 不分顺序", {mx + 10, 8, mat_w - 20, 40}, 22, MUTED());
  float x = mx + 15;
  for (const auto& [id, count] : materials.items()) {
    const std::int64_t have = held(id);
    // One cell is drawn per copy, so a count of 2 gives two cells. The limit applies to each
    // material and keeps a very large stored count from creating that many controls.
    for (std::int64_t k = 0; k < get_int(materials, id, 0) && k < drafts::MAX_FILL_ROWS; ++k) {
      face(row, card_record(id), {x, 52, cell_w, cell_w * CARD_RATIO});
      // Copy k is covered when more than k cards are held. With 2 held and 3 needed, copies 0 and
      // 1 read as ready and copy 2 as missing one.
      auto& l = text_at(row, card_name(id) + "\n拥有 " + n(have) + " · " + (have > k ? "已备齐" : "缺少 1 张"),
                        {x - 5, 56 + cell_w * CARD_RATIO, cell_w + 10, 80}, 20);
      // The copy number is part of the name because the same recipe and material can appear in
      // several cells.
      l.set_name("WorkshopRecipeCell " + get_text(record, "id", "") + " " + id + " " + n(k));
      x += cell_w + 10;
    }
  }
}

// Lists the discovered recipes of the remembered set. The choice lives in shell memos, so it
// survives the redraw that follows each change and is also what share_panel reads to know which
// set to share.
void workshop_view::book_panel() {
  vaq::shell::main& s = shell();
  VBoxContainer& body = sheet("我的配方册", "overview");
  label(body, "所有栏位共享发现记录，材料不分摆放顺序。", 26);
  const std::string set = get_text(memo("workshop_book_set", "all"), "", "all");
  Json& book_set = memo("workshop_book_set", "all");
  // A memo that holds something other than a string counts as "all" instead of making get throw.
  const std::string current = book_set.is_string() ? book_set.get<std::string>() : "all";
  (void)set;
  Control& choice = block(body, 80);
  OptionButton& sets = set_choice(choice, "全部套牌", current, "workshop_view/_book/choose", [this](const std::string& id) {
    shell().memos["workshop_book_set"] = id;
    // The redraw is deferred so that it runs after the option button has finished its selection
    // signal, and the new set is already in the memos by then.
    call_deferred([this] { shell()._render(); });
  });
  sets.set_name("WorkshopBookSet");
  sets.set_rect({0, 0, std::min(modal_content_width(), 520.0f), 72});
  const Json records = book_records(current);
  Control& row = block(body, 90);
  auto& share = action(row, "分享本套配方给好友", {0, 10, 360, 70}, [this, &s] {
    // The share page opens at once with the friends already loaded; the refresh is started
    // afterwards and doesn't hold up the navigation.
    navigate("share_recipes");
    s.start(_social_refresh(s));
  });
  share.set_name("WorkshopShareOpen");
  share.set_tooltip_text("先选择具体套卡；只分享自己已解锁的配方。");
  // Sharing works on one set at a time, so "all" disables the button, as does a set with nothing
  // discovered. The line of text added below explains the first case to the player.
  share.set_disabled(is_busy() || current == "all" || records.empty());
  if (current == "all") label(body, "分享配方前，请在上方选择具体套卡。", 26);
  if (records.empty())
    label(body, current == "all" ? "还没有发现记录，去试着融合一些记忆吧。" : "该套牌还没有发现记录。").set_name("WorkshopBookEmpty");
  for (const Json& record : records) {
    recipe_row(body, record);
    label(body, "历史发现记录；当前结果和耗时以实际结算为准。", 22);
    // The materials are copied and captured by value, because the records array is gone by the
    // time the button is pressed.
    const Json materials = record.value("materials", Json::object());
    Control& fill_row = block(body, 90);
    action(fill_row, "填入空闲栏位", {0, 5, 280, 70}, [this, materials] { fill_available_recipe(materials); })
        .set_name("WorkshopFill " + get_text(record, "id", ""));
  }
}

// Picks the slot for a recipe from the book: the selected slot if it is usable and free, otherwise
// the first free one in order, with the rental slot tried last. With slot 2 selected but running
// and slots 1 and 3 free, slot 1 is taken. "Free" refers to jobs, so a slot that holds just a
// draft also qualifies.
void workshop_view::fill_available_recipe(const Json& materials) {
  std::vector<std::int64_t> candidates;
  for (std::int64_t i = 1; i <= slot_count(); ++i) candidates.push_back(i);
  // The rental slot is offered for an active rental on the player's own page. If it was selected
  // and has since expired, it is missing from the candidates and the search below moves on to a
  // normal slot.
  if (!visiting() && rental_active()) candidates.push_back(rental_slot());
  const std::int64_t current = shell().workshop_slot;
  const auto free = [&](std::int64_t slot) { return slot_job(slot).empty(); };
  if (std::find(candidates.begin(), candidates.end(), current) != candidates.end() && free(current)) {
    fill_recipe(materials);
    return;
  }
  for (std::int64_t slot : candidates)
    if (free(slot)) {
      // The slot has to be switched first, because fill_recipe writes to whichever slot is
      // selected.
      shell().workshop_slot = slot;
      fill_recipe(materials);
      return;
    }
  note_status("没有空闲栏位，请等待合成完成并领取。");
}

// Shared end of the book, product and recipe choices: checks the recipe, writes it into the draft
// of the selected slot and opens the detail page. Holdings are not checked here, so a recipe can
// be filled in with cards missing; material_cell shows the shortage and _submit refuses it.
void workshop_view::fill_recipe(const Json& materials) {
  // The total number of copies counts, not the number of different cards: two of c1 and one of c3
  // make three and pass.
  if (vaq::model::workshop::material_count(materials) != 3) {
    note_status("每次合成必须投入三张牌，这条历史配方暂不可使用。");
    return;
  }
  // This check is needed even though fill_available_recipe has already looked for a free slot,
  // because the product pages call in directly with whatever slot is selected.
  if (!slot_job(shell().workshop_slot).empty()) {
    note_status("此栏位已被占用，请选择空闲栏位。");
    return;
  }
  drafts::fill(shell().workshop_drafts, shell().workshop_slot, materials);
  // Resetting the stored offset makes detail_panel open the newly filled draft at the top instead
  // of at the position left by the previous one.
  shell().workshop_scrolls[n(shell().workshop_slot)] = 0;
  navigate("detail");
}

// Offers the set chosen in the book to each accepted friend. The count in the summary comes from
// book_records, so it matches the list the player has just seen in the book.
void workshop_view::share_panel() {
  vaq::shell::main& s = shell();
  VBoxContainer& body = sheet("分享套卡配方", "book");
  Json& book_set = memo("workshop_book_set", "all");
  const std::string set_id = book_set.is_string() ? book_set.get<std::string>() : "all";
  const Json set = s.game->card_set(set_id);
  label(body, get_text(set, "name", set_id) + " · 已解锁 " + n(static_cast<std::int64_t>(book_records(set_id).size())) + " 条配方")
      .set_name("WorkshopShareSummary");
  label(body, "选择好友，将这些已发现记录直接加入对方配方册。不会消耗卡牌，已有记录不会覆盖。", 26);
  std::vector<Json> friends;
  if (const Json* relations = vaq::model::get_array(s.cloud->social_data, "relations"))
    for (const Json& r : *relations)
      if (get_text(r, "status", "") == "accepted") friends.push_back(r);
  if (friends.empty()) label(body, "暂无可分享的好友。").set_name("WorkshopNoFriends");
  for (const Json& r : friends) {
    const std::string name = friend_display(r);
    const std::string code = get_text(r, "code", "");
    Control& row = block(body, 90);
    // Name, code and set are captured by value, since the friend list and the strings end with
    // this method while the button and its confirmation live on. Nothing is sent until the dialog
    // is confirmed.
    action(row, "分享给「" + name + "」", {0, 5, std::min(modal_content_width(), 600.0f), 70}, [&s, name, code, set_id] {
      s._confirm("将这套卡中你已解锁的配方分享给「" + name + "」？好友在聊天中领取后解锁，不扣除任何卡牌。",
                 [&s, code, set_id] { s.start(_share_workshop_recipes(s, code, set_id)); });
    }).set_name("WorkshopShareTo " + code);
  }
  Control& row = block(body, 90);
  action(row, "刷新好友列表", {0, 5, 280, 70}, [&s] { s.start(_social_refresh(s)); }, false).set_name("WorkshopFriendsRefresh");
}

// Shows each product the player can already make as one tile, with a set filter that is remembered
// separately from the book's. Picking a tile leads through _choose_product to the materials.
void workshop_view::products_panel() {
  VBoxContainer& body = sheet("选择已解锁的合成产物", "detail");
  label(body, "选择后自动填入材料，确认合成才会扣卡。历史记录不保证配置调整后仍产出相同卡牌。", 26);
  Json& product_set = memo("workshop_product_set", "all");
  const std::string current = product_set.is_string() ? product_set.get<std::string>() : "all";
  Control& choice = block(body, 80);
  OptionButton& sets = set_choice(choice, "全部套卡", current, "workshop_view/_product_filter/choose",
                                  [this](const std::string& id) {
                                    shell().memos["workshop_product_set"] = id;
                                    call_deferred([this] { shell()._render(); });
                                  });
  sets.set_name("WorkshopProductSet");
  sets.set_rect({0, 0, std::min(modal_content_width(), 520.0f), 72});
  std::vector<std::string> products;
  for (const Json& record : book_records(current)) {
    const std::string out = get_text(record, "output", "");
    // Several recipes may give the same card, so the output is added once, in the order first met.
    // Outputs that the card list doesn't contain are skipped, as there is no card to draw for
    // them.
    if (shell().game->cards.contains(out) && std::find(products.begin(), products.end(), out) == products.end())
      products.push_back(out);
  }
  if (products.empty()) {
    label(body, "暂无已解锁产物。成功合成或收到好友分享后，即可在这里选择。").set_name("WorkshopNoProducts");
    return;
  }
  const int columns = narrow ? 2 : 3;
  const float width = modal_content_width();
  // The gaps between columns are taken off before dividing. At width 1000 with three columns each
  // tile is (1000 - 40) / 3 = 320 wide, so the third starts at 680 and ends exactly at 1000.
  const float cw = (width - 20.0f * static_cast<float>(columns - 1)) / static_cast<float>(columns);
  const float fw = std::min(cw - 40, 200.0f);
  for (std::size_t i = 0; i < products.size(); i += static_cast<std::size_t>(columns)) {
    Control& row = block(body, fw * CARD_RATIO + 170);
    // The bound stops a last row that is not full: seven products in three columns give rows of
    // three, three and one.
    for (std::size_t k = i; k < std::min(products.size(), i + static_cast<std::size_t>(columns)); ++k) {
      const std::string id = products[k];
      const float x = static_cast<float>(k - i) * (cw + 20);
      panel(row, {x, 0, cw, fw * CARD_RATIO + 160});
      face(row, card_record(id), {x + (cw - fw) / 2, 10, fw, fw * CARD_RATIO}, [this, id] { _choose_product(id); });
      text_at(row, card_name(id), {x + 10, fw * CARD_RATIO + 14, cw - 20, 44}, 26);
      action(row, "选择产物", {x + 10, fw * CARD_RATIO + 70, cw - 20, 70}, [this, id] { _choose_product(id); })
          .set_name("WorkshopProduct " + id);
    }
  }
}

// One known recipe is filled in straight away. With several, the product id is left in the memos
// for product_recipes_panel, where the player picks the materials. No recipe at all leaves the
// page as it is.
void workshop_view::_choose_product(const std::string& card_id) {
  std::vector<Json> recipes;
  for (const Json& record : book_records("all"))
    if (get_text(record, "output", "") == card_id) recipes.push_back(record);
  if (recipes.empty()) return;
  if (recipes.size() == 1) {
    fill_recipe(recipes.front().value("materials", Json::object()));
    return;
  }
  shell().memos["workshop_product_id"] = card_id;
  navigate("product_recipes");
}

// Second step after _choose_product for a product with more than one recipe. It searches the whole
// book, not the filtered set, just as _choose_product did when it counted the recipes.
void workshop_view::product_recipes_panel() {
  VBoxContainer& body = sheet("选择合成配方", "products");
  label(body, "同一产物有多条已解锁配方，请选择要使用的材料组合。", 26);
  const std::string product = get_text(memo("workshop_product_id", ""), "", "");
  const Json& wanted = memo("workshop_product_id", "");
  const std::string id = wanted.is_string() ? wanted.get<std::string>() : product;
  for (const Json& record : book_records("all")) {
    if (get_text(record, "output", "") != id) continue;
    recipe_row(body, record);
    const Json materials = record.value("materials", Json::object());
    Control& row = block(body, 90);
    action(row, "使用这条配方", {0, 5, 280, 70}, [this, materials] { fill_recipe(materials); })
        .set_name("WorkshopUseRecipe " + get_text(record, "id", ""));
  }
}

// -------------------------------------------------------------- investment and history

void workshop_view::deposit_panel() {
  // Prepares an investment of coins into the current level. A workshop at the maximum level gets a
  // short notice and no input field.
  vaq::shell::main& s = shell();
  VBoxContainer& body = sheet("投入记忆碎片", "overview");
  const Json w = own_workshop();
  const Json cfg = workshop_settings(s);
  const std::int64_t level = get_int(w, "level", 1);
  if (level >= get_int(cfg, "max_level", 50)) {
    label(body, "余忆台已满级。").set_name("WorkshopMaxed");
    return;
  }
  const std::int64_t remaining = vaq::model::workshop::cost(level, cfg) - get_int(w, "invested", 0);
  const std::int64_t coins = get_int(s.game->state, "coins", 0);
  label(body, format("造梦师 Lv.%lld → Lv.%lld\n本级还需 %lld 碎片 · 余额 %lld", static_cast<long long>(level),
                     static_cast<long long>(level + 1), static_cast<long long>(remaining), static_cast<long long>(coins)))
      .set_name("WorkshopDepositSummary");
  // The limit is the smaller of what the level still needs and what the player owns. A level cost
  // of 1000 with 300 invested leaves 700, so with 500 coins the field allows 500. The lower bound
  // of 0 keeps the range valid if either value is negative.
  const std::int64_t most = std::max<std::int64_t>(0, std::min(remaining, coins));
  auto& amount = body.add<NumberField>();
  amount.set_name("WorkshopDepositAmount");
  amount.set_range(0, static_cast<double>(most));
  amount.set_step(1);
  amount.set_value(static_cast<double>(most), false);
  amount.set_custom_minimum_size({std::min(modal_content_width(), 400.0f), 72});
  // While an action is running the field ignores the mouse, so the proposed amount can't be
  // changed by pointer.
  if (is_busy()) amount.set_mouse_filter(MouseFilter::Ignore);
  label(body, "可分次投入，补满本级自动升级；已开始的任务完成时间不变。", 26);
  label(body, "累计每投入 500 碎片赠送 1 张车票；本轮已累计 " + n(get_int(w, "reward_remainder", 0)) + " / 500。", 26)
      .set_name("WorkshopDepositTickets");
  Control& row = block(body, 90);
  NumberField* field = &amount;
  action(row, "核对投入", {0, 5, 260, 70}, [&s, field] {
    // The amount is read when the button is pressed, not when the page is built. The cast drops
    // any fraction, and a result of 0, as with an empty balance, starts nothing.
    const auto value = static_cast<std::int64_t>(field->value());
    if (value > 0) _workshop_upgrade(s, value);
  }).set_name("WorkshopDepositCheck");
}

// Merges finished history with the jobs still in slots into one list, newest first.
void workshop_view::history_panel() {
  vaq::shell::main& s = shell();
  VBoxContainer& body = sheet("合成操作记录", "overview");
  label(body, "最近 100 次已完成合成，以及当前栏位中的合成任务。", 26);
  const Json w = own_workshop();
  std::vector<Json> records;
  if (const Json* history = vaq::model::get_array(w, "history"))
    for (const Json& h : *history)
      if (h.is_object()) records.push_back(h);
  if (const Json* jobs = vaq::model::get_array(w, "jobs"))
    for (const Json& job : *jobs) {
      if (!job.is_object()) continue;
      const std::string id = get_text(job, "id", "");
      // A job that is still in its slot may already have a history entry with the same id. The
      // entry is removed before the job is added, so the craft shows once, in its current state.
      records.erase(std::remove_if(records.begin(), records.end(),
                                   [&](const Json& r) { return get_text(r, "id", "") == id; }),
                    records.end());
      records.push_back(job);
    }
  // Records submitted at the same time keep their merge order, history before jobs, so the list
  // doesn't shuffle between redraws. A record without a time counts as 0 and sinks to the end.
  std::stable_sort(records.begin(), records.end(), [](const Json& a, const Json& b) {
    return vaq::model::get_number(a, "submitted", 0.0) > vaq::model::get_number(b, "submitted", 0.0);
  });
  if (records.empty()) {
    label(body, "还没有合成操作记录。").set_name("WorkshopNoHistory");
    return;
  }
  int index = 0;
  for (const Json& r : records) {
    std::string outcome;
    // A record with a status other than "ready" is still running. One without a status counts as
    // finished, so the test for the field has to come before the comparison.
    if (r.contains("status") && get_text(r, "status", "") != "ready") outcome = "合成中";
    else if (vaq::model::get_bool(r, "failed", false)) outcome = "合成失败";
    else
      outcome = "合成成功 · " + get_text(vaq::model::get_object(r, "card") ? r["card"] : Json::object(), "name",
                                     std::string(vaq::model::workshop::UNKNOWN_CARD_NAME));
    Control& box = block(body, 120);
    panel(box, {0, 0, modal_content_width(), 112});
    text_at(box, local_time(get_int(r, "submitted", 0)) + " · 栏位 " + n(get_int(r, "slot", 1)) + " · " + outcome,
            {16, 8, modal_content_width() - 32, 44}, 26)
        .set_name("WorkshopHistory " + n(index));
    // Names follow the displayed position, so "WorkshopHistory 0" is the newest entry and the
    // numbers shift when a new craft is added.
    text_at(box, "材料：" + material_list(s, r.value("materials", Json::object()), "、"),
            {16, 58, modal_content_width() - 32, 44}, 24, MUTED());
    ++index;
  }
}

}  // namespace vaq::features
