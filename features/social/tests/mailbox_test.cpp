// The mailbox and gift codes on a shell rig against the real backend, in both window families:
// letters sent with the operator's command, the home badge, reading, a claim paid once and
// followed by the game sync, delete only once nothing is left to claim, the last letter of a page
// deleted, and a gift code redeemed once on the settings page.
#include <gtest/gtest.h>

#include "features/social/mail_runner.h"
#include "features/social/tests/forwarding_proxy.h"
#include "features/social/tests/social_rig.h"

namespace vaq::features::testing {
namespace {

class Mailbox : public social_test, public ::testing::WithParamInterface<Vec2> {
 protected:
  void SetUp() override {
    p = join(GetParam());
    ASSERT_TRUE(p);
  }
  void mail(const std::string& title, const std::string& rewards = "") {
    std::vector<std::string> args = {"mail", "--to", p->email, "--title", title, "--body", title + "的正文"};
    if (!rewards.empty()) {
      args.push_back("--rewards");
      args.push_back(rewards);
    }
    run_command(args);
  }
  // The row of the letter with that title in the listing held by the shell.
  std::string id_of(const std::string& title) {
    for (const Json& row : p->shell().mail_data.value("rows", Json::array()))
      if (row.value("title", "") == title) return row.value("id", "");
    return "";
  }
  std::string badge() {
    Control* b = p->named("MailUnreadBadge");
    return b && Driver::is_shown(*b) ? Driver::text_of(*b) : "";
  }
  std::unique_ptr<player> p;
};

TEST_P(Mailbox, ALetterIsReadClaimedOnceAndDeletedWithTheHomeBadge) {
  mail("车站通知");
  mail("开站礼物", R"({"coins":100,"cards":{"c1":2,"c2":1}})");
  mail("旅途补给", R"({"tickets":2})");
  // The badge poll on the home page counts every letter: 3 unread, 2 waiting attachments.
  ASSERT_TRUE(p->go(titles::HOME));
  p->shell().mail_next = 0;
  ASSERT_TRUE(p->until([&] { return badge() == "3"; })) << badge();

  ASSERT_TRUE(p->press("HomeMailbox"));
  ASSERT_TRUE(p->settle());
  ASSERT_EQ(p->shell().page, titles::MAIL);
  EXPECT_EQ(p->text("MailUnread"), "未读 3");
  EXPECT_EQ(p->text("MailPending"), "·  待领取 2");
  const std::string notice = id_of("车站通知"), gift = id_of("开站礼物");
  ASSERT_FALSE(notice.empty());
  ASSERT_FALSE(gift.empty());
  EXPECT_FALSE(p->enabled("MailPrev"));
  EXPECT_FALSE(p->enabled("MailNext"));

  // A notice: nothing to claim, deleted at once.
  ASSERT_TRUE(p->press("MailRow " + notice));
  ASSERT_TRUE(p->settle());
  EXPECT_EQ(p->text("MailTitle"), "车站通知");
  EXPECT_EQ(p->text("MailRewards"), "这是一封通知，没有奖励附件。");
  EXPECT_EQ(p->text("MailUnread"), "未读 2") << "opening a letter marks it read";
  EXPECT_FALSE(p->enabled("ClaimMail"));
  ASSERT_TRUE(p->press("DeleteMail"));
  ASSERT_TRUE(p->settle());
  EXPECT_EQ(p->named("MailRow " + notice), nullptr);
  EXPECT_TRUE(p->shell().mail_selected.empty());

  // A gift: deleted only after its claim, paid once.
  ASSERT_TRUE(p->press("MailRow " + gift));
  ASSERT_TRUE(p->settle());
  EXPECT_EQ(p->text("MailRewards"), "记忆碎片 × 100    /    卡牌 × 3（2 种）");
  EXPECT_EQ(p->text("ClaimMail"), "领取附件");
  EXPECT_FALSE(p->enabled("DeleteMail"));
  EXPECT_EQ(p->named("DeleteMail")->tooltip_text(), "请先领取附件，再删除邮件。");
  const std::int64_t coins = p->coins(), c1 = p->held("c1"), c2 = p->held("c2");
  ASSERT_TRUE(p->press("ClaimMail"));
  ASSERT_TRUE(p->settle());
  EXPECT_EQ(p->shell().mail_error, "");
  EXPECT_EQ(p->coins(), coins + 100) << "the sync after the claim shows what arrived";
  EXPECT_EQ(p->held("c1"), c1 + 2);
  EXPECT_EQ(p->held("c2"), c2 + 1);
  EXPECT_EQ(p->text("ClaimMail"), "已领取");
  EXPECT_FALSE(p->enabled("ClaimMail"));
  EXPECT_EQ(p->text("MailPending"), "·  待领取 1");
  // A repeated claim (another device's) pays nothing.
  ASSERT_TRUE(p->run(_mail_run(p->shell(), "claim", gift)));
  EXPECT_EQ(p->shell().mail_error, "附件已经领取过了，不会重复发放。");
  EXPECT_EQ(p->coins(), coins + 100);
  EXPECT_EQ(p->held("c1"), c1 + 2);
  ASSERT_TRUE(p->press("DeleteMail"));
  ASSERT_TRUE(p->settle());
  EXPECT_EQ(p->named("MailRow " + gift), nullptr);

  // Home again: one letter left, unread and waiting.
  ASSERT_TRUE(p->go(titles::HOME));
  p->shell().mail_next = 0;
  ASSERT_TRUE(p->until([&] { return badge() == "1"; })) << badge();
}

TEST_P(Mailbox, DeletingTheOnlyLetterOfTheSecondPageShowsTheFirst) {
  // Twenty letters fill a page; the first one sent is the one on page two.
  for (int i = 0; i < 21; ++i) mail("第 " + std::to_string(i) + " 封");
  ASSERT_TRUE(p->go(titles::HOME));
  ASSERT_TRUE(p->press("HomeMailbox"));
  ASSERT_TRUE(p->settle());
  EXPECT_TRUE(p->enabled("MailNext"));
  ASSERT_TRUE(p->press("MailNext"));
  ASSERT_TRUE(p->settle());
  ASSERT_EQ(p->shell().mail_page, 1);
  const std::string last = id_of("第 0 封");
  ASSERT_FALSE(last.empty());
  ASSERT_EQ(p->shell().mail_data["rows"].size(), 1u);
  ASSERT_TRUE(p->press("MailRow " + last));
  ASSERT_TRUE(p->settle());
  ASSERT_TRUE(p->press("DeleteMail"));
  ASSERT_TRUE(p->settle());
  EXPECT_EQ(p->shell().mail_page, 0);
  EXPECT_EQ(p->shell().mail_data["rows"].size(), 20u);
  EXPECT_FALSE(p->enabled("MailPrev"));
  EXPECT_FALSE(p->enabled("MailNext"));
  EXPECT_EQ(p->shell().mail_error, "");
}

TEST_P(Mailbox, AGiftCodeIsRedeemedOnceAndTheSecondTimeSaysSo) {
  const std::string code = "SPRING-" + p->shell().cloud->user_id;
  run_command({"gift-code", code, "--uses", "5", "--rewards", R"({"coins":30,"cards":{"c1":1}})"});
  ASSERT_TRUE(p->go(titles::SETTINGS));
  p->shell().settings_tab = "兑换码";
  p->shell()._render();
  ASSERT_TRUE(p->settle());
  const std::int64_t coins = p->coins(), c1 = p->held("c1");
  for (int round = 0; round < 2; ++round) {
    // Typed in lower case with blanks: the code is trimmed and upper-cased.
    ASSERT_TRUE(p->type("RedeemInput", " spring-" + p->shell().cloud->user_id + " "));
    ASSERT_TRUE(p->press("RedeemSubmit"));
    ASSERT_TRUE(p->settle());
    const std::string first = round == 0 ? "兑换成功！" : "此兑换码已兑换过，奖励不会重复发放。";
    EXPECT_EQ(p->shell().redeem_message.rfind(first, 0), 0u) << p->shell().redeem_message;
    EXPECT_NE(p->shell().redeem_message.find("记忆碎片 × 30"), std::string::npos) << p->shell().redeem_message;
    EXPECT_EQ(p->coins(), coins + 30) << "round " << round;
    EXPECT_EQ(p->held("c1"), c1 + 1) << "round " << round;
    ASSERT_TRUE(p->press("CloseRewardNotice"));
    ASSERT_TRUE(p->settle());
  }
  // An unknown code is a refusal in the reply's own words.
  ASSERT_TRUE(p->type("RedeemInput", "NO-SUCH-CODE"));
  ASSERT_TRUE(p->press("RedeemSubmit"));
  ASSERT_TRUE(p->settle());
  EXPECT_EQ(p->shell().redeem_message, "兑换码不存在，请检查后重试。");
  EXPECT_EQ(p->coins(), coins + 30);
}

TEST_P(Mailbox, ARedemptionWhoseAccountWentDuringItsSyncShowsNothing) {
  const std::string code = "GONE-" + p->shell().cloud->user_id;
  run_command({"gift-code", code, "--uses", "5", "--rewards", R"({"coins":30})"});
  ASSERT_TRUE(p->go(titles::SETTINGS));
  p->shell().settings_tab = "兑换码";
  p->shell()._render();
  ASSERT_TRUE(p->settle());
  forwarding_proxy proxy(social_backend()->url());
  p->shell().cloud->project_url = proxy.url();
  // The sync that follows the redemption waits until the sign-in has gone.
  proxy.hold_next([](const auto& r) {
    return r.target.find("vaq_game") != std::string::npos && r.body.find("\"sync\"") != std::string::npos;
  });
  ASSERT_TRUE(p->type("RedeemInput", code));
  ASSERT_TRUE(p->press("RedeemSubmit"));
  ASSERT_TRUE(p->until([&] { return proxy.held() == 1; }));
  p->shell().cloud->sign_out();
  proxy.release();
  ASSERT_TRUE(p->until([&] { return !p->shell().cloud_busy; }));
  ASSERT_TRUE(p->settle());
  EXPECT_EQ(p->shell().redeem_message, "");
  EXPECT_EQ(p->driver().by_text("兑换结果"), nullptr) << "no notice of another account's outcome";
}

INSTANTIATE_TEST_SUITE_P(Windows, Mailbox, ::testing::Values(WIDE, TALL),
                         [](const auto& info) { return info.param.x > info.param.y ? "Landscape" : "Portrait"; });

}  // namespace
}  // namespace vaq::features::testing
