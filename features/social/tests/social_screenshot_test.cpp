// Pictures of the friends page with a chat open and of the mailbox with a letter open, in a
// landscape and a portrait window, through the off-screen GL backend, compared with committed
// golden pictures (VAQ_UPDATE_GOLDEN=1 rewrites them). The player is signed in on the real
// backend; the replies the pages show are then stored with fixed dates and names, as the polls
// store theirs, so that the pictures do not change with the day the test runs.
#include <gtest/gtest.h>

#include "features/social/tests/social_rig.h"
#include "ui/kit/tests/support/golden.h"
#include "ui/kit/virtual_list.h"

namespace vaq::features::testing {
namespace {

constexpr const char* GOLDEN = "features/social/tests/golden";
constexpr const char* PEER = "FRIEND01";

// Nothing fades in any more.
bool faded_in(Node& node) {
  if (auto* control = dynamic_cast<Control*>(&node)) {
    if (!control->visible()) return true;
    if (control->modulate().a < 0.999f) return false;
  }
  for (const auto& child : node.children())
    if (!faded_in(*child)) return false;
  return true;
}

// The picture has come to rest: faded in, and the next frame draws the same picture.
bool at_rest(player& p, Node& view) {
  if (!faded_in(view)) return false;
  std::string error;
  const RgbaPixels before = p.driver().screenshot(&error);
  p.rig->step();
  const RgbaPixels after = p.driver().screenshot(&error);
  return before.empty() || (before.width == after.width && before.height == after.height && before.data == after.data);
}

Json fixed_social() {
  Json relations = Json::array();
  const char* names[] = {"小林", "阿月", "北方的信", "远山", "晴"};
  for (int i = 0; i < 5; ++i)
    relations.push_back({{"code", i == 0 ? std::string(PEER) : "FRIEND0" + std::to_string(i + 1)},
                         {"name", names[i]},
                         {"status", i < 4 ? "accepted" : "pending"},
                         {"outgoing", false},
                         {"revision", 2},
                         {"note", i == 1 ? "同车厢的朋友" : ""}});
  return {{"my_code", "OWNCODE1"}, {"relations", relations}, {"gifts", Json::array()}, {"game", Json::object()}};
}

Json fixed_inbox() {
  return Json::array({
      {{"code", PEER}, {"name", "小林"}, {"avatar_url", ""}, {"unread", 0}, {"last_id", 6}, {"last_body", "收到啦，谢谢！"}, {"echo", "晨星"}},
      {{"code", "FRIEND02"}, {"name", "阿月"}, {"avatar_url", ""}, {"unread", 3}, {"last_id", 5}, {"last_body", "明天车站见 🚉"}, {"echo", ""}},
      {{"code", "FRIEND03"}, {"name", "北方的信"}, {"avatar_url", ""}, {"unread", 0}, {"last_id", 2}, {"last_body", ""}, {"echo", "雪原"}},
  });
}

Json fixed_chat() {
  Json messages = Json::array({
      {{"id", 1}, {"mine", false}, {"body", "早呀，今天抽到什么了？"}, {"time", "2026-12-30T23:58:10Z"}},
      {{"id", 2}, {"mine", true}, {"body", "一张晨光，还有两张站台。"}, {"time", "2026-12-30T23:59:40Z"}},
      {{"id", 3}, {"mine", true}, {"body", "送你三张，记得领取。"}, {"time", "2026-12-31T00:01:05Z"},
       {"delivery", {{"id", "41"}, {"claimed", false}, {"kind", "cards"}}}},
      {{"id", 4}, {"mine", false}, {"body", "哇！马上领。\nGood morning 🌅"}, {"time", "2026-12-31T00:02:30Z"}},
      {{"id", 5}, {"mine", false}, {"body", "这本配方册也给你。"}, {"time", "2026-12-31T00:03:00Z"},
       {"delivery", {{"id", "42"}, {"claimed", true}, {"kind", "recipes"}}}},
      {{"id", 6}, {"mine", false}, {"body", "收到啦，谢谢！"}, {"time", "2026-12-31T00:04:12Z"}},
  });
  return {{"code", PEER}, {"peer_name", "小林"}, {"peer_echo", "晨星"}, {"inbox", fixed_inbox()}, {"messages", messages}};
}

Json fixed_mail() {
  Json rows = Json::array({
      {{"id", "3"}, {"title", "新年车票"}, {"body", "新年快乐！车站为你准备了两张车票和一点记忆碎片，愿新的一年旅途顺利。"},
       {"created_at", "2026-12-31T00:00:00Z"}, {"read_at", "2026-12-31T01:00:00Z"}, {"claimed_at", nullptr},
       {"rewards", {{"coins", 100}, {"tickets", 2}, {"cards", {{"c1", 2}, {"c2", 1}}}}}},
      {{"id", "2"}, {"title", "维护通知"}, {"body", "车站将在今晚短暂维护。"}, {"created_at", "2026-12-29T08:00:00Z"},
       {"read_at", nullptr}, {"claimed_at", nullptr}, {"rewards", Json::object()}},
      {{"id", "1"}, {"title", "欢迎来到车站"}, {"body", "旅人，欢迎。"}, {"created_at", "2026-12-20T08:00:00Z"},
       {"read_at", "2026-12-20T09:00:00Z"}, {"claimed_at", "2026-12-20T09:00:05Z"}, {"rewards", {{"coins", 20}}}},
  });
  return {{"rows", rows}, {"unread", 1}, {"pending", 1}, {"has_more", false}};
}

class SocialScreenshots : public social_test, public ::testing::WithParamInterface<Vec2> {
 protected:
  void SetUp() override {
    p = join(GetParam());
    ASSERT_TRUE(p);
    // Once the chat's channel is joined nothing notifies it again, so no poll replaces the
    // replies stored below.
    ASSERT_TRUE(p->until([&] { return p->shell().chat_live->status == "实时已连接" && p->idle(); }));
  }
  std::string family() const { return GetParam().x > GetParam().y ? "landscape" : "portrait"; }
  std::unique_ptr<player> p;
};

TEST_P(SocialScreenshots, TheFriendsPageWithAChatOpen) {
  ASSERT_TRUE(p->go(titles::FRIENDS));
  main& shell = p->shell();
  shell.cloud->social_data = fixed_social();
  shell.chat_inbox = fixed_inbox();
  shell.chat_code = PEER;
  shell.chat_data = fixed_chat();
  shell.chat_drafts[PEER] = "新年快乐";
  shell.chat_next = shell.now() + 3600;
  shell.page = titles::FRIEND_CHAT;
  shell.set_status("消息已送达云端，好友离线也能查看。");
  shell._render();
  // The page's fade-in is over and the log shows the newest message.
  ASSERT_TRUE(p->until([&] {
    auto* log = dynamic_cast<vaq::ui::virtual_list*>(p->named("ChatLog"));
    return log && log->at_end() && at_rest(*p, *p->shell().view("friends_view"));
  }));
  ASSERT_NE(p->named("ClaimDelivery_41"), nullptr);
  vaq::ui::testing::expect_matches_golden(p->driver(), GOLDEN, "friends_chat_" + family());
}

TEST_P(SocialScreenshots, TheMailboxWithALetterOpen) {
  ASSERT_TRUE(p->go(titles::HOME));
  main& shell = p->shell();
  shell.mail_next = shell.now() + 3600;
  shell._go_to(titles::MAIL);
  shell.mail_owner = shell.cloud->user_id;
  shell.mail_data = fixed_mail();
  shell.mail_selected = "3";
  shell.mail_page = 0;
  shell._render();
  ASSERT_TRUE(p->until([&] { return at_rest(*p, *p->shell().view("mail_view")); }));
  ASSERT_EQ(p->text("MailTitle"), "新年车票");
  vaq::ui::testing::expect_matches_golden(p->driver(), GOLDEN, "mailbox_" + family());
}

INSTANTIATE_TEST_SUITE_P(Windows, SocialScreenshots, ::testing::Values(WIDE, TALL),
                         [](const auto& info) { return info.param.x > info.param.y ? "Landscape" : "Portrait"; });

}  // namespace
}  // namespace vaq::features::testing
