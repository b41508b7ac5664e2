// The player space in the real shell against the real server, two players each on a rig of
// their own: one's own space edited (signature and showcase saved at the space revision, a
// cancelled edit sending nothing, the same card in two slots refused with the draft kept), a
// friend's space read-only with the friend actions as the relation moves, and the layout at every
// window shape, in both window families.
#include <gtest/gtest.h>

#include <set>

#include "features/space/profile_runner.h"
#include "features/space/profile_view.h"
#include "engine/gui/line_edit.h"
#include "engine/gui/option_button.h"
#include "features/space/tests/support/space_world.h"
#include "shell/tests/support/layout_check.h"

namespace vaq::features::testing {
namespace {

namespace titles = vaq::shell::titles;

// Each test gets its own server and one player, with the window size as the parameter. Tests that
// need a second player create it on the same server.
class ProfilePage : public ::testing::TestWithParam<Vec2> {
 protected:
  void SetUp() override {
    server = space_server();
    owner = std::make_unique<space_player>(*server, GetParam());
  }
  // Opens a space through the page's own link and waits for its reply.
  static ::testing::AssertionResult open(space_player& p, const std::string& code) {
    // The shell has to come to rest before the link is followed, so that work from an earlier step
    // is not taken for this opening. An empty code opens the player's own space.
    if (auto settled = p.settle(); !settled) return settled;
    p.shell().pages.follow(vaq::shell::links::PROFILE, p.shell(), code);
    // Waiting for idle alone would not do: the page, the reply and the built title are each asked
    // for, because the tests read the reply and the nodes right afterwards.
    return p.until([&] {
      return p.idle() && p.shell().page == titles::PROFILE && !p.shell().cloud->profile_data.empty() && p.named("ProfileTitle");
    });
  }
  // Returns a copy, so a value taken before a save doesn't change with the next reply.
  static Json reply(space_player& p) { return p.shell().cloud->profile_data; }
  // Buys through the shell's own call and takes the status as proof, as it must begin with 定型成功.
  // An ASSERT in here leaves only this helper, not the calling test.
  void mint(space_player& p, const std::string& id) {
    ASSERT_TRUE(p.settle());
    ASSERT_TRUE(p.rig->run(p.shell()._buy(id)));
    ASSERT_EQ(p.shell().status().rfind("定型成功", 0), 0u) << p.shell().status();
  }
  ::testing::AssertionResult typed(space_player& p, const std::string& text) {
    // The cast gives null both for a missing node and for one of another type, so either becomes a
    // readable failure.
    auto* field = dynamic_cast<vaq::engine::LineEdit*>(p.named("ProfileSignatureField"));
    if (!field) return ::testing::AssertionFailure() << "no signature field";
    field->set_text(text);
    // The signal is emitted by hand so that the page's listeners receive the text as an edit.
    field->text_changed.emit(text);
    return ::testing::AssertionSuccess();
  }

