// The shared pager: how a typed page is read, and the field's and buttons' behaviour on a view.
#include <gtest/gtest.h>

#include "engine/testing/driver.h"
#include "ui/kit/album_view.h"
#include "ui/kit/pager.h"
#include "ui/kit/tests/support/test_host.h"

namespace vaq::ui {
namespace {

using namespace vaq::engine;

// Typed pages count from 1 and results from 0, so with 3 pages "3" gives 2. Numbers out of range
// are clamped: "9" and the twenty-digit number both give 2, "0" and "-4" give 0. Text that is no
// plain whole number gives nullopt, including the full-width digit.
TEST(Pager, ATypedPageIsClampedAndAnythingButAWholeNumberIsNone) {
  const struct {
    const char* typed;
    std::optional<int> page;
  } cases[] = {{"1", 0},     {"3", 2},     {"0", 0},           {"-4", 0},         {"+2", 1},
               {" 2 ", 1},   {"9", 2},     {"99999999999999999999", 2},          {"", std::nullopt},
               {" ", std::nullopt},        {"-", std::nullopt}, {"2.5", std::nullopt}, {"1e2", std::nullopt},
               {"x2", std::nullopt},       {"２", std::nullopt}};
  for (const auto& c : cases) EXPECT_EQ(page_number(c.typed, 3), c.page) << "'" << c.typed << "'";
  EXPECT_EQ(page_number("5", 0), 0) << "an empty list still has its one page";
}

// A pager on an album view with its page requests recorded in asked. Both callbacks capture this,
// so a paged must stay where it was built; the view belongs to the driver's tree.
struct paged {
  Driver d{{1920, 1080}};
  testing::test_host host;
  album_view* view = nullptr;
  pager turner;
  std::vector<int> asked;
  explicit paged(bool dim = false) {
    view = &d.root().add<album_view>();
    view->build(host);
    pager::layout where;
    where.prev = {0, 0, 130, 56};
    where.field = Rect2{170, 0, 86, 56};
    where.count = {276, 0, 110, 56};
    where.next = {400, 0, 130, 56};
    where.name = "Test";
    where.dim_disabled = dim;
    turner.build(*view, *view->canvas, where, [this](int page) { asked.push_back(page); },
                 [this] { return host.busy; });
    // Page index 1 is the second page, so the field starts out reading "2" beside "/ 3".
    turner.show(1, 3, true);
    d.frame();
  }
  void type(const std::string& text) {
    turner.field()->set_text(text);
    // Emitting the signal by hand stands for pressing Enter, so no focus or key event is needed.
    turner.field()->text_submitted.emit(text);
    d.frame();
  }
};

TEST(Pager, TheFieldTurnsToTheClampedPageOrPutsTheShownOneBack) {
  paged p;
  EXPECT_EQ(p.d.by_name("TestPageCount") ? Driver::text_of(*p.d.by_name("TestPageCount")) : "", "/ 3");
  EXPECT_EQ(p.turner.field()->name(), "TestPageInput");
  p.type("9");
  // The callback gets the zero-based page 2 while the field shows the same page as "3".
  EXPECT_EQ(p.asked, std::vector<int>{2});
  EXPECT_EQ(p.turner.field()->text(), "3") << "past the end means the last page";
  p.type("第二页");
  EXPECT_EQ(p.asked, std::vector<int>{2}) << "no number turns nothing";
  EXPECT_EQ(p.turner.field()->text(), "2") << "the page shown is put back";
  p.host.busy = true;
  // While busy the typed text is neither acted on nor put back, so "1" stays in the field.
  p.type("1");
  EXPECT_EQ(p.asked, std::vector<int>{2}) << "while busy a typed page changes nothing";
  EXPECT_EQ(p.turner.field()->text(), "1");
}

TEST(Pager, ShowingAgainKeepsATypedTextAndTheButtonsFollowTheEnds) {
  paged p(true);
  p.turner.field()->set_text("3");
  // The page is still index 1, so the field is not rewritten to "2".
  p.turner.show(1, 3, true);
  EXPECT_EQ(p.turner.field()->text(), "3") << "an unchanged page leaves what is being typed";
  ASSERT_TRUE(p.d.press(*p.turner.next()));
  EXPECT_EQ(p.asked, std::vector<int>{2});
  p.turner.show(2, 3, true);
  EXPECT_EQ(p.turner.field()->text(), "3");
  // Index 2 of 3 is the last page, so next is disabled, and dim_disabled lowers its alpha to 0.25.
  EXPECT_TRUE(p.turner.next()->is_disabled());
  EXPECT_FLOAT_EQ(p.turner.next()->modulate().a, 0.25f);
  EXPECT_FALSE(p.turner.prev()->is_disabled());
  // There is still a page before this one; the false third argument alone turns prev off.
  p.turner.show(2, 3, false);
  EXPECT_TRUE(p.turner.prev()->is_disabled()) << "turned off while the shell is busy";
}

}  // namespace
}  // namespace vaq::ui
