// The player space in the real shell against the real server, two players each on a rig of
// their own: one's own space edited (signature and showcase saved at the space revision, a
// cancelled edit sending nothing, the same card in two slots refused with the draft kept), a
// friend's space read-only with the friend actions as the relation moves, and the layout at every
// window shape, in both window families.
#include <gtest/gtest.h>

#include "features/space/profile_runner.h"
#include "features/space/profile_view.h"
#include "engine/gui/line_edit.h"
#include "features/space/tests/support/space_world.h"
#include "shell/tests/support/layout_check.h"

namespace vaq::features::testing {
namespace {

namespace titles = vaq::shell::titles;

class ProfilePage : public ::testing::TestWithParam<Vec2> {
 protected:
  void SetUp() override {
    server = space_server();
    owner = std::make_unique<space_player>(*server, GetParam());
  }
  // Opens a space through the page's own link and waits for its reply.
  static ::testing::AssertionResult open(space_player& p, const std::string& code) {
    if (auto settled = p.settle(); !settled) return settled;
    p.shell().pages.follow(vaq::shell::links::PROFILE, p.shell(), code);
    return p.until([&] {
      return p.idle() && p.shell().page == titles::PROFILE && !p.shell().cloud->profile_data.empty() && p.named("ProfileTitle");
    });
  }
  static Json reply(space_player& p) { return p.shell().cloud->profile_data; }
  void mint(space_player& p, const std::string& id) {
    ASSERT_TRUE(p.settle());
    ASSERT_TRUE(p.rig->run(p.shell()._buy(id)));
    ASSERT_EQ(p.shell().status().rfind("定型成功", 0), 0u) << p.shell().status();
  }
  ::testing::AssertionResult typed(space_player& p, const std::string& text) {
    auto* field = dynamic_cast<vaq::engine::LineEdit*>(p.named("ProfileSignatureField"));
    if (!field) return ::testing::AssertionFailure() << "no signature field";
    field->set_text(text);
    field->text_changed.emit(text);
    return ::testing::AssertionSuccess();
  }

