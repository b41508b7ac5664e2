// Two players on two shell rigs against the real backend: friends made by code through the
// pages, a private note, the chat both ways with the realtime notice pulling the poll forward,
// the unread notice and the home link, Enter and input methods in the landscape compose box, a
// send whose reply was lost resent once with its request id, and a card gift claimed in the chat.
#include <gtest/gtest.h>

#include "features/social/chat_runner.h"
#include "features/social/tests/forwarding_proxy.h"
#include "features/social/tests/social_rig.h"

namespace vaq::features::testing {
namespace {

class FriendsAndChat : public social_test {
 protected:
  void SetUp() override {
    a = join(WIDE);
    b = join(TALL);
    ASSERT_TRUE(a && b);
  }
  // The message bubbles of the open chat, by their text.
  static Control* bubble(player& p, const std::string& text) {
    Control* log = p.named("ChatLog");
    return log ? p.driver().by_text_under(*log, text) : nullptr;
  }
  std::unique_ptr<player> a, b;
};

TEST_F(FriendsAndChat, FriendsByCodeWithANoteThatNamesThemInTheChat) {
  ASSERT_TRUE(a->go(titles::FRIENDS));
  EXPECT_EQ(a->shell().status(), "好友与赠卡记录已刷新，背包已同步。");
  ASSERT_TRUE(a->press("CopyFriendCode"));
  EXPECT_EQ(a->shell()._clipboard().text(), a->code());
  EXPECT_EQ(a->shell().status(), "好友编号已复制。");
  EXPECT_EQ(a->text("FriendListEmpty"), "没有符合条件的好友");

  befriend(*a, *b);
  const std::string row = "FriendRow " + b->code();
  ASSERT_NE(a->named(row), nullptr);
  EXPECT_EQ(a->driver().by_text_under(*a->named(row), "还没有聊过天") != nullptr, true);

  ASSERT_TRUE(a->press(row));
  ASSERT_TRUE(a->settle());
  EXPECT_EQ(a->shell().page, titles::FRIEND_CHAT);
  EXPECT_EQ(a->text("ChatHeading"), "旅人");
  EXPECT_EQ(a->text("ChatEcho"), "回响名 · 未佩戴");
  EXPECT_NE(a->named("ChatEmpty"), nullptr);
  ASSERT_TRUE(a->press("ChatPeerMore"));
  ASSERT_TRUE(a->type("FriendNote", "车站的朋友"));
  ASSERT_TRUE(a->press("SaveFriendNote"));
  ASSERT_TRUE(a->settle());
  EXPECT_EQ(a->shell().status(), "好友备注已保存。");
  EXPECT_EQ(a->text("ChatHeading"), "车站的朋友");
  // The landscape list beside the chat names the friend by the note, the tooltip by the name.
  Control* name = a->driver().by_text_under(*a->named(row), "车站的朋友");
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(name->tooltip_text(), "旅人");
  // A search finds the name, the note and the echo name joined.
  ASSERT_TRUE(a->type("FriendSearch", "人车站"));
  EXPECT_NE(a->named(row), nullptr);
  ASSERT_TRUE(a->type("FriendSearch", "nobody"));
  EXPECT_EQ(a->named(row), nullptr);
  EXPECT_EQ(a->text("FriendListEmpty"), "没有符合条件的好友");
  ASSERT_TRUE(a->type("FriendSearch", ""));
  EXPECT_NE(a->named(row), nullptr);

  // A note of blanks clears it.
  ASSERT_TRUE(a->press("ChatPeerMore"));
  ASSERT_TRUE(a->type("FriendNote", "   "));
  ASSERT_TRUE(a->press("SaveFriendNote"));
  ASSERT_TRUE(a->settle());
  EXPECT_EQ(a->shell().status(), "好友备注已清除。");
  EXPECT_EQ(a->text("ChatHeading"), "旅人");
}

TEST_F(FriendsAndChat, MessagesBothWaysPulledForwardByTheRealtimeNotice) {
  befriend(*a, *b);
  ASSERT_TRUE(b->go(titles::HOME));
  // b's chat channel is joined and its timed poll is 20 seconds away.
  ASSERT_TRUE(b->until([&] { return b->shell().chat_live->status == "实时已连接" && b->idle(); }));
  ASSERT_TRUE(b->settle());
  const double b_due = b->shell().chat_next;
  ASSERT_GT(b_due, b->shell().now() + 15);

  ASSERT_TRUE(a->go(titles::FRIENDS));
  ASSERT_TRUE(a->press("FriendRow " + b->code()));
  ASSERT_TRUE(a->settle());
  ASSERT_TRUE(a->type("ChatCompose", "你好\n今天去车站吗？"));
  EXPECT_EQ(a->text("ChatCounter"), "10 / 500");
  ASSERT_TRUE(a->press("ChatSend"));
  ASSERT_TRUE(a->settle());
  EXPECT_EQ(a->shell().status(), "消息已送达云端，好友离线也能查看。");
  EXPECT_NE(bubble(*a, "你好\n今天去车站吗？"), nullptr);
  EXPECT_EQ(dynamic_cast<TextEdit*>(a->named("ChatCompose"))->text(), "");

  // The notice reaches b's socket and its inbox poll comes at once, long before it was due.
  ASSERT_TRUE(b->until([&] { return chat_unread(b->shell()) == 1; }));
  EXPECT_LT(b->shell().now(), b_due);
  ASSERT_TRUE(b->until([&] { return b->named("HomeMessages") && Driver::is_shown(*b->named("HomeMessages")); }));
  ASSERT_TRUE(b->press("HomeMessages"));
  ASSERT_TRUE(b->settle());
  EXPECT_EQ(b->shell().page, titles::FRIENDS);
  Control* row = b->named("FriendRow " + a->code());
  ASSERT_NE(row, nullptr);
  Control* badge = b->driver().by_text_under(*row, "1");
  ASSERT_NE(badge, nullptr);
  EXPECT_EQ(badge->name(), "ChatUnreadBadge");
  EXPECT_NE(b->driver().by_text_under(*row, "你好 今天去车站吗？"), nullptr) << "the preview is one line";

  // Opening the chat reads it: the notice goes and the home link with it.
  ASSERT_TRUE(b->press("FriendRow " + a->code()));
  // The log builds its rows at its next layout, after the reply.
  ASSERT_TRUE(b->until([&] {
    return b->idle() && chat_unread(b->shell()) == 0 && bubble(*b, "你好\n今天去车站吗？") != nullptr;
  }));
  EXPECT_FALSE(b->shell().chat_notice->visible());
  ASSERT_TRUE(b->settle());
  const double a_due = a->shell().chat_next;
  ASSERT_TRUE(b->type("ChatCompose", "去！🙂"));
  ASSERT_TRUE(b->press("ChatSend"));
  ASSERT_TRUE(b->settle());
  EXPECT_NE(bubble(*b, "去！🙂"), nullptr);

  // a's open chat shows it before its own five-second poll was due.
  ASSERT_TRUE(a->until([&] { return bubble(*a, "去！🙂") != nullptr; }));
  EXPECT_LT(a->shell().now(), a_due);
  // Seen in a focused window: read at once, so nothing is left unread for a.
  ASSERT_TRUE(a->until([&] { return a->idle() && chat_unread(a->shell()) == 0; }));
}

TEST_F(FriendsAndChat, EnterSendsInALandscapeWindowButNotTheOneThatEndsAComposition) {
  befriend(*a, *b);
  ASSERT_TRUE(a->go(titles::FRIENDS));
  ASSERT_TRUE(a->press("FriendRow " + b->code()));
  ASSERT_TRUE(a->settle());
  ASSERT_TRUE(a->type("ChatCompose", "回车"));
  Driver& d = a->driver();
  d.compose("ni");
  d.key(Key::Enter);
  a->rig->step();
  d.type_text("你");  // the input method commits; its Enter came just before
  d.key(Key::Enter);
  a->rig->step();
  EXPECT_FALSE(a->shell().chat_busy);
  EXPECT_TRUE(a->shell().chat_pending.empty()) << "nothing was sent";
  a->rig->jump(0.2);  // past 100 ms without a composition
  d.key(Key::Enter, {.shift = true});
  a->rig->step();
  EXPECT_TRUE(a->shell().chat_pending.empty()) << "Shift+Enter breaks the line";
  d.key(Key::Enter);
  ASSERT_TRUE(a->settle());
  EXPECT_EQ(a->shell().status(), "消息已送达云端，好友离线也能查看。");
  const Json messages = a->shell().chat_data["messages"];
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0]["body"].get<std::string>().rfind("回车", 0), 0u);

