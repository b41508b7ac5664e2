// The layout check of the friends page, the chat with a friend and the mailbox at every window
// shape of the table, with real content from the backend: a friend with a note and a pending
// request, a chat of several lines and a card gift waiting to be claimed, a letter with rewards
// open; and the friends page's sheets over it.
#include <gtest/gtest.h>

#include <functional>

#include "features/social/chat_runner.h"
#include "features/social/friends_runner.h"
#include "features/social/friends_view.h"
#include "features/social/gift_dialog.h"
#include "features/social/mail_runner.h"
#include "features/social/tests/social_rig.h"
#include "shell/tests/support/layout_check.h"

namespace vaq::features::testing {
namespace {

using vaq::shell::testing::holds_at_every_shape;
using vaq::shell::testing::shape_options;
using vaq::shell::testing::window_shape;

class SocialLayout : public social_test {};

TEST_F(SocialLayout, FriendsChatAndMailboxHoldAtEveryShape) {
  auto a = join(WIDE), b = join(TALL), c = join(TALL);
  ASSERT_TRUE(a && b && c);
  befriend(*a, *b);
  ASSERT_TRUE(a->reach_trade_level());
  ASSERT_TRUE(b->reach_trade_level());
  // A pending request from c, so the requests tab has a row with its two buttons.
  ASSERT_TRUE(c->go(titles::FRIENDS));
  ASSERT_TRUE(c->press("AddFriend"));
  ASSERT_TRUE(c->type("FriendCodeField", a->code()));
  ASSERT_TRUE(c->press("LookupFriend"));
  ASSERT_TRUE(c->press("SendFriendRequest"));
  ASSERT_TRUE(c->settle());

  // b writes and gives a card; a's chat then holds lines, an emoji and a delivery bubble.
  ASSERT_TRUE(b->run(b->shell()._buy("c1")));
  ASSERT_TRUE(b->go(titles::FRIENDS));
  ASSERT_TRUE(b->press("FriendRow " + a->code()));
  ASSERT_TRUE(b->settle());
  ASSERT_TRUE(b->type("ChatCompose", "早呀！今天的车站很安静，\n我抽到了一张晨光。Good morning 🌅"));
  ASSERT_TRUE(b->press("ChatSend"));
  ASSERT_TRUE(b->settle());
  Json peer = {{"code", a->code()}, {"name", "旅人"}};
  ASSERT_TRUE(b->run(_send_gift(b->shell(), "c1", peer, 1)));

  run_command({"mail", "--to", a->email, "--title", "新年车票", "--body", "新年快乐！车站为你准备了两张车票。",
               "--rewards", R"({"coins":100,"tickets":2,"cards":{"c1":2}})"});

  ASSERT_TRUE(a->run(_friend_note(a->shell(), b->code(), "车站认识的朋友")));
  shell_rig& rig = *a->rig;
  EXPECT_TRUE(holds_at_every_shape(rig, titles::FRIENDS));
  ASSERT_TRUE(a->go(titles::FRIENDS));
  ASSERT_TRUE(a->press("FriendTabRequests"));
  ASSERT_TRUE(a->settle());
  EXPECT_TRUE(holds_at_every_shape(rig, titles::FRIENDS));
  ASSERT_TRUE(a->press("FriendTabFriends"));

  _chat_open(a->shell(), b->code());
  ASSERT_TRUE(a->until([&] { return a->idle() && !a->shell().chat_data.value("messages", Json::array()).empty(); }));
  ASSERT_TRUE(a->type("ChatCompose", "收到啦"));
  shape_options chat;
  chat.before_check = [&](shell_rig&, const window_shape&) -> const Node* {
    // The log has built its rows, the gift's claim button among them.
    EXPECT_TRUE(a->until([&] { return a->idle() && a->driver().by_text("领取卡牌") != nullptr; }));
    return nullptr;
  };
  EXPECT_TRUE(holds_at_every_shape(rig, titles::FRIEND_CHAT, chat));

  _mail_open(a->shell());
  ASSERT_TRUE(a->settle());
  ASSERT_FALSE(a->shell().mail_data.value("rows", Json::array()).empty());
  _mail_select(a->shell(), a->shell().mail_data["rows"][0].value("id", ""));
  ASSERT_TRUE(a->settle());
  ASSERT_EQ(a->text("MailTitle"), "新年车票");
  EXPECT_TRUE(holds_at_every_shape(rig, titles::MAIL));
}

// The friends page's sheets, each as it stands over the page at every shape: the add-friend
// form with a looked-up player, the friend modal with the note field, the gift history with a
// gift waiting to be claimed.
TEST_F(SocialLayout, TheFriendsSheetsHoldAtEveryShape) {
  auto a = join(WIDE), b = join(TALL), c = join(TALL);
  ASSERT_TRUE(a && b && c);
  befriend(*a, *b);
  ASSERT_TRUE(b->reach_trade_level());
  ASSERT_TRUE(a->reach_trade_level());
  ASSERT_TRUE(b->run(b->shell()._buy("c1")));
  Json peer = {{"code", a->code()}, {"name", "旅人"}};
  ASSERT_TRUE(b->run(_send_gift(b->shell(), "c1", peer, 1)));
  ASSERT_TRUE(a->run(_friend_note(a->shell(), b->code(), "车站认识的朋友，一起看过日出的那一位")));
  ASSERT_TRUE(c->go(titles::FRIENDS));
  const std::string stranger = c->code();

  auto view = [&]() { return dynamic_cast<friends_view*>(a->named("friends_view")); };
  struct sheet {
    const char* name;
    std::function<void()> open;
    const char* shown;  // a control the sheet holds once its content is there
  };
  const sheet sheets[] = {
      {"添加好友",
       [&] {
         ASSERT_TRUE(a->press("AddFriend"));
         ASSERT_TRUE(a->type("FriendCodeField", stranger));
         ASSERT_TRUE(a->press("LookupFriend"));
       },
       "SendFriendRequest"},
      {"好友操作", [&] { view()->peer_more(b->code()); }, "FriendNote"},
      {"赠卡记录", [&] { ASSERT_TRUE(a->press("GiftHistory")); }, "GiftLine"},
  };
  for (const sheet& s : sheets) {
    SCOPED_TRACE(s.name);
    shape_options options;
    options.before_check = [&](shell_rig&, const window_shape&) -> const Node* {
      EXPECT_TRUE(a->until([&] { return a->idle() && view() != nullptr; }));
      if (!view()) return nullptr;
      view()->close_modal();
      s.open();
      EXPECT_TRUE(a->until([&] { return a->idle() && a->named(s.shown) != nullptr; })) << s.name;
      EXPECT_TRUE(a->settle());  // the sheet's column has placed what it holds
      const Control* sheet = view() ? view()->overlay.get() : nullptr;
      EXPECT_NE(sheet, nullptr) << s.name;
      return sheet;
    };
    EXPECT_TRUE(holds_at_every_shape(*a->rig, titles::FRIENDS, options));
    if (view()) view()->close_modal();
  }
}

}  // namespace
}  // namespace vaq::features::testing
