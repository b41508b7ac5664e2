// The album page in the real shell against the real backend (a fixture release: set s1 "日常"
// of c1, c2 and c3, trips that only find c3, the packaged foil patterns): shelves, the
// collect area and filing, the set picker, remembered choices, busy rules and both layouts.
#include <gtest/gtest.h>

#include "engine/gui/line_edit.h"
#include "engine/gui/option_button.h"
#include "features/collection/album_book.h"
#include "features/collection/album_mobile_view.h"
#include "features/collection/tests/album_backend.h"
#include "shell/selection_memory.h"
#include "shell/tests/support/shell_rig.h"
#include "ui/kit/album_view.h"
#include "ui/kit/set_picker.h"

namespace vaq::features {
namespace {

using namespace vaq::engine;
using vaq::shell::main;
using vaq::shell::testing::shell_rig;

constexpr Vec2 WIDE{1920, 1080};
constexpr Vec2 TALL{900, 1600};
constexpr const char* ALBUM = "记忆集卡册";

class AlbumPageTest : public ::testing::TestWithParam<Vec2> {
 protected:
  void start(Vec2 window) {
    auto* backend = testing::album_backend();
    if (!backend) GTEST_SKIP() << "the backend service is not part of this build";
    rig = std::make_unique<shell_rig>(vaq::shell::testing::rig_options::on(*backend, window));
    ASSERT_TRUE(rig->start_signed_in());
    open_album();
  }
  void open_album() {
    shell()._go_to(ALBUM);
    settle();
  }
  main& shell() { return rig->shell(); }
  Driver& driver() { return rig->driver(); }
  bool idle() { return rig->idle(); }
  void settle() { ASSERT_TRUE(rig->settle()); }
  void run(Task<void> task) {
    settle();
    ASSERT_TRUE(rig->run(std::move(task)));
    settle();
  }
  bool wide() const { return GetParam().x > GetParam().y; }
  Control* view() { return shell().view("album_view"); }
  vaq::ui::album_view& album() { return dynamic_cast<vaq::ui::album_view&>(*view()); }
  Control* named(std::string_view name) {
    Control* root = view();
    if (!root) return nullptr;
    Node* found = root->find_child(name);
    return dynamic_cast<Control*>(found);
  }
  std::string text(std::string_view name) {
    Control* c = named(name);
    return c ? Driver::text_of(*c) : std::string("<no ") + std::string(name) + ">";
  }
  bool enabled(std::string_view name) {
    Control* c = named(name);
    return c && Driver::is_enabled(*c);
  }
  void press(std::string_view name) {
    ASSERT_TRUE(rig->step_until([&] { return idle() && enabled(name); }, 10)) << name;
    ASSERT_TRUE(driver().press(*named(name))) << name;
    rig->step();
  }
  std::int64_t coins() { return shell().game->state.value("coins", std::int64_t{0}); }
  // Cards on the server: five c3 from a trip, and c1 and c2 from the shop unless only_c3.
  void gather(bool only_c3 = false) {
    run(shell()._station_claim());
    run(shell()._station_open(1));
    shell()._finish_station_open();

    if (!only_c3) {
      run(shell()._buy("c1"));
      run(shell()._buy("c2"));
    }
    ASSERT_GT(shell().game->count_card("c3"), 0) << shell().status();
    open_album();
  }
  // OK in the shell's confirmation once no request is in flight (one request at a time).
  void confirm() {
    ASSERT_TRUE(shell().dialog->visible());
    ASSERT_TRUE(rig->step_until([&] { return idle(); }));
    shell().dialog->ok_button()->press();
    settle();
  }
  void collect_mode() {
    shell().album_options["mode"] = "collect";
    shell()._render();
    settle();
  }
  // Changes to the model as a reply would bring them stay while no background sync re-reads it.
  void hold_syncs() {
    settle();
    shell().auto_sync_next = shell().now() + 1e6;
  }
  // Foil copies in the model as a reply would bring them (the fixture's trips never turn foil).
  void hold_foils(const Json& counts) {
    hold_syncs();
    for (const auto& [id, count] : counts.items()) shell().game->state["inventory"][id] = count;
    shell()._render();
    settle();
  }
  std::unique_ptr<shell_rig> rig;
};

TEST_P(AlbumPageTest, AnEmptyAlbumInvitesTheFirstFilingAndASearchWithoutMatchesSaysSo) {
  start(GetParam());
  EXPECT_EQ(view()->type_name(), wide() ? "album_mobile_view" : "album_view");
  EXPECT_EQ(text("ShelfEmpty"), "第一段回响，还在等待你收录。");
  auto* field = dynamic_cast<LineEdit*>(named("AlbumSearch"));
  ASSERT_NE(field, nullptr);
  driver().type(*field, "ZZ");
  rig->step();
  EXPECT_EQ(shell().album_options["query"], "ZZ");
  EXPECT_EQ(text("ShelfEmpty"), "没有符合筛选的回响。");
  EXPECT_EQ(named("AlbumSearch"), field) << "a search edit rebuilds only the content area";
  press("GoCollect");
  settle();
  EXPECT_EQ(shell().album_options["mode"], "collect");
  EXPECT_NE(named("AlbumSetPicker"), nullptr);
}

TEST_P(AlbumPageTest, TheCollectAreaCountsReadyCardsAndRefusesToFileAnIncompleteSet) {
  start(GetParam());
  gather(true);
  collect_mode();
  EXPECT_EQ(shell().album_set_id, "s1") << "a set id that names no set becomes the first set";
  EXPECT_EQ(text("CollectProgress"), "本次准备 1 / 3 种");
  EXPECT_EQ(text("CollectSet"), wide() ? "还缺 2 种" : "还缺 2 种卡牌");
  EXPECT_FALSE(enabled("CollectSet"));
  EXPECT_NE(named("Prepared_c3"), nullptr);
  EXPECT_NE(named("Missing_c1"), nullptr);
  EXPECT_EQ(text("CollectTimes"), "尚未收录此版本");
  // A ready card opens the card view (the detail overlay on the landscape page, through its tap target).
  Control* ready = named("Prepared_c3");
  Control* target = wide() ? dynamic_cast<Control*>(ready->find_child("CardTapTarget")) : ready;
  ASSERT_NE(target, nullptr);
  ASSERT_TRUE(driver().press(*target));
  rig->step();
  EXPECT_NE(named(wide() ? "AlbumCardDetail" : "AlbumCardView"), nullptr);

  // The shell's handler asked anyway reaches the backend, which refuses; nothing is spent.
  const std::int64_t before = coins();
  shell()._ask_collect("s1", "normal");
  confirm();
  EXPECT_EQ(coins(), before);
  EXPECT_EQ(shell().album_options["mode"], "collect");
  EXPECT_EQ(shell().status().find("已收录并陈列"), std::string::npos) << shell().status();
  EXPECT_FALSE(shell().status().empty());
}

TEST_P(AlbumPageTest, AFullSetIsFiledWithItsRewardAndShowsAsABookOnTheShelf) {
  start(GetParam());
  gather();
  collect_mode();
  EXPECT_EQ(text("CollectProgress"), "本次准备 3 / 3 种");
  EXPECT_EQ(text("CollectSet"), wide() ? "收录套牌" : "收录普通套牌");
  const std::int64_t reward = shell().game->collection_reward("s1", "normal");
  const std::int64_t before = coins();
  press("CollectSet");
  confirm();
  EXPECT_EQ(shell().status(), "「日常 · 普通回响」已收录并陈列，获得 " + std::to_string(reward) + " 记忆碎片。");
  EXPECT_EQ(coins(), before + reward);
  EXPECT_EQ(shell().album_options["mode"], "mine");
  ASSERT_NE(named("AlbumCover_0"), nullptr);
  EXPECT_EQ(named("AlbumCover_1"), nullptr);
  EXPECT_EQ(text("CoverDetail"), wide() ? "普通 · 累计收录 1 次" : "永久收藏 · 累计收录 1 次");
  EXPECT_EQ(shell().game->count_card("c1"), 0) << "filing consumes one card of each kind";

  // The book's card opens the reader: the set's cards and no collection time.
  Control* cover = named("AlbumCover_0");
  Control* tap = dynamic_cast<Control*>(cover->find_child(wide() ? "CardTapTarget" : "BookCard"));
  ASSERT_NE(tap, nullptr);
  ASSERT_TRUE(driver().press(*tap));
  rig->step();
  ASSERT_NE(album().overlay.get(), nullptr);
  EXPECT_NE(driver().by_text("日常 · 普通回响"), nullptr);
  EXPECT_NE(driver().by_text("永久收藏 · 翻阅不会消耗卡牌。"), nullptr);
  EXPECT_EQ(named("CollectedAt"), nullptr);
  EXPECT_TRUE(*view()->meta_as<bool>("overlay_open")) << "the shell holds back re-renders while it is open";

  // Filters: "镭射" hides the normal book; the filter survives a re-render.
  album().close_modal();
  rig->step();
  press("AlbumFilter_foil");
  settle();
  EXPECT_EQ(shell().album_options["filter"], "foil");
  EXPECT_EQ(named("AlbumCover_0"), nullptr);
  EXPECT_EQ(text("ShelfEmpty"), "第一段回响，还在等待你收录。");
}

TEST_P(AlbumPageTest, FoilBooksComeNewestFirstAndAHistoricFilingWithoutPatternsSaysSo) {
  start(GetParam());
  hold_syncs();
  Json& state = shell().game->state;
  state["foil_collections"] = 2;
  state["foil_collection_counts"] = {{"s1", 2}};
  Json card = *shell().game->cards.find("foil:stardust:c1");
  state["foil_collection_history"] = {
      {"s1",
       {{"1", {{"number", 1}, {"set_id", "s1"}, {"name", "日常"}, {"cards", Json::object()}, {"legacy", true},
               {"collected_at", 0}}},
        {"2", {{"number", 2}, {"set_id", "s1"}, {"name", "星辉日常"}, {"cards", {{"c1", card}}}, {"legacy", false},
               {"collected_at", 1714523400}}}}}};
  shell()._render();
  settle();
  ASSERT_NE(named("AlbumCover_1"), nullptr);
  Control* newest = named("AlbumCover_0");
  EXPECT_NE(driver().by_text_under(*newest, "星辉日常"), nullptr) << "the newest filing comes first";
  EXPECT_NE(newest->find_child("FoilDecoration"), nullptr);
  if (!wide()) {
    EXPECT_NE(driver().by_text_under(*newest, "1 张卡 · 独立珍藏"), nullptr);
    EXPECT_NE(driver().by_text_under(*named("AlbumCover_1"), "历史花纹未记录"), nullptr);
  }
  EXPECT_EQ(named("AlbumCover_1")->find_child("BookCard"), nullptr) << "a snapshot without cards has no cover card";

  // The newest reader shows the filing time in Beijing time.
  press("ReadCollection");
  EXPECT_NE(driver().by_text("星辉日常 · 镭射回响"), nullptr);
  ASSERT_NE(named("CollectedAt"), nullptr);
  EXPECT_NE(text("CollectedAt").find("2024-05-01 08:30:00"), std::string::npos) << text("CollectedAt");
  album().close_modal();
  rig->step();
  // The historic reader has no cards to show.
  ASSERT_TRUE(driver().press(*dynamic_cast<Control*>(named("AlbumCover_1")->find_child("ReadCollection"))));
  rig->step();
  EXPECT_NE(driver().by_text("这次历史收录未保存花纹，无法还原；已有收藏资格仍然保留。"), nullptr);
}

TEST_P(AlbumPageTest, TheFoilVersionAsksForPatternsOnlyWhereSeveralAreHeld) {
  start(GetParam());
  collect_mode();
  press("AlbumVersion_foil");
  EXPECT_EQ(shell().album_variant, "foil");
  hold_foils({{"foil:c1", 1}, {"foil:stardust:c1", 2}, {"foil:c2", 1}, {"foil:ripple:c3", 1}});

  EXPECT_EQ(text("CollectProgress"), "本次准备 3 / 3 种");
  EXPECT_EQ(text("CollectSet"), wide() ? "选择花纹" : "选择花纹并收录");
  press("CollectSet");
  rig->step(2);
  ASSERT_NE(album().overlay.get(), nullptr) << "the shell opens the page's pattern choice";
  EXPECT_NE(driver().by_text("选择要收录的花纹"), nullptr);
  auto* choice = dynamic_cast<OptionButton*>(named("Pattern_c1"));
  ASSERT_NE(choice, nullptr);
  EXPECT_EQ(named("Pattern_c2"), nullptr) << "one held variant needs no choice";
  EXPECT_EQ(text("PatternNote_c2"), "已自动选用唯一花纹");
  ASSERT_EQ(choice->item_count(), 3);
  EXPECT_EQ(choice->item_text(0), "请选择花纹");
  EXPECT_EQ(choice->item_text(1), "虹彩 · 持有 1 张");
  EXPECT_EQ(choice->item_text(2), "星屑 · 持有 2 张");
  EXPECT_FALSE(enabled("ConfirmPatternCollection"));

  // The picker over the drop-down makes the choice; then the set can be confirmed once.
  ASSERT_NE(vaq::ui::set_picker::of(*choice), nullptr);
  ASSERT_TRUE(driver().press(*choice));
  rig->step();
  ASSERT_NE(driver().by_name("SetPickerWindow"), nullptr);
  EXPECT_EQ(Driver::text_of(*driver().by_name("SetPickerTitle")), "选择要收录的花纹");
  ASSERT_TRUE(driver().press(*driver().by_name("SetResult_2")));
  rig->step();
  EXPECT_EQ(album().chosen["c1"], "foil:stardust:c1");
  EXPECT_TRUE(enabled("ConfirmPatternCollection"));
  EXPECT_EQ(vaq::shell::selection_memory::remembered("album_view/open_patterns/pickerc1"), "id:foil:stardust:c1");

  // The server holds none of these foils and refuses; the choice reopens with the picks kept.
  // (A view the render replaces is freed at the end of the frame.)
  vaq::ui::album_view* pressed_on = &album();
  auto* confirm = dynamic_cast<Button*>(named("ConfirmPatternCollection"));
  // One request at a time: a request still running would have the filing refused locally.
  ASSERT_TRUE(rig->step_until([&] { return idle(); }));
  ASSERT_TRUE(driver().press(*confirm));
  EXPECT_TRUE(pressed_on->submitted);
  EXPECT_TRUE(confirm->is_disabled()) << "a second press does nothing";
  // (Looked at as soon as the refusal is shown: the re-read of the record that follows an error
  // would take back the foils this test gave the model.)
  ASSERT_TRUE(rig->step_until([&] { return shell().status() == "所选镭射花纹库存不足或不匹配。"; })) << shell().status();
  EXPECT_FALSE(shell().background_sync) << "the re-read waits for the pattern choice it would rebuild away";
  EXPECT_EQ(shell().album_options["pattern_selection"]["c1"], "foil:stardust:c1");
  rig->step();
  ASSERT_NE(album().overlay.get(), nullptr) << "the rebuilt page reopens the pattern choice";
  auto* again = dynamic_cast<OptionButton*>(named("Pattern_c1"));
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->selected(), 2);
  EXPECT_FALSE(album().submitted);
}

TEST_P(AlbumPageTest, EveryFoilHeldOnceFilesThroughTheShellsConfirmation) {
  start(GetParam());
  collect_mode();
  press("AlbumVersion_foil");
  hold_foils({{"foil:c1", 1}, {"foil:c2", 1}, {"foil:c3", 1}});
  EXPECT_EQ(text("CollectSet"), wide() ? "收录套牌" : "收录镭射套牌");
  press("CollectSet");
  EXPECT_TRUE(shell().dialog->visible());
  EXPECT_EQ(album().overlay.get(), nullptr);
  shell().dialog->cancel_button()->press();
}

TEST_P(AlbumPageTest, TheSetPickerSearchesTheSetsAndAChoiceIsRememberedPerLayout) {
  start(GetParam());
  collect_mode();
  auto* choice = dynamic_cast<OptionButton*>(named("AlbumSetPicker"));
  ASSERT_NE(choice, nullptr);
  auto* trigger = vaq::ui::set_picker::of(*choice);
  ASSERT_NE(trigger, nullptr);
  ASSERT_TRUE(driver().press(*choice)) << "the trigger over the drop-down takes the press";
  rig->step();
  ASSERT_TRUE(trigger->is_open());
  EXPECT_EQ(Driver::text_of(*driver().by_name("SetPickerTitle")), "选择套牌");
  EXPECT_EQ(Driver::text_of(*driver().by_name("SetResultCount")), "找到 2 项");
  EXPECT_EQ(Driver::text_of(*driver().by_name("SetResult_0")), "✓  日常");
  EXPECT_EQ(Driver::text_of(*driver().by_name("SetResult_1")), "夜航集");
  struct search_case {
    const char* typed;
    const char* count;
    bool first_listed;
  };
  for (const search_case& c : {search_case{"  日常  ", "找到 1 项", true}, search_case{"夜航", "找到 1 项", false},
                               search_case{"ZZ", "没有匹配的结果，请换个关键词。", false},
                               search_case{"", "找到 2 项", true}}) {
    trigger->search->set_text(c.typed);
    trigger->fill();
    EXPECT_EQ(Driver::text_of(*driver().by_name("SetResultCount")), c.count) << c.typed;
    EXPECT_EQ(trigger->list->find_child("SetResult_0") != nullptr, c.first_listed) << c.typed;
  }
  // Pressing the shade does nothing; Enter keeps the picker open; Escape closes it unchosen.
  driver().drag({4, 4}, {4, 4});  // a click on the shade, clear of the window
  rig->step();
  EXPECT_TRUE(trigger->is_open());
  trigger->search->grab_focus();
  driver().key(Key::Enter);
  rig->step();
  EXPECT_TRUE(trigger->is_open());
  driver().key(Key::Escape);
  rig->step();
  EXPECT_FALSE(trigger->is_open());
  EXPECT_EQ(shell().album_set_id, "s1");

  // A choice prepares the set and is remembered for this layout only.
  ASSERT_TRUE(driver().press(*choice));
  rig->step();
  ASSERT_TRUE(driver().press(*driver().by_name("SetResult_1")));
  rig->step();
  EXPECT_FALSE(trigger->is_open());
  EXPECT_EQ(shell().album_set_id, "s2");
  EXPECT_EQ(text("CollectProgress"), "本次准备 0 / 1 种");
  const std::string mine = wide() ? "album_mobile_view/build/picker" : "album_view/build/picker";
  const std::string other = wide() ? "album_view/build/picker" : "album_mobile_view/build/picker";
  EXPECT_EQ(vaq::shell::selection_memory::remembered(mine), "id:s2");
  EXPECT_EQ(vaq::shell::selection_memory::remembered(other), "");

  // The remembered set is chosen again one frame after a build that prepared another.
  shell().album_set_id = "s1";
  shell()._render();
  EXPECT_EQ(shell().album_set_id, "s1");
  rig->step(2);
  EXPECT_EQ(shell().album_set_id, "s2");
  EXPECT_EQ(dynamic_cast<OptionButton*>(named("AlbumSetPicker"))->selected(), 1);
}

TEST_P(AlbumPageTest, WhileBusyOnlyTheWayHomeAndTheSheetsStayUsable) {
  start(GetParam());
  gather();
  collect_mode();
  shell().cloud_busy = true;
  shell()._render();
  rig->step();
  EXPECT_FALSE(enabled("CollectSet"));
  EXPECT_FALSE(enabled("MyEchoes"));
  EXPECT_FALSE(enabled("AlbumSetPicker"));
  EXPECT_FALSE(enabled("SetPickerTrigger")) << "the trigger copies the drop-down's state";
  EXPECT_TRUE(enabled("BackHome"));
  album().navigate("mine");
  EXPECT_EQ(shell().album_options["mode"], "collect") << "mode changes wait for the shell";
  auto* choice = dynamic_cast<OptionButton*>(named("AlbumSetPicker"));
  vaq::ui::set_picker::of(*choice)->open();
  EXPECT_FALSE(vaq::ui::set_picker::of(*choice)->is_open());
  shell().cloud_busy = false;
  shell()._render();
  settle();
  EXPECT_TRUE(enabled("CollectSet"));
}

TEST_P(AlbumPageTest, AnotherAccountStartsOnTheFirstShelfPageWithFilterAndQueryKept) {
  start(GetParam());
  shell().album_options["mode"] = "collect";
  shell().album_options["filter"] = "normal";
  shell().album_options["query"] = "日";
  shell().album_options["page"] = 4;
  shell().memos["album_owner"] = "cloud:someone-else";
  shell()._render();
  settle();
  EXPECT_EQ(shell().album_options["mode"], "mine");
  EXPECT_EQ(shell().album_options["page"], 0);
  EXPECT_EQ(shell().album_options["filter"], "normal");
  EXPECT_EQ(shell().album_options["query"], "日");
  EXPECT_EQ(shell().memos["album_owner"], "cloud:" + shell().cloud->user_id);
}

TEST_P(AlbumPageTest, AcquisitionSourcesFollowTheShopThePoolAndTheRecipes) {
  start(GetParam());
  struct source_case {
    const char* id;
    std::vector<const char*> shown, hidden;
  };
  const std::vector<source_case> cases = {
      {"c1", {"Source 定型屋定型", "Source 印象集市购买", "Source 好友赠送"}, {"OtherSources", "Source 余忆台合成"}},
      {"c3", {"Source 神秘车站旅行收集"}, {"Source 定型屋定型", "OtherSources"}},
      {"c4", {"Source 余忆台合成"}, {"OtherSources", "Source 神秘车站旅行收集"}},
      {"speed", {"OtherSources", "Source 印象集市购买", "Source 好友赠送"}, {"Source 定型屋定型"}},
  };
  for (const auto& c : cases) {
    album().sources(c.id);
    rig->step();
    for (const char* name : c.shown) EXPECT_NE(named(name), nullptr) << c.id << " " << name;
    for (const char* name : c.hidden) EXPECT_EQ(named(name), nullptr) << c.id << " " << name;
    album().close_modal();
    rig->step();
  }
}

TEST_P(AlbumPageTest, ShelfPagesHoldThreeOrFourBooksAndStalePagesAreClamped) {
  start(GetParam());
  hold_syncs();
  // Nine foil filings whose snapshots were never kept: nine books without cover cards.
  Json& state = shell().game->state;
  state["foil_collections"] = 9;
  state["foil_collection_counts"] = {{"s1", 9}};
  shell().album_options["page"] = 7;
  shell()._render();
  rig->step();
  const int per_page = wide() ? 4 : 3;
  const int pages = (9 + per_page - 1) / per_page;
  EXPECT_EQ(shell().album_options["page"], pages - 1) << "a stale page is clamped and written back";
  const int last = 9 - per_page * (pages - 1);
  EXPECT_NE(named("AlbumCover_" + std::to_string(last - 1)), nullptr);
  EXPECT_EQ(named("AlbumCover_" + std::to_string(last)), nullptr);
  if (!wide()) return;

  // The landscape pager's page field.
  struct field_case {
    const char* typed;
    int page;
    const char* shown;
  };
  for (const field_case& c : {field_case{"abc", 2, "3"}, field_case{"0", 0, "1"}, field_case{"+2", 1, "2"},
                              field_case{"99999999999999999999", 2, "3"}, field_case{"-4", 0, "1"}}) {
    auto* field = dynamic_cast<LineEdit*>(named("AlbumPageInput"));
    ASSERT_NE(field, nullptr);
    field->set_text(c.typed);
    field->text_submitted.emit(c.typed);
    rig->step();
    EXPECT_EQ(shell().album_options["page"], c.page) << c.typed;
    EXPECT_EQ(text("AlbumPageInput"), c.shown) << c.typed;
  }
  // While the shell is busy a submitted number changes nothing and the typed text stays.
  shell().cloud_busy = true;
  auto* field = dynamic_cast<LineEdit*>(named("AlbumPageInput"));
  field->set_text("2");
  field->text_submitted.emit("2");
  rig->step();
  EXPECT_EQ(shell().album_options["page"], 0);
  EXPECT_EQ(text("AlbumPageInput"), "2");
  shell().cloud_busy = false;
}

INSTANTIATE_TEST_SUITE_P(BothFamilies, AlbumPageTest, ::testing::Values(WIDE, TALL),
                         [](const auto& info) { return info.param.x > info.param.y ? "Landscape" : "Portrait"; });

}  // namespace
}  // namespace vaq::features