  // Portrait: Enter is a line break.
  ASSERT_TRUE(b->go(titles::FRIENDS));
  ASSERT_TRUE(b->press("FriendRow " + a->code()));
  ASSERT_TRUE(b->settle());
  ASSERT_TRUE(b->type("ChatCompose", "一"));
  b->driver().key(Key::Enter);
  b->rig->step();
  EXPECT_EQ(dynamic_cast<TextEdit*>(b->named("ChatCompose"))->text(), "一\n");
  EXPECT_TRUE(b->shell().chat_pending.empty());
}

TEST_F(FriendsAndChat, ASendWhoseReplyWasLostIsResentWithItsRequestIdAndStoredOnce) {
  befriend(*a, *b);
  forwarding_proxy proxy(social_backend()->url());
  // b's requests go through a network that loses replies from now on.
  b->shell().cloud->project_url = proxy.url();
  ASSERT_TRUE(b->go(titles::FRIENDS));
  ASSERT_TRUE(b->press("FriendRow " + a->code()));
  ASSERT_TRUE(b->settle());
  proxy.lose_next([](const auto& r) { return r.target.find("vaq_chat") != std::string::npos && r.body.find("\"send\"") != std::string::npos; });
  ASSERT_TRUE(b->type("ChatCompose", "第一句"));
  ASSERT_TRUE(b->press("ChatSend"));
  ASSERT_TRUE(b->settle());
  EXPECT_EQ(proxy.lost(), 1);
  const std::string status = b->shell().status();
  EXPECT_NE(status.find("（原消息保留，点击发送重试不会重复发出）"), std::string::npos) << status;
  EXPECT_EQ(b->text("ChatSend"), "重试发送");

  // The player edits the box meanwhile; the retry still sends the first text with the first id.
  ASSERT_TRUE(b->type("ChatCompose", ""));
  EXPECT_TRUE(b->enabled("ChatSend")) << "a pending send may be retried with an empty box";
  ASSERT_TRUE(b->type("ChatCompose", "改过的草稿"));
  ASSERT_TRUE(b->press("ChatSend"));
  ASSERT_TRUE(b->settle());
  EXPECT_EQ(b->shell().status(), "消息已送达云端，好友离线也能查看。");
  EXPECT_TRUE(b->shell().chat_pending.empty());
  EXPECT_EQ(dynamic_cast<TextEdit*>(b->named("ChatCompose"))->text(), "改过的草稿");
  EXPECT_EQ(b->text("ChatSend"), "发送");
  // Stored once: both players see one message.
  for (player* p : {b.get(), a.get()}) {
    if (p == a.get()) {
      ASSERT_TRUE(a->go(titles::FRIENDS));
      ASSERT_TRUE(a->press("FriendRow " + b->code()));
      ASSERT_TRUE(a->settle());
    }
    const Json messages = p->shell().chat_data["messages"];
    ASSERT_EQ(messages.size(), 1u) << messages.dump();
    EXPECT_EQ(messages[0]["body"], "第一句");
  }
}