  std::unique_ptr<vaq::server::testing::TestServer> server;
  std::unique_ptr<space_player> owner;
};

TEST_P(ProfilePage, OnesOwnSpaceSavesTheSignatureAndShowcaseAndACancelledEditSendsNothing) {
  mint(*owner, "c1");
  ASSERT_TRUE(open(*owner, ""));
  EXPECT_EQ(owner->text("ProfileTitle"), "我的空间");
  EXPECT_EQ(owner->text("ProfileEchoName"), GetParam().x > GetParam().y ? "回响名 · 未佩戴" : "回响名\n未佩戴");
  EXPECT_EQ(owner->text("ProfileNormal"), "0 套") << "an empty collections list";
  EXPECT_EQ(owner->text("ProfileWins"), "0");
  EXPECT_EQ(owner->text_in("ProfileSlot_cards_0", "ProfileSlotEmpty"), "未陈列");
  EXPECT_EQ(owner->named("ProfileFriendAction"), nullptr);
  const std::int64_t revision = reply(*owner).value("space_revision", std::int64_t{-1});

  // A cancelled edit: nothing reaches the server.
  ASSERT_TRUE(owner->press("ProfileEdit"));
  ASSERT_TRUE(owner->until([&] { return owner->named("ProfileSignatureField") != nullptr; }));
  ASSERT_TRUE(typed(*owner, "不会保存"));
  ASSERT_TRUE(owner->press("ProfileCancelEdit"));
  ASSERT_TRUE(owner->until([&] { return owner->named("ProfileSignature") != nullptr; }));
  EXPECT_EQ(owner->text("ProfileSignature"), "");
  EXPECT_TRUE(owner->shell().profile_draft.empty());
  ASSERT_TRUE(open(*owner, ""));
  EXPECT_EQ(reply(*owner).value("space_revision", std::int64_t{-1}), revision);
  EXPECT_EQ(reply(*owner).value("signature", std::string("?")), "");

  // The signature and the bag's card in the first slot, saved.
  ASSERT_TRUE(owner->press("ProfileEdit"));
  ASSERT_TRUE(owner->until([&] { return owner->named("ProfileSignatureField") != nullptr; }));
  ASSERT_TRUE(typed(*owner, "雨停之前"));
  ASSERT_TRUE(owner->press("ProfileSlotChoose"));
  ASSERT_TRUE(owner->press("SpacePickerChoice_bag:c1"));
  // The picker's sheet is gone and the page rebuilt with the choice.
  ASSERT_TRUE(owner->until([&] {
    return owner->named("ProfileSlotRemove") != nullptr && owner->named("SpacePickerChoice_bag:c1") == nullptr &&
           !owner->shell().view_flag("profile_view", "overlay_open");
  }));
  EXPECT_EQ(owner->shell().profile_draft["cards"][0], "bag:c1");
  EXPECT_EQ(owner->shell().profile_draft["signature"], "雨停之前");
  ASSERT_TRUE(owner->press("ProfileSave"));
  ASSERT_TRUE(owner->until([&] { return owner->idle() && !owner->shell().profile_editing; }));
  EXPECT_EQ(owner->shell().status(), "空间已保存，好友可以看到你的珍藏展台。");
  EXPECT_EQ(owner->text("ProfileSignature"), "雨停之前");
  EXPECT_NE(owner->named("ProfileSlot_cards_0")->find_child("ProfileSlotCard", true), nullptr);
  EXPECT_EQ(reply(*owner).value("space_revision", std::int64_t{-1}), revision + 1);

  // The same card in two slots: the server refuses it and the edit stays open with its draft.
  ASSERT_TRUE(owner->press("ProfileEdit"));
  ASSERT_TRUE(owner->until([&] { return owner->named("ProfileSlot_cards_1") != nullptr && owner->shell().profile_editing; }));
  owner->shell().profile_draft["cards"][1] = "bag:c1";
  ASSERT_TRUE(owner->press("ProfileSave"));
  ASSERT_TRUE(owner->until([&] { return owner->idle() && owner->shell().status() == "同一件收藏只能陈列在一个展位。"; }))
      << owner->shell().status();
  EXPECT_TRUE(owner->shell().profile_editing);
  EXPECT_EQ(owner->shell().profile_draft["cards"][1], "bag:c1");
  EXPECT_EQ(reply(*owner).value("space_revision", std::int64_t{-1}), revision + 1);
}

TEST_P(ProfilePage, AFriendsSpaceIsReadOnlyAndItsFriendActionFollowsTheRelation) {
  mint(*owner, "c1");
  ASSERT_TRUE(open(*owner, ""));
  const std::string owner_code = reply(*owner).value("code", std::string());
  ASSERT_FALSE(owner_code.empty());
  ASSERT_TRUE(owner->press("ProfileEdit"));
  ASSERT_TRUE(owner->until([&] { return owner->named("ProfileSignatureField") != nullptr; }));
  ASSERT_TRUE(typed(*owner, "来看展台"));
  owner->shell().profile_draft["cards"][2] = "bag:c1";
  ASSERT_TRUE(owner->press("ProfileSave"));
  ASSERT_TRUE(owner->until([&] { return owner->idle() && !owner->shell().profile_editing; }));

  space_player visitor(*server, GetParam());
  ASSERT_TRUE(open(visitor, owner_code));
  EXPECT_EQ(reply(visitor).value("mine", true), false);
  EXPECT_FALSE(reply(visitor).contains("choices")) << "choices go to the owner only";
  EXPECT_EQ(visitor.text("ProfileSignature"), "来看展台");
  EXPECT_NE(visitor.named("ProfileSlot_cards_2")->find_child("ProfileSlotCard", true), nullptr);
  EXPECT_EQ(visitor.text_in("ProfileSlot_cards_0", "ProfileSlotEmpty"), "未陈列");
  for (const char* own : {"ProfileEdit", "ProfilePreview", "ProfileImages", "ProfileSlotChoose"})
    EXPECT_EQ(visitor.named(own), nullptr) << own;
  EXPECT_EQ(visitor.text("ProfileFriendAction"), "添加好友");

  ASSERT_TRUE(visitor.press("ProfileFriendAction"));
  ASSERT_TRUE(visitor.until([&] { return visitor.idle() && visitor.text("ProfileFriendAction") == "撤回好友申请"; }));
  EXPECT_EQ(visitor.shell().status(), "个人空间已刷新。") << "the re-read's report stands";

  ASSERT_TRUE(open(visitor, ""));
  const std::string own_code = reply(visitor).value("code", std::string());
  ASSERT_TRUE(open(*owner, own_code));
  EXPECT_EQ(owner->text("ProfileFriendAction"), "接受好友申请");
  ASSERT_TRUE(owner->press("ProfileFriendAction"));
  ASSERT_TRUE(owner->until([&] { return owner->idle() && owner->named("ProfileChat") != nullptr; }));
  EXPECT_EQ(owner->text("ProfileChat"), "发消息");
  EXPECT_EQ(owner->named("ProfileFriendAction"), nullptr);
}

TEST_P(ProfilePage, OnesOwnSpaceHoldsItsLayoutAtEveryWindowShape) {
  mint(*owner, "c1");
  ASSERT_TRUE(open(*owner, ""));
  EXPECT_TRUE(vaq::shell::testing::holds_at_every_shape(*owner->rig, titles::PROFILE));
}

INSTANTIATE_TEST_SUITE_P(Windows, ProfilePage, ::testing::Values(WIDE, TALL),
                         [](const auto& info) { return info.param.x > info.param.y ? "Landscape" : "Portrait"; });

}  // namespace
}  // namespace vaq::features::testing
