// The duel lobby in both window families against a server of its own (so the public list holds
// only this test's rooms): a public room row as another player sees it, a poll that changes only
// its player count redrawing the rows and leaving the join field alone, the code field's limits,
// the pager at its ends, and the lobby of a player with an unfinished room.
#include <gtest/gtest.h>

#include "engine/gui/line_edit.h"
#include "features/duel/dream_runner.h"
#include "features/duel/tests/support/duel_world.h"

namespace vaq::features {
namespace {

using namespace vaq::engine;
using testing::duel_player;

class DuelLobby : public ::testing::TestWithParam<Vec2> {
 protected:
  bool portrait() const { return GetParam().x < GetParam().y; }
  static Control* row_text(duel_player& p, const std::string& text) {
    Control* row = p.named("DreamRoomRow_0");
    return row ? p.driver().by_text_under(*row, text) : nullptr;
  }
  static Control* row_button(duel_player& p) {
    Control* row = p.named("DreamRoomRow_0");
    Node* b = row ? row->find_child("DreamJoinRoom", true) : nullptr;
    return dynamic_cast<Control*>(b);
  }
};

TEST_P(DuelLobby, PublicRoomsJoinFieldPagerAndTheUnfinishedRoom) {
  auto server = testing::fresh_duel_server(false);
  duel_player host(*server, GetParam(), testing::deck_one());
  duel_player watcher(*server, GetParam(), testing::deck_two());
  ASSERT_TRUE(host.open_duel());
  ASSERT_TRUE(host.rig->run(_dream_run(host.shell(), "create", {{"mode", "collection"}})));
  const std::string code = host.room().value("code", "");

  ASSERT_TRUE(watcher.open_duel());
  ASSERT_TRUE(watcher.until([&] { return row_text(watcher, "1 / 2 人 · 等待玩家") != nullptr; }));
  EXPECT_NE(row_text(watcher, code), nullptr);
  ASSERT_NE(row_button(watcher), nullptr);
  EXPECT_EQ(Driver::text_of(*row_button(watcher)), "加入房间");
  EXPECT_TRUE(Driver::is_enabled(*row_button(watcher)));
  // One page only: both ends of the pager are shut.
  EXPECT_FALSE(Driver::is_enabled(*watcher.named("DreamPrevious")));
  EXPECT_FALSE(Driver::is_enabled(*watcher.named("DreamNext")));
  EXPECT_EQ(watcher.text("DreamPage"), portrait() ? "第 1 页" : "1");

  // The code field: eleven characters never make a joinable code (portrait keeps "加入" off,
  // landscape takes no eleventh character).
  auto* field = dynamic_cast<LineEdit*>(watcher.named("DreamRoomCode"));
  ASSERT_TRUE(field);
  watcher.driver().type(*field, "ABCDEFGHJKL");
  if (portrait()) {
    EXPECT_EQ(watcher.shell().dream_code, "ABCDEFGHJKL");
    EXPECT_FALSE(Driver::is_enabled(*watcher.named("DreamJoin")));
  } else {
    EXPECT_EQ(watcher.shell().dream_code, "ABCDEFGHJK");
    EXPECT_TRUE(Driver::is_enabled(*watcher.named("DreamJoin")));
  }
  field->set_text("");
  field->text_changed.emit("");
  watcher.driver().type(*field, "abc");
  EXPECT_FALSE(Driver::is_enabled(*watcher.named("DreamJoin")));

  // A third player takes the second seat: only the count changes, and the lobby channel brings
  // the watcher's poll forward. The rows are drawn anew; the field keeps its node and its text.
  duel_player guest(*server, GetParam(), testing::deck_two());
  ASSERT_TRUE(guest.open_duel());
  ASSERT_TRUE(watcher.until([&] { return watcher.shell().dream_live->status == "实时已连接"; }));
  Control* old_row = watcher.named("DreamRoomRow_0");
  watcher.shell().dream_next = watcher.shell().now() + 600;
  ASSERT_TRUE(guest.rig->run(_dream_run(guest.shell(), "join", {{"code", code}})));
  ASSERT_TRUE(watcher.until([&] { return row_text(watcher, "2 / 2 人 · 等待准备") != nullptr; }));
  EXPECT_NE(watcher.named("DreamRoomRow_0"), old_row);
  EXPECT_EQ(watcher.named("DreamRoomCode"), field);
  EXPECT_EQ(field->text(), "abc");
  EXPECT_EQ(Driver::text_of(*row_button(watcher)), "已满");
  EXPECT_FALSE(Driver::is_enabled(*row_button(watcher)));

  // The watcher opens a room, goes back to the lobby by the room menu: the unfinished room is
  // offered again, the field is read-only and no join is possible.
  ASSERT_TRUE(watcher.press("DreamCreate"));
  ASSERT_TRUE(watcher.until([&] { return watcher.room().value("status", "") == "waiting" && watcher.named("DreamMore"); }));
  const std::string own_room = watcher.room().value("id", "");
  ASSERT_TRUE(watcher.press("DreamMore"));
  ASSERT_TRUE(watcher.press("DreamMenuLobby"));
  ASSERT_TRUE(watcher.until([&] { return watcher.room().empty() && watcher.named("DreamReturn"); }));
  EXPECT_EQ(watcher.shell().cloud->dream_data.value("active_id", Json()), Json(own_room));
  auto* locked = dynamic_cast<LineEdit*>(watcher.named("DreamRoomCode"));
  ASSERT_TRUE(locked);
  EXPECT_FALSE(locked->editable());
  EXPECT_FALSE(Driver::is_enabled(*watcher.named("DreamJoin")));
  ASSERT_TRUE(watcher.until([&] { return watcher.named("DreamRoomRow_1") != nullptr; }));
  for (const char* name : {"DreamRoomRow_0", "DreamRoomRow_1"}) {
    Node* b = watcher.named(name)->find_child("DreamJoinRoom", true);
    ASSERT_NE(b, nullptr) << name;
    EXPECT_FALSE(Driver::is_enabled(*dynamic_cast<Control*>(b))) << name;
  }
  ASSERT_TRUE(watcher.press("DreamReturn"));
  ASSERT_TRUE(watcher.until([&] { return watcher.room().value("id", "") == own_room && watcher.named("DreamMore"); }));
}

INSTANTIATE_TEST_SUITE_P(BothFamilies, DuelLobby, ::testing::Values(Vec2{1280, 720}, Vec2{720, 1280}),
                         [](const auto& info) { return info.param.x > info.param.y ? "Landscape" : "Portrait"; });

}  // namespace
}  // namespace vaq::features