TEST_F(FriendsAndChat, ThreeCardsGivenFromTheBagAreClaimedInTheChat) {
  befriend(*a, *b);
  ASSERT_TRUE(a->reach_trade_level());
  ASSERT_TRUE(b->reach_trade_level());
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(a->run(a->shell()._buy("c1")));
  ASSERT_EQ(a->held("c1"), 3);
  const std::int64_t b_before = b->held("c1");

  // From the chat's "赠送卡牌" to the bag, the card, the friend and the count.
  ASSERT_TRUE(a->go(titles::FRIENDS));
  ASSERT_TRUE(a->press("FriendRow " + b->code()));
  ASSERT_TRUE(a->settle());
  ASSERT_TRUE(a->press("ChatGift"));
  ASSERT_TRUE(a->settle());
  EXPECT_EQ(a->shell().page, titles::BAG);
  EXPECT_EQ(a->shell().status(), "选择要赠送的卡牌，再确认好友和数量。");
  a->shell().bag_options["selected"] = Json::array({"c1"});
  a->shell()._render();
  ASSERT_TRUE(a->settle());
  ASSERT_TRUE(a->press("BagGift"));
  ASSERT_TRUE(a->until([&] { return a->idle() && a->named("GiftCount"); }));
  EXPECT_EQ(a->shell().status(), "已同步好友和背包。");
  ASSERT_TRUE(a->type("GiftCount", "3"));
  ASSERT_TRUE(a->press("GiftFriend " + b->code()));
  ASSERT_TRUE(a->until([&] { return a->driver().by_text("确认赠卡") != nullptr; }));
  EXPECT_NE(a->driver().by_text("赠送「" + a->shell().game->cards.find("c1")->value("name", std::string()) +
                                "」× 3 给 旅人（" + b->code() + "）？\n发送后不能自行撤回。"),
            nullptr);
  Control* ok = a->driver().by_text("确认赠送");
  ASSERT_NE(ok, nullptr);
  ASSERT_TRUE(a->driver().press(*ok));
  ASSERT_TRUE(a->settle());
  EXPECT_EQ(a->shell().status(), "已向「旅人」发送 3 张卡，等待好友在聊天中领取。");
  EXPECT_EQ(a->held("c1"), 0);

  // b claims from the bubble.
  ASSERT_TRUE(b->go(titles::FRIENDS));
  ASSERT_TRUE(b->press("FriendRow " + a->code()));
  ASSERT_TRUE(b->settle());
  const Json message = b->shell().chat_data["messages"][0];
  const std::string id = message["delivery"]["id"];
  EXPECT_EQ(b->text("ClaimDelivery_" + id), "领取卡牌");
  ASSERT_TRUE(b->press("ClaimDelivery_" + id));
  ASSERT_TRUE(b->until([&] { return b->idle() && b->text("ClaimDelivery_" + id) == "已领取"; }));
  EXPECT_EQ(b->shell().status(), "已领取，背包与配方册已同步。");
  EXPECT_EQ(b->held("c1"), b_before + 3);
  EXPECT_FALSE(b->enabled("ClaimDelivery_" + id));
  // A repeated claim (another device's) is refused and pays nothing.
  ASSERT_TRUE(b->run(_claim_delivery(b->shell(), id)));
  EXPECT_EQ(b->shell().status(), "这份赠送已经领取过了，不会重复领取。");
  EXPECT_EQ(b->held("c1"), b_before + 3);
  EXPECT_EQ(a->held("c1") + b->held("c1"), 3 + b_before) << "the three cards moved once";

  // The giver's bubble reads "已领取" on its next view; the gift history says so too.
  ASSERT_TRUE(a->go(titles::FRIENDS));
  ASSERT_TRUE(a->press("FriendRow " + b->code()));
  ASSERT_TRUE(a->until([&] { return a->idle() && a->text("ClaimDelivery_" + id) == "已领取"; }));
  ASSERT_TRUE(a->go(titles::FRIENDS));
  ASSERT_TRUE(a->press("GiftHistory"));
  EXPECT_NE(a->driver().by_text("赠给 旅人 · " + a->shell().game->cards.find("c1")->value("name", std::string()) + " ×3"),
            nullptr);
  EXPECT_NE(a->driver().by_text("已领取"), nullptr);
}

}  // namespace
}  // namespace vaq::features::testing
