// The duel page with two players on two shell rigs against the real server (in process, on
// loopback, its clock moved by the test): saved decks with their revisions, a room created and
// joined by code, ready, five rounds with picks (the last one left to the server's clock), the
// reveal and the report, the finished screen and the reward paid once, resignation, and a
// realtime notice pulling the other player's poll forward.
#include <gtest/gtest.h>

#include "engine/gui/line_edit.h"
#include "engine/gui/option_button.h"
#include "features/duel/dream_runner.h"
#include "features/duel/dream_view.h"
#include "features/duel/tests/support/duel_world.h"
#include "model/text.h"
#include "server/tests/support/http_client.h"
#include "ui/kit/set_picker.h"

namespace vaq::features {
namespace {

using namespace vaq::engine;
using testing::duel_player;

constexpr Vec2 WIDE{1280, 720};
constexpr Vec2 TALL{720, 1280};

class DuelPageTest : public ::testing::Test {
 protected:
  vaq::server::testing::TestServer& server = testing::duel_server();

  // Taps three cards of the own hand and locks them.
  static void pick_three(duel_player& p) {
    const Json hand = p.room()["my_hand"];
    ASSERT_GE(hand.size(), 3u);
    for (int i = 0; i < 3; ++i) {
      const std::string id = hand[static_cast<std::size_t>(i)];
      // The other hand may show a card of the same id: the own hand's card is the one to tap.
      const auto own_tap = [&]() -> Control* {
        Control* hand = p.named("OwnHand");
        Node* card = hand ? hand->find_child("HandCard_" + id, false) : nullptr;
        return card ? dynamic_cast<Control*>(card->find_child("HandCardTap", false)) : nullptr;
      };
      ASSERT_TRUE(p.until([&] { return p.idle() && own_tap() && Driver::is_enabled(*own_tap()); })) << id;
      p.rig->step();
      Control* tap = own_tap();
      ASSERT_TRUE(tap);
      p.reveal(*tap);
      ASSERT_TRUE(p.driver().press(*tap)) << id;
    }
    ASSERT_TRUE(p.until([&] { return p.shell().dream_pick.size() == 3; }));
    EXPECT_EQ(p.text("DreamPickCount"), "选中卡牌  3 / 3");
    ASSERT_TRUE(p.press("DreamLock"));
    ASSERT_TRUE(p.until([&] { return p.room().value("my_pick", Json()).is_array() || p.room().value("round", 0) > 0; }));
  }
  static std::int64_t coins(duel_player& p) { return p.shell().game->state.value("coins", std::int64_t{0}); }
  // A full sync of the game record, as the economy pages make one.
  static void sync_wallet(duel_player& p) {
    ASSERT_TRUE(p.settle());
    std::string error = "unset";
    ASSERT_TRUE(p.rig->run_text(p.shell()._perform("sync"), error));
    EXPECT_EQ(error, "");
  }
};

TEST_F(DuelPageTest, SavedDecksAreWrittenEditedAndReloadedAfterAChangeElsewhere) {
  duel_player host(server, WIDE, testing::deck_one());
  ASSERT_TRUE(host.open_duel());
  EXPECT_EQ(host.text("DreamListEmpty"), "大厅还很安静，创建房间邀请朋友吧。");
  ASSERT_TRUE(host.press("DreamTab_我的套牌"));
  ASSERT_TRUE(host.until([&] { return host.named("DreamNewDeck") != nullptr; }));
  EXPECT_EQ(host.text("DreamListEmpty"), "暂无记录。");
  ASSERT_TRUE(host.press("DreamNewDeck"));
  ASSERT_TRUE(host.until([&] { return host.named("DeckName") != nullptr; }));
  EXPECT_EQ(host.shell().dream_preset_slot, 1);
  EXPECT_EQ(host.text("DeckSelectionCount"), "已选 0 / 15 · 可用 15 种记忆");
  EXPECT_FALSE(Driver::is_enabled(*host.named("DreamSaveDeck")));
  ASSERT_TRUE(host.press("DreamQuickSelect"));
  EXPECT_EQ(host.text("DeckSelectionCount"), "已选 15 / 15 · 可用 15 种记忆");
  // A name of blanks keeps saving off; a 21st character is not taken.
  auto* name = dynamic_cast<LineEdit*>(host.named("DeckName"));
  ASSERT_TRUE(name);
  name->set_text("   ");
  name->text_changed.emit("   ");
  EXPECT_FALSE(Driver::is_enabled(*host.named("DreamSaveDeck")));
  name->set_text("");
  host.driver().type(*name, "晨雾组合一二三四五六七八九十一二三四五六七八九");
  EXPECT_EQ(vaq::model::text::length(host.shell().dream_preset_name), 20u);
  ASSERT_TRUE(host.press("DreamSaveDeck"));
  ASSERT_TRUE(host.until([&] { return !host.shell().dream_editing && host.named("DreamEditDeck") != nullptr; }));
  EXPECT_EQ(host.shell().status(), "套牌已保存到云端，进入房间后可直接选用。");
  EXPECT_EQ(host.text("DreamDeckState"), "15 种记忆 · 已保存");

  // Editing the saved deck: tapping a chosen card takes it out, tapping it again puts it back.
  ASSERT_TRUE(host.press("DreamEditDeck"));
  ASSERT_TRUE(host.until([&] { return host.named("DeckName") != nullptr; }));
  EXPECT_EQ(host.shell().dream_preset_revision, 1);
  _dream_toggle(host.shell(), "d1_1", true);
  EXPECT_EQ(host.shell().dream_preset_cards.size(), 14u);
  _dream_toggle(host.shell(), "d1_1", true);
  EXPECT_EQ(host.shell().dream_preset_cards.back(), "d1_1");
  // A foil version takes its normal card's place; a sixteenth card is refused.
  _dream_toggle(host.shell(), "foil:d1_2", true);
  EXPECT_EQ(host.shell().dream_preset_cards[0], "foil:d1_2");
  EXPECT_EQ(host.shell().dream_preset_cards.size(), 15u);
  _dream_toggle(host.shell(), "d3_1", true);
  EXPECT_EQ(host.shell().status(), "请先取消一张已选卡牌，再选择新卡牌。");
  EXPECT_EQ(host.shell().dream_preset_cards.size(), 15u);
  host.rig->step();
  EXPECT_EQ(host.text("DeckSelectionCount"), "已选 15 / 15 · 可用 15 种记忆 · 1 张已不可用");
  ASSERT_TRUE(host.press("RemoveUnavailable"));
  EXPECT_EQ(host.shell().dream_preset_cards.size(), 14u);
  _dream_toggle(host.shell(), "d1_2", true);
  host.rig->step();

  // The same slot saved from elsewhere: the next poll shows the conflict and "重新载入" reloads.
  vaq::server::testing::HttpClient elsewhere(server.base_url(), server.settings().publishable_key);
  elsewhere.token = host.shell().cloud->token;
  Json other_deck = testing::deck_one();
  auto saved = elsewhere.rpc("vaq_dream", {{"p_action", "save_deck"},
                                           {"p_args", {{"slot", 1}, {"revision", 1}, {"name", "别处的版本"}, {"cards", other_deck}}},
                                           {"p_request", "8e1c5b7a-2d4f-4e6a-9b3c-1f2e3d4c5b6a"}});
  ASSERT_EQ(saved.status, 200) << saved.body;
  host.shell().dream_next = 0;
  ASSERT_TRUE(host.until([&] { return host.text("DeckSelectionCount") == "云端套牌已更新，请重新载入后编辑。"; }));
  EXPECT_FALSE(Driver::is_enabled(*host.named("DreamSaveDeck")));
  ASSERT_TRUE(host.press("ReloadDeck"));
  ASSERT_TRUE(host.until([&] { return host.shell().dream_preset_revision == 2; }));
  EXPECT_EQ(host.shell().dream_preset_name, "别处的版本");
  EXPECT_EQ(host.named("ReloadDeck"), nullptr);
  EXPECT_EQ(host.text("DeckSelectionCount"), "已选 15 / 15 · 可用 15 种记忆");
  ASSERT_TRUE(host.press("DreamSaveDeck"));
  ASSERT_TRUE(host.until([&] { return !host.shell().dream_editing; }));
  const Json decks = host.shell().cloud->dream_data["decks"];
  ASSERT_EQ(decks.size(), 1u);
  EXPECT_EQ(decks[0]["revision"], 3);
}

TEST_F(DuelPageTest, TwoPlayersDuelFiveRoundsTheLastOnTheServerClockAndTheWinnerIsPaidOnce) {
  duel_player host(server, WIDE, testing::deck_one());
  duel_player guest(server, TALL, testing::deck_two());
  // The host saves a deck to bring into the room.
  ASSERT_TRUE(host.open_duel());
  Json save_args = {{"slot", 1}, {"revision", 0}, {"name", "晨雾"}, {"cards", testing::deck_one()}};
  ASSERT_TRUE(host.rig->run(_dream_run(host.shell(), "save_deck", save_args)));

  ASSERT_TRUE(host.press("DreamTab_大厅"));
  ASSERT_TRUE(host.press("DreamCreate"));
  ASSERT_TRUE(host.until([&] { return host.room().value("status", "") == "waiting" && host.named("RoomPreset"); }));
  const std::string code = host.room().value("code", "");
  ASSERT_EQ(code.size(), 10u);
  EXPECT_EQ(host.text("WaitingName_b"), "等待另一位旅人 · 未准备");
  EXPECT_EQ(host.text("RoomDeckInfo"), "选择套牌后点击准备；这里仅预览，不修改卡牌。");
  EXPECT_FALSE(Driver::is_enabled(*host.named("DreamReady")));
  auto* chooser = dynamic_cast<OptionButton*>(host.named("RoomPreset"));
  ASSERT_TRUE(chooser);
  // The chooser opens the searchable picker.
  ASSERT_TRUE(host.driver().press(*vaq::ui::set_picker::of(*chooser)));
  ASSERT_TRUE(host.until([&] { return host.named("SetPickerWindow") != nullptr; }));
  Control* entry = host.driver().by_text_under(*host.named("SetPickerWindow"), "晨雾");
  ASSERT_TRUE(entry);
  ASSERT_TRUE(host.driver().press(*entry));
  ASSERT_TRUE(host.until([&] { return host.text("RoomDeckInfo") == "当前套牌：晨雾 · 15 张 · 普通与镭射同名算一种"; }));
  ASSERT_TRUE(host.press("DreamReady"));
  ASSERT_TRUE(host.until([&] { return host.room().value("a_ready", false) && host.text("DreamReady") == "取消准备"; }));

  // The guest joins by the code typed in lower case with blanks around it.
  ASSERT_TRUE(guest.open_duel());
  std::string typed = " " + code + "  ";
  for (char& c : typed) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  auto* field = dynamic_cast<LineEdit*>(guest.named("DreamRoomCode"));
  ASSERT_TRUE(field);
  guest.driver().type(*field, typed);
  ASSERT_TRUE(guest.press("DreamJoin"));
  ASSERT_TRUE(guest.until([&] { return guest.room().value("status", "") == "waiting" && guest.named("DreamQuickSelect"); }));
  EXPECT_EQ(guest.room().value("seat", ""), "b");
  ASSERT_TRUE(guest.press("DreamQuickSelect"));

  // The guest's ready is a change notice on the host's room channel: it pulls the host's poll forward.
  const std::string topic = "realtime:dream:" + host.room().value("id", "");
  ASSERT_TRUE(host.until([&] { return host.shell().dream_live->topic == topic && host.shell().dream_live->status == "实时已连接"; }));
  host.shell().dream_next = host.shell().now() + 600;
  ASSERT_TRUE(guest.press("DreamReady"));
  ASSERT_TRUE(guest.until([&] { return guest.room().value("status", "") == "playing" && guest.named("DreamLock"); }));
  ASSERT_TRUE(host.until([&] { return host.shell().dream_next <= host.shell().now() + 0.3; }));
  ASSERT_TRUE(host.until([&] { return host.room().value("status", "") == "playing" && host.named("DreamLock"); }));
  EXPECT_EQ(host.text("DreamRound"), "第 1 / 5 回合");
  EXPECT_EQ(host.text("DreamScore"), "我方 0 : 0 对方");
  EXPECT_EQ(host.text("DreamOpponentState"), "对方正在选择…");

  for (int round = 1; round <= 4; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    ASSERT_TRUE(host.until([&] { return host.room().value("round", 0) == round && host.named("DreamLock"); }));
    ASSERT_TRUE(guest.until([&] { return guest.room().value("round", 0) == round && guest.named("DreamLock"); }));
    pick_three(host);
    ASSERT_TRUE(host.until([&] { return host.text("DreamLock") == "已锁定，等待结算"; }));
    EXPECT_EQ(host.text("DreamPickCount"), "已锁定 3 张");
    ASSERT_TRUE(guest.until([&] { return guest.text("DreamOpponentState") == "对方已锁定"; }));
    pick_three(guest);
    // The settled round shows its reveal on both pages.
    ASSERT_TRUE(guest.until([&] { return guest.named("DreamReveal") != nullptr; }));
    EXPECT_EQ(guest.text("RevealTitle").rfind("第 " + std::to_string(round) + " 回合 · ", 0), 0u) << guest.text("RevealTitle");
    ASSERT_TRUE(host.until([&] { return host.named("DreamReveal") != nullptr; }));
    ASSERT_TRUE(host.press("RevealSkip"));
    ASSERT_TRUE(host.until([&] { return host.named("DreamReveal") == nullptr; }));
    // The guest's reveal ends by itself 3.2 s after it began.
    guest.rig->jump(3.3);
    ASSERT_TRUE(guest.until([&] { return guest.named("DreamReveal") == nullptr; }));
  }

  // Round 5: three cards each; the host locks, the guest lets the clock run out on the server.
  ASSERT_TRUE(host.until([&] { return host.room().value("round", 0) == 5 && host.room()["my_hand"].size() == 3; }));
  pick_three(host);
  const std::int64_t coins_before[2] = {coins(host), coins(guest)};
  server.clock().advance(91);
  ASSERT_TRUE(guest.until([&] { return guest.room().value("status", "") == "finished" && guest.named("FinishedTitle"); }, 30));
  ASSERT_TRUE(host.until([&] { return host.room().value("status", "") == "finished" && host.named("FinishedTitle"); }, 30));
  const Json done = guest.room();
  ASSERT_EQ(done["history"].size(), 5u);
  EXPECT_TRUE(done["history"][4]["b"].value("auto", false));
  const std::string winner = done.value("winner", "");
  EXPECT_EQ(host.text("FinishedTitle"), winner == "tie" ? "本局平局" : winner == "a" ? "你赢得了这场梦境" : "这场梦境，对方胜出");
  EXPECT_EQ(host.text("FinishedEnding"), "记忆已留下，这场梦境告一段落。");
  // The last round's reveal shows over the finished screen, the guest's marks with the time-out.
  ASSERT_TRUE(guest.until([&] { return guest.named("DreamReveal") != nullptr; }));
  EXPECT_NE(guest.text("RevealMarks_b").find("超时代选"), std::string::npos) << guest.text("RevealMarks_b");

  // The report reads every round; the portrait report's round buttons all lead somewhere.
  ASSERT_TRUE(guest.press("RevealSkip"));
  ASSERT_TRUE(guest.press("FinishedReport"));
  ASSERT_TRUE(guest.until([&] { return guest.named("ReportRounds") != nullptr; }));
  EXPECT_EQ(guest.text("ReportClock"), "对局已结束。");
  for (int r = 1; r <= 5; ++r) EXPECT_TRUE(Driver::is_enabled(*guest.named("ReportRound_" + std::to_string(r))));
  EXPECT_NE(guest.text("ReportMarks_b").find("超时代选"), std::string::npos);

  // The reward: seeing the finished room makes the wallet due for a sync; the server paid once.
  for (duel_player* p : {&host, &guest}) {
    EXPECT_EQ(p->shell().cloud->game_revision, -1) << "the first sight of a finished room asks for a wallet sync";
    sync_wallet(*p);
  }
  EXPECT_EQ(coins(host) - coins_before[0], winner == "a" ? 50 : 0);
  EXPECT_EQ(coins(guest) - coins_before[1], winner == "b" ? 50 : 0);
  // Back to the room from the recent games: no second reward sync, nothing paid again.
  if (host.named("RevealSkip")) ASSERT_TRUE(host.press("RevealSkip"));
  ASSERT_TRUE(host.press("FinishedLobby"));
  ASSERT_TRUE(host.until([&] { return host.room().empty() && host.named("DreamTab_最近对局"); }));
  ASSERT_TRUE(host.press("DreamTab_最近对局"));
  ASSERT_TRUE(host.press("DreamViewRoom"));
  ASSERT_TRUE(host.until([&] { return host.named("FinishedTitle") != nullptr; }));
  EXPECT_NE(host.shell().cloud->game_revision, -1);
  sync_wallet(host);
  EXPECT_EQ(coins(host) - coins_before[0], winner == "a" ? 50 : 0);
}

TEST_F(DuelPageTest, ResigningFromTheRoomMenuEndsTheDuelForBoth) {
  duel_player host(server, TALL, testing::deck_one());
  duel_player guest(server, WIDE, testing::deck_two());
  ASSERT_TRUE(host.open_duel());
  ASSERT_TRUE(host.press("DreamCreate"));
  ASSERT_TRUE(host.until([&] { return host.room().value("status", "") == "waiting"; }));
  ASSERT_TRUE(guest.open_duel());
  Json join = {{"code", host.room().value("code", "")}};
  ASSERT_TRUE(guest.rig->run(_dream_run(guest.shell(), "join", join)));
  ASSERT_TRUE(guest.rig->run(_dream_run(guest.shell(), "ready", {{"cards", testing::deck_two()}})));
  ASSERT_TRUE(host.press("DreamQuickSelect"));
  ASSERT_TRUE(host.press("DreamReady"));
  ASSERT_TRUE(host.until([&] { return host.room().value("status", "") == "playing" && host.named("DreamLock"); }));
  // The turn clock counts from the server's deadline.
  ASSERT_TRUE(host.until([&] { return host.text("DreamClock").rfind("剩余 ", 0) == 0; })) << host.text("DreamClock");
  EXPECT_EQ(host.text("DreamClock"), "剩余 90 秒");
  host.rig->jump(2.5);
  EXPECT_EQ(host.text("DreamClock"), "剩余 88 秒");

  ASSERT_TRUE(host.press("DreamMore"));
  ASSERT_TRUE(host.press("DreamMenuResign"));
  ASSERT_TRUE(host.until([&] { return host.named("DreamConfirmResign") != nullptr; }));
  ASSERT_TRUE(host.press("DreamConfirmResign"));
  ASSERT_TRUE(host.until([&] { return host.named("FinishedTitle") != nullptr; }));
  EXPECT_EQ(host.text("FinishedTitle"), "这场梦境，对方胜出");
  EXPECT_EQ(host.text("FinishedEnding"), "对局以认输结束");
  guest.shell().dream_next = 0;
  ASSERT_TRUE(guest.until([&] { return guest.named("FinishedTitle") != nullptr; }));
  EXPECT_EQ(guest.text("FinishedTitle"), "你赢得了这场梦境");
  EXPECT_EQ(guest.text("FinishedScore"), "我方 0 : 0 对方");
  const std::int64_t before = coins(guest);
  sync_wallet(guest);
  EXPECT_EQ(coins(guest), before + 50);
}

// The home button of a playing room asks, then resigns on the way home; the room is finished on
// the server, the other seat wins, and the duel page opens again once that is confirmed.
TEST_F(DuelPageTest, GoingHomeFromAPlayingRoomResignsItOnTheServer) {
  duel_player host(server, WIDE, testing::deck_one());
  duel_player guest(server, TALL, testing::deck_two());
  ASSERT_TRUE(host.open_duel());
  ASSERT_TRUE(host.rig->run(_dream_run(host.shell(), "create", {{"mode", "collection"}})));
  const std::string room_id = host.room().value("id", "");
  ASSERT_TRUE(guest.open_duel());
  ASSERT_TRUE(guest.rig->run(_dream_run(guest.shell(), "join", {{"code", host.room().value("code", "")}})));
  ASSERT_TRUE(guest.rig->run(_dream_run(guest.shell(), "ready", {{"cards", testing::deck_two()}})));
  ASSERT_TRUE(host.rig->run(_dream_run(host.shell(), "ready", {{"cards", testing::deck_one()}})));
  ASSERT_TRUE(host.until([&] { return host.room().value("status", "") == "playing" && host.named("DreamLock"); }));

  ASSERT_TRUE(host.press("DreamHome"));
  ASSERT_TRUE(host.until([&] { return host.shell().dialog->visible(); }));
  EXPECT_EQ(host.shell().dialog->dialog_text, "确认认输并返回主页吗？认输后将结束本场对战，收藏与背包卡牌不会消耗。");
  host.shell().dialog->ok_button()->press();
  ASSERT_TRUE(host.until([&] { return host.shell().page == vaq::shell::titles::HOME; }));
  ASSERT_TRUE(host.until([&] { return host.shell().pending_home_resign.empty() && host.idle(); }));

  guest.shell().dream_next = 0;
  ASSERT_TRUE(guest.until([&] { return guest.named("FinishedTitle") != nullptr; }));
  EXPECT_EQ(guest.room().value("id", ""), room_id);
  EXPECT_EQ(guest.text("FinishedTitle"), "你赢得了这场梦境");
  EXPECT_EQ(guest.text("FinishedEnding"), "对局以认输结束");
  // Back on the duel page, the host has no unfinished room.
  ASSERT_TRUE(host.open_duel());
  EXPECT_TRUE(host.shell().cloud->dream_data.value("active_id", Json()).is_null());
  EXPECT_NE(host.named("DreamCreate"), nullptr);
}

// The waiting room on the page: a search that matches nothing says so, ready and unready rebuild
// the room for the other seat too, and leaving it frees the player for a new room.
TEST_F(DuelPageTest, TheWaitingRoomReadiesUnreadiesAndLeaves) {
  duel_player host(server, TALL, testing::deck_one());
  duel_player guest(server, WIDE, testing::deck_two());
  ASSERT_TRUE(host.open_duel());
  ASSERT_TRUE(host.rig->run(_dream_run(host.shell(), "create", {{"mode", "collection"}})));
  ASSERT_TRUE(guest.open_duel());
  ASSERT_TRUE(guest.rig->run(_dream_run(guest.shell(), "join", {{"code", host.room().value("code", "")}})));
  host.shell().dream_next = 0;
  ASSERT_TRUE(host.until([&] { return host.room().value("has_guest", false) && host.named("DreamCardSearch"); }));

  auto* search = dynamic_cast<LineEdit*>(host.named("DreamCardSearch"));
  ASSERT_TRUE(search);
  host.driver().type(*search, "不存在的记忆");
  ASSERT_TRUE(host.until([&] { return host.text("DreamGridEmpty") == "暂无符合筛选的已收录卡牌。"; }));
  search->set_text("");
  search->text_changed.emit("");
  ASSERT_TRUE(host.until([&] { return host.named("DreamGridEmpty") == nullptr; }));

  ASSERT_TRUE(host.press("DreamQuickSelect"));
  ASSERT_TRUE(host.press("DreamReady"));
  ASSERT_TRUE(host.until([&] { return host.room().value("a_ready", false) && host.text("DreamReady") == "取消准备"; }));
  guest.shell().dream_next = 0;
  ASSERT_TRUE(guest.until([&] { return guest.room().value("a_ready", false); }));
  ASSERT_TRUE(host.press("DreamReady"));
  ASSERT_TRUE(host.until([&] { return !host.room().value("a_ready", true) && host.text("DreamReady") == "准备"; }));
  EXPECT_EQ(host.room().value("status", ""), "waiting");

  ASSERT_TRUE(host.press("DreamMore"));
  ASSERT_TRUE(host.press("DreamMenuLeave"));
  ASSERT_TRUE(host.until([&] { return host.room().empty() && host.named("DreamCreate") != nullptr; }));
  EXPECT_TRUE(host.shell().cloud->dream_data.value("active_id", Json()).is_null());
  // The host's leave closes the room: the guest's page shows it closed and the guest is free too.
  guest.shell().dream_next = 0;
  ASSERT_TRUE(guest.until([&] { return guest.room().value("status", "") == "closed" && guest.named("FinishedTitle"); }));
  EXPECT_EQ(guest.text("FinishedTitle"), "房间已关闭");
  EXPECT_TRUE(guest.shell().cloud->dream_data.value("active_id", Json()).is_null());
}

TEST_F(DuelPageTest, ALockAfterThePollBroughtTheNextRoundIsRefusedWithoutARequest) {
  duel_player host(server, WIDE, testing::deck_one());
  duel_player guest(server, WIDE, testing::deck_two());
  ASSERT_TRUE(host.open_duel());
  ASSERT_TRUE(host.rig->run(_dream_run(host.shell(), "create", {{"mode", "collection"}})));
  ASSERT_TRUE(guest.open_duel());
  ASSERT_TRUE(guest.rig->run(_dream_run(guest.shell(), "join", {{"code", host.room().value("code", "")}})));
  ASSERT_TRUE(guest.rig->run(_dream_run(guest.shell(), "ready", {{"cards", testing::deck_two()}})));
  ASSERT_TRUE(host.rig->run(_dream_run(host.shell(), "ready", {{"cards", testing::deck_one()}})));
  ASSERT_TRUE(host.until([&] { return host.room().value("round", 0) == 1 && host.named("DreamLock"); }));
  // A poll whose reply differs only in its server time leaves the page alone.
  const std::string before = _dream_fingerprint(host.shell());
  Control* board = host.named("DreamLock");
  host.server.clock().advance(1);
  ASSERT_TRUE(host.settle());
  ASSERT_TRUE(host.rig->run(_dream_run(host.shell(), "view", Json::object(), true)));
  EXPECT_EQ(_dream_fingerprint(host.shell()), before);
  EXPECT_EQ(host.named("DreamLock"), board);

  const Json hand = host.room()["my_hand"];
  for (int i = 0; i < 3; ++i) _dream_toggle(host.shell(), hand[static_cast<std::size_t>(i)], false);
  _dream_toggle(host.shell(), hand[3], false);
  EXPECT_EQ(host.shell().status(), "请先取消一张已选卡牌，再选择新卡牌。");
  EXPECT_EQ(host.shell().dream_pick.size(), 3u);
  // A pick for round 2 while the cached room is at round 1.
  Json stale = {{"round", 2}, {"cards", host.shell().dream_pick}};
  ASSERT_TRUE(host.rig->run(_dream_run(host.shell(), "pick", stale)));
  EXPECT_EQ(host.shell().status(), "已进入新回合，请重新选择手牌。");
  EXPECT_TRUE(host.room()["my_pick"].is_null());
  EXPECT_FALSE(host.shell().cloud_busy);
}

}  // namespace
}  // namespace vaq::features