  std::unique_ptr<vaq::server::testing::TestServer> server;
  std::unique_ptr<space_player> owner;
};

TEST_P(ProfilePage, OnesOwnSpaceSavesTheSignatureAndShowcaseAndACancelledEditSendsNothing) {
  // Comes before the opening so that the card is in the bag when the picker needs it as bag:c1.
  mint(*owner, "c1");
  ASSERT_TRUE(open(*owner, ""));
  EXPECT_EQ(owner->text("ProfileTitle"), "我的空间");
  // The badge stands on one line in a wide window and on two in a tall one.
  EXPECT_EQ(owner->text("ProfileEchoName"), GetParam().x > GetParam().y ? "回响名 · 未佩戴" : "回响名\n未佩戴");
  EXPECT_EQ(owner->text("ProfileNormal"), "0 套") << "an empty collections list";
  EXPECT_EQ(owner->text("ProfileWins"), "0");
  EXPECT_EQ(owner->text_in("ProfileSlot_cards_0", "ProfileSlotEmpty"), "未陈列");
  EXPECT_EQ(owner->named("ProfileFriendAction"), nullptr);
  // The fallback -1 marks a missing revision. Were the field absent throughout, the later check
  // for revision + 1 would expect 0, get -1 and fail.
  const std::int64_t revision = reply(*owner).value("space_revision", std::int64_t{-1});

  // A cancelled edit: nothing reaches the server.
  ASSERT_TRUE(owner->press("ProfileEdit"));
  ASSERT_TRUE(owner->until([&] { return owner->named("ProfileSignatureField") != nullptr; }));
  ASSERT_TRUE(typed(*owner, "不会保存"));
  ASSERT_TRUE(owner->press("ProfileCancelEdit"));
  ASSERT_TRUE(owner->until([&] { return owner->named("ProfileSignature") != nullptr; }));
  EXPECT_EQ(owner->text("ProfileSignature"), "");
  EXPECT_TRUE(owner->shell().profile_draft.empty());
  // The checks above see only the local page and draft. Opening the space again brings a new
  // reply, which shows what the server holds.
  ASSERT_TRUE(open(*owner, ""));
  EXPECT_EQ(reply(*owner).value("space_revision", std::int64_t{-1}), revision);
  // The "?" tells a missing signature from one that is really empty.
  EXPECT_EQ(reply(*owner).value("signature", std::string("?")), "");

  // The signature and the bag's card in the first slot, saved.
  ASSERT_TRUE(owner->press("ProfileEdit"));
  ASSERT_TRUE(owner->until([&] { return owner->named("ProfileSignatureField") != nullptr; }));
  ASSERT_TRUE(typed(*owner, "雨停之前"));
  ASSERT_TRUE(owner->press("ProfileSlotChoose"));
  // The key joins the source and the card's id: bag:c1 is c1 from the bag.
  ASSERT_TRUE(owner->press("SpacePickerChoice_bag:c1"));
  // The picker's sheet is gone and the page rebuilt with the choice.
  ASSERT_TRUE(owner->until([&] {
    return owner->named("ProfileSlotRemove") != nullptr && owner->named("SpacePickerChoice_bag:c1") == nullptr &&
           !owner->shell().view_flag("profile_view", "overlay_open");
  }));
  // The choice and the text are in the draft only at this point; nothing has been saved yet.
  EXPECT_EQ(owner->shell().profile_draft["cards"][0], "bag:c1");
  EXPECT_EQ(owner->shell().profile_draft["signature"], "雨停之前");
  ASSERT_TRUE(owner->press("ProfileSave"));
  // A save that succeeds ends the edit, so the end of editing is the sign to wait for.
  ASSERT_TRUE(owner->until([&] { return owner->idle() && !owner->shell().profile_editing; }));
  EXPECT_EQ(owner->shell().status(), "空间已保存，好友可以看到你的珍藏展台。");
  EXPECT_EQ(owner->text("ProfileSignature"), "雨停之前");
  EXPECT_NE(owner->named("ProfileSlot_cards_0")->find_child("ProfileSlotCard", true), nullptr);
  // One save raises the revision by exactly one, although it changed both the signature and a
  // slot.
  EXPECT_EQ(reply(*owner).value("space_revision", std::int64_t{-1}), revision + 1);

  // The same card in two slots: the server refuses it and the edit stays open with its draft.
  ASSERT_TRUE(owner->press("ProfileEdit"));
  ASSERT_TRUE(owner->until([&] { return owner->named("ProfileSlot_cards_1") != nullptr && owner->shell().profile_editing; }));
  // Written straight into the draft, past the picker, so that the server's own check gets the
  // duplicate: slot 0 still has bag:c1 from the save before.
  owner->shell().profile_draft["cards"][1] = "bag:c1";
  ASSERT_TRUE(owner->press("ProfileSave"));
  // A refused save leaves the edit open, so the status text is what tells that the answer has
  // come.
  ASSERT_TRUE(owner->until([&] { return owner->idle() && owner->shell().status() == "同一件收藏只能陈列在一个展位。"; }))
      << owner->shell().status();
  EXPECT_TRUE(owner->shell().profile_editing);
  EXPECT_EQ(owner->shell().profile_draft["cards"][1], "bag:c1");
  // The refusal must not use up a revision: it stays at the value of the one good save.
  EXPECT_EQ(reply(*owner).value("space_revision", std::int64_t{-1}), revision + 1);
}

TEST_P(ProfilePage, AFriendsSpaceIsReadOnlyAndItsFriendActionFollowsTheRelation) {
  mint(*owner, "c1");
  ASSERT_TRUE(open(*owner, ""));
  // The visitor can reach this space only by its code, so an empty one stops the test here.
  const std::string owner_code = reply(*owner).value("code", std::string());
  ASSERT_FALSE(owner_code.empty());
  ASSERT_TRUE(owner->press("ProfileEdit"));
  ASSERT_TRUE(owner->until([&] { return owner->named("ProfileSignatureField") != nullptr; }));
  ASSERT_TRUE(typed(*owner, "来看展台"));
  // The third slot is filled and the first two are left empty, which lets the visitor's view show
  // that cards keep their places and do not move up.
  owner->shell().profile_draft["cards"][2] = "bag:c1";
  ASSERT_TRUE(owner->press("ProfileSave"));
  ASSERT_TRUE(owner->until([&] { return owner->idle() && !owner->shell().profile_editing; }));

  space_player visitor(*server, GetParam());
  ASSERT_TRUE(open(visitor, owner_code));
  // The fallback is true, so a reply without the field fails instead of passing as a friend's
  // space.
  EXPECT_EQ(reply(visitor).value("mine", true), false);
  EXPECT_FALSE(reply(visitor).contains("choices")) << "choices go to the owner only";
  EXPECT_EQ(visitor.text("ProfileSignature"), "来看展台");
  EXPECT_NE(visitor.named("ProfileSlot_cards_2")->find_child("ProfileSlotCard", true), nullptr);
  EXPECT_EQ(visitor.text_in("ProfileSlot_cards_0", "ProfileSlotEmpty"), "未陈列");
  // These four controls belong to editing and must not exist at all for a visitor; a hidden one
  // would fail too.
  for (const char* own : {"ProfileEdit", "ProfilePreview", "ProfileImages", "ProfileSlotChoose"})
    EXPECT_EQ(visitor.named(own), nullptr) << own;
  EXPECT_EQ(visitor.text("ProfileFriendAction"), "添加好友");

  ASSERT_TRUE(visitor.press("ProfileFriendAction"));
  // The label is the visible side of the relation: once the application is sent, the same button
  // offers to withdraw it.
  ASSERT_TRUE(visitor.until([&] { return visitor.idle() && visitor.text("ProfileFriendAction") == "撤回好友申请"; }));
  EXPECT_EQ(visitor.shell().status(), "个人空间已刷新。") << "the re-read's report stands";

  // The visitor opens its own space only to learn its code, which the owner needs to look back at
  // it.
  ASSERT_TRUE(open(visitor, ""));
  const std::string own_code = reply(visitor).value("code", std::string());
  ASSERT_TRUE(open(*owner, own_code));
  // The same pending application seen from the other side: the one who received it is offered to
  // accept.
  EXPECT_EQ(owner->text("ProfileFriendAction"), "接受好友申请");
  ASSERT_TRUE(owner->press("ProfileFriendAction"));
  // After the acceptance the two are friends, and the chat button takes the place of the friend
  // action.
  ASSERT_TRUE(owner->until([&] { return owner->idle() && owner->named("ProfileChat") != nullptr; }));
  EXPECT_EQ(owner->text("ProfileChat"), "发消息");
  EXPECT_EQ(owner->named("ProfileFriendAction"), nullptr);
}

TEST_P(ProfilePage, OnesOwnSpaceHoldsItsLayoutAtEveryWindowShape) {
  mint(*owner, "c1");
  ASSERT_TRUE(open(*owner, ""));
  EXPECT_TRUE(vaq::shell::testing::holds_at_every_shape(*owner->rig, titles::PROFILE));
}

// The showcase picker's filters over the owner's real choices: bag cards (one foil, one outside
// every set), the cards of a filed normal book and a filed foil book whose history kept no cards.
TEST_P(ProfilePage, TheShowcasePickerFiltersBySearchSetVersionAndSource) {
  // The stored state is changed before the space is opened, so the first reply already has these
  // choices. The counts are set without any history: the normal book still yields its three cards,
  // the foil one yields none. The totals are kept in step with the counts per set.
  edit_stored_state(*server, owner->user_id(), [](Json& state) {
    state["inventory"]["c1"] = 1;
    state["inventory"]["c4"] = 1;
    state["inventory"]["foil:star:c2"] = 1;
    state["collection_counts"]["s1"] = 1;
    state["foil_collection_counts"]["s1"] = 1;
    state["collections"] = 1;
    state["foil_collections"] = 1;
  });
  ASSERT_TRUE(open(*owner, ""));
  ASSERT_TRUE(owner->press("ProfileEdit"));
  ASSERT_TRUE(owner->until([&] { return owner->shell().profile_editing && owner->named("ProfileSlotChoose"); }));

  // Gathers the keys of the cells that are shown, by cutting the prefix off their names. A cell
  // that exists but is hidden does not count, and the set makes the order irrelevant.
  const auto listed = [&] {
    std::set<std::string> keys;
    for (auto* c : owner->named_prefix("SpacePickerChoice_", "<whole shell>"))
      if (vaq::engine::Driver::is_shown(*c)) keys.insert(c->name().substr(std::string("SpacePickerChoice_").size()));
    return keys;
  };
  const auto option = [&](const char* name) { return dynamic_cast<vaq::engine::OptionButton*>(owner->named(name)); };
  // Finds an option by its text, so the cases don't depend on the order of the menu; -1 means
  // there is no such text.
  const auto item = [&](vaq::engine::OptionButton& o, const std::string& text) {
    for (int i = 0; i < o.item_count(); ++i)
      if (o.item_text(i) == text) return i;
    return -1;
  };
  // One state of the picker and the keys that must then be listed. The version is the ending of a
  // button name, as in SpacePicker_foil, and what names the case in a failure.
  struct filters {
    const char* what;
    std::string search, set, source, version;
    std::set<std::string> keys;
  };
  // The part before the first colon is the source, bag or a filed book. A filed card also names
  // its set, as in normal:s1/c2, and the bag's foil has its pattern and base card in the key.
  const std::set<std::string> every_card = {"bag:c1", "bag:c4", "bag:foil:star:c2", "normal:s1/c1", "normal:s1/c2", "normal:s1/c3"};
  // Every case sets all four filters, so none leans on the one before. In "all filters at once",
  // c2 matches bag:foil:star:c2 and normal:s1/c2, and the source and the version each drop the
  // second.
  const filters card_cases[] = {
      {"nothing chosen lists every choice", "", "全部套牌", "全部来源", "all", every_card},
      {"foil only", "", "全部套牌", "全部来源", "foil", {"bag:foil:star:c2"}},
      {"normal only", "", "全部套牌", "全部来源", "normal", {"bag:c1", "bag:c4", "normal:s1/c1", "normal:s1/c2", "normal:s1/c3"}},
      {"the set keeps its cards, a foil by its base", "", "日常", "全部来源", "all",
       {"bag:c1", "bag:foil:star:c2", "normal:s1/c1", "normal:s1/c2", "normal:s1/c3"}},
      {"filed cards: nothing from the bag", "", "全部套牌", "已收录", "all", {"normal:s1/c1", "normal:s1/c2", "normal:s1/c3"}},
      {"the bag's cards", "", "全部套牌", "随身记忆", "all", {"bag:c1", "bag:c4", "bag:foil:star:c2"}},
      {"a part of the key finds what the name does not", "s1/c2", "全部套牌", "全部来源", "all", {"normal:s1/c2"}},
      {"by name", "午后", "全部套牌", "全部来源", "all", {"bag:foil:star:c2", "normal:s1/c2"}},
      {"upper case finds the pattern in the key", "STAR", "全部套牌", "全部来源", "all", {"bag:foil:star:c2"}},
      {"all filters at once", "c2", "日常", "随身记忆", "foil", {"bag:foil:star:c2"}},
      {"nothing passes", "夜航", "日常", "全部来源", "all", {}},
  };
  ASSERT_TRUE(owner->press("ProfileSlotChoose"));
  ASSERT_TRUE(owner->until([&] { return owner->named("SpacePickerSearch") && owner->named("SpacePickerSource"); }));
  EXPECT_EQ(listed(), every_card);
  for (const filters& f : card_cases) {
    SCOPED_TRACE(f.what);
    // The controls are looked up by name in each round, so no pointer is carried from one case
    // into the next.
    auto* field = dynamic_cast<vaq::engine::LineEdit*>(owner->named("SpacePickerSearch"));
    field->set_text(f.search);
    field->text_changed.emit(f.search);
    ASSERT_TRUE(option("SpacePickerSet")->choose(item(*option("SpacePickerSet"), f.set)));
    ASSERT_TRUE(option("SpacePickerSource")->choose(item(*option("SpacePickerSource"), f.source)));
    ASSERT_TRUE(owner->press("SpacePicker_" + f.version));
    // The list may need some frames to follow the filters, so the expected keys are waited for
    // instead of being read once.
    ASSERT_TRUE(owner->until([&] { return listed() == f.keys; })) << "listed " << listed().size();
    // The notice for an empty list must be there exactly when nothing passes, not merely in the
    // last case.
    EXPECT_EQ(owner->named("SpacePickerEmpty") != nullptr, f.keys.empty());
  }
  // A new opening starts at every version and keeps the set and the source of the last.
  ASSERT_TRUE(option("SpacePickerSource")->choose(item(*option("SpacePickerSource"), "随身记忆")));
  ASSERT_TRUE(owner->press("SpacePicker_foil"));
  // The search 夜航 from the last case still stands, so the list stays empty whatever the source and
  // version are.
  ASSERT_TRUE(owner->until([&] { return listed().empty(); }));
  // Rendering the shell again takes the picker away; the wait makes sure that it is gone before it
  // is opened anew.
  owner->shell()._render();
  ASSERT_TRUE(owner->until([&] { return owner->named("SpacePickerSearch") == nullptr && owner->named("ProfileSlotChoose"); }));
  ASSERT_TRUE(owner->press("ProfileSlotChoose"));
  // The two keys prove each part: 日常 leaves out c4, the source leaves out the filed cards, a
  // normal card beside a foil one means every version, and any result at all means that the search
  // was emptied.
  ASSERT_TRUE(owner->until([&] { return owner->named("SpacePickerSource") && listed() == std::set<std::string>{"bag:c1", "bag:foil:star:c2"}; }))
      << "the last set 日常 and source 随身记忆 with the search empty and every version";
  EXPECT_EQ(owner->text("SpacePickerSet"), "日常");
  EXPECT_EQ(owner->text("SpacePickerSource"), "随身记忆");

  // The books: by version, by set id, by title; the foil book keeps no cards.
  owner->shell()._render();
  ASSERT_TRUE(owner->until([&] { return owner->named("ProfileSlot_books_0") && owner->named("SpacePickerSearch") == nullptr; }));
  auto* view = dynamic_cast<profile_view*>(owner->shell().view("profile_view"));
  ASSERT_NE(view, nullptr);
  // Opens the picker for one given slot. The button name ProfileSlotChoose says nothing of the
  // slot, so a press by name could not ask for the books.
  view->choose("books", 0);
  ASSERT_TRUE(owner->until([&] { return owner->named("SpacePickerSearch") != nullptr; }));
  EXPECT_EQ(owner->named("SpacePickerSource"), nullptr) << "books have no source";
  // A book's key is its version and set, and the foil one has a further number at its end. The
  // source stays empty because this picker has no such menu, and the loop below never reads it.
  const filters book_cases[] = {
      {"every book", "", "全部套牌", "", "all", {"normal:s1", "foil:s1:1"}},
      {"the foil one", "", "全部套牌", "", "foil", {"foil:s1:1"}},
      {"by its set id", "", "日常", "", "all", {"normal:s1", "foil:s1:1"}},
      {"by the variant in its title", "普通", "全部套牌", "", "all", {"normal:s1"}},
  };
  for (const filters& f : book_cases) {
    SCOPED_TRACE(f.what);
    auto* field = dynamic_cast<vaq::engine::LineEdit*>(owner->named("SpacePickerSearch"));
    field->set_text(f.search);
    field->text_changed.emit(f.search);
    ASSERT_TRUE(option("SpacePickerSet")->choose(item(*option("SpacePickerSet"), f.set)));
    ASSERT_TRUE(owner->press("SpacePicker_" + f.version));
    ASSERT_TRUE(owner->until([&] { return listed() == f.keys; })) << "listed " << listed().size();
  }
  // The set and version are still open to everything from the last case, so the search alone has
  // to single out the foil book by its title.
  auto* field = dynamic_cast<vaq::engine::LineEdit*>(owner->named("SpacePickerSearch"));
  field->set_text("镭射");
  field->text_changed.emit("镭射");
  ASSERT_TRUE(owner->until([&] { return listed() == std::set<std::string>{"foil:s1:1"}; }));
  // A book without recorded cards can still be chosen for the showcase.
  ASSERT_TRUE(owner->press("SpacePickerChoice_foil:s1:1"));
  ASSERT_TRUE(owner->until([&] { return owner->named("SpacePickerSearch") == nullptr && owner->named("ProfileSlotRemove"); }));
  EXPECT_EQ(owner->shell().profile_draft["books"][0], "foil:s1:1");

  // The card picker with every filter and its cells holds at every window shape.
  vaq::shell::testing::shape_options options;
  // Fetches the view from the rig each time it is called, because a view found earlier may since
  // have been replaced. It uses EXPECT throughout, as ASSERT can't be used in a function that
  // returns a value, and so it has to test the pointer itself before using it.
  options.before_check = [](vaq::shell::testing::shell_rig& rig, const vaq::shell::testing::window_shape&) {
    auto* shown = dynamic_cast<profile_view*>(rig.shell().view("profile_view"));
    EXPECT_NE(shown, nullptr);
    if (shown) shown->choose("cards", 1);
    EXPECT_TRUE(rig.step_until([&] { return rig.driver().by_name("SpacePickerChoice_normal:s1/c3") != nullptr; }));
    rig.step(2);
    // The sheet alone: the page under its shade takes no part.
    return static_cast<const vaq::engine::Node*>(rig.driver().by_name("PaperModal"));
  };
  EXPECT_TRUE(vaq::shell::testing::holds_at_every_shape(*owner->rig, titles::PROFILE, options));
}

// A visitor presses the slots: a card opens its detail, a book's cover card its reader, and a book
// whose history kept no cards reads as such.
TEST_P(ProfilePage, TheShowcaseSlotsOpenTheCardDetailAndTheReader) {
  // The foil book again has a count and no history, which is what leads to the empty reader at the
  // end.
  edit_stored_state(*server, owner->user_id(), [](Json& state) {
    state["inventory"]["c1"] = 1;
    state["collection_counts"]["s1"] = 1;
    state["foil_collection_counts"]["s1"] = 1;
    state["collections"] = 1;
    state["foil_collections"] = 1;
  });
  ASSERT_TRUE(open(*owner, ""));
  profile_start_edit(owner->shell());
  // The slots are filled directly in the draft, as the picker has its own test; what matters here
  // is the saved showcase that a visitor sees.
  owner->shell().profile_draft["cards"][0] = "bag:c1";
  owner->shell().profile_draft["books"][0] = "normal:s1";
  owner->shell().profile_draft["books"][1] = "foil:s1:1";
  ASSERT_TRUE(owner->settle());
  // The save is run with the revision of the reply on hand, the state that the draft was started
  // from.
  ASSERT_TRUE(owner->rig->run(_profile_save(owner->shell(), reply(*owner).value("space_revision", std::int64_t{0}))));
  // An edit still open means that the save was refused, and the status then says why.
  ASSERT_FALSE(owner->shell().profile_editing) << owner->shell().status();
  const std::string code = reply(*owner).value("code", std::string());

  space_player visitor(*server, GetParam());
  ASSERT_TRUE(open(visitor, code));
  // Looks for the control inside one slot, because the same names occur in several. A missing slot
  // and a missing control end in the same message.
  const auto press_in = [&](const std::string& slot, const std::string& name) {
    auto* box = visitor.named(slot);
    auto* control = box ? dynamic_cast<vaq::engine::Control*>(box->find_child(name, true)) : nullptr;
    if (!control) return ::testing::AssertionFailure() << "no " << name << " in " << slot;
    // A rebuilt page takes its scroll position back two frames later: reveal after that.
    visitor.rig->step(3);
    // The control has to be scrolled into view, as the press goes to a place on the screen and
    // would miss one outside it.
    visitor.reveal(*control);
    if (!visitor.driver().press(*control)) {
      // On a miss the message names the control found at the middle of the target, which shows
      // what lay over it.
      const auto r = vaq::engine::Driver::rect_of(*control);
      auto* at = visitor.driver().gui().control_at(r.position + r.size * 0.5f);
      return ::testing::AssertionFailure() << "the press of " << name << " missed at " << r.position.x << "," << r.position.y << " " << r.size.x << "x" << r.size.y << " hit " << (at ? at->name() : "none");
    }
    return ::testing::AssertionSuccess();
  };
  ASSERT_TRUE(press_in("ProfileSlot_cards_0", "ProfileSlotCard"));
  ASSERT_TRUE(visitor.until([&] { return visitor.named("CardCell") != nullptr; }));
  EXPECT_NE(visitor.driver().by_text("晨光"), nullptr);
  visitor.shell()._render();
  // Both are needed before the next press: the detail gone, so that it can't cover the slots, and
  // the slots built again.
  ASSERT_TRUE(visitor.until([&] { return visitor.named("CardCell") == nullptr && visitor.named("ProfileSlot_books_0"); }));
  ASSERT_TRUE(press_in("ProfileSlot_books_0", "ProfileSlotCover"));
  // c3 is the last card of the set, so the reader has filled its list and not just opened.
  ASSERT_TRUE(visitor.until([&] { return visitor.named("ProfileReaderCard_c3") != nullptr; }));
  EXPECT_NE(visitor.driver().by_text("日常 · 普通回响"), nullptr);
  visitor.shell()._render();
  ASSERT_TRUE(visitor.until([&] { return visitor.named("ProfileReaderCard_c3") == nullptr && visitor.named("ProfileSlot_books_1"); }));
  EXPECT_EQ(visitor.named("ProfileSlot_books_1")->find_child("ProfileSlotCover", true), nullptr) << "no card to cover it";
  // With no cover to press, the slot's read button is the way into the reader, which must then
  // explain the gap.
  ASSERT_TRUE(press_in("ProfileSlot_books_1", "ProfileSlotRead"));
  ASSERT_TRUE(visitor.until([&] { return visitor.named("ProfileReaderEmpty") != nullptr; }));
  EXPECT_EQ(visitor.text("ProfileReaderEmpty"), "这次历史收录未记录花纹，无法还原。");
}

// Runs each test once wide and once tall. The suffix comes from comparing width and height, as in
// the test of the badge text, and the two names have to differ.
INSTANTIATE_TEST_SUITE_P(Windows, ProfilePage, ::testing::Values(WIDE, TALL),
                         [](const auto& info) { return info.param.x > info.param.y ? "Landscape" : "Portrait"; });

}  // namespace
}  // namespace vaq::features::testing
