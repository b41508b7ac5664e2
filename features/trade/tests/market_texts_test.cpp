// The market's texts that are pure functions of their values: the per-card tax line and the close
// time of a history row.
#include <gtest/gtest.h>

#include "features/trade/market_page.h"

namespace vaq::features {
namespace {

TEST(MarketTexts, TheTaxLineDropsTheFractionAndTheSellerKeepsTheRest) {
  struct Case {
    std::int64_t price, rate;
    const char* text;
  };
  const Case cases[] = {
      {10, 500, "每张成交税 0 记忆碎片 · 每张预计实收 10 记忆碎片"},
      {19, 500, "每张成交税 0 记忆碎片 · 每张预计实收 19 记忆碎片"},
      {20, 500, "每张成交税 1 记忆碎片 · 每张预计实收 19 记忆碎片"},
      {199, 500, "每张成交税 9 记忆碎片 · 每张预计实收 190 记忆碎片"},
      {1000, 500, "每张成交税 50 记忆碎片 · 每张预计实收 950 记忆碎片"},
      {1000000000, 500, "每张成交税 50000000 记忆碎片 · 每张预计实收 950000000 记忆碎片"},
      {1000, 250, "每张成交税 25 记忆碎片 · 每张预计实收 975 记忆碎片"},
  };
  for (const Case& c : cases) EXPECT_EQ(market_page::tax_text(c.price, c.rate), c.text) << c.price;
  for (std::int64_t price = 1; price <= 19; ++price)
    EXPECT_EQ(market_page::tax_text(price).rfind("每张成交税 0 ", 0), 0u) << price;
}

TEST(MarketTexts, ACloseTimeShowsDateAndSecondsInUtc) {
  EXPECT_EQ(market_page::closed_text("2026-01-01T08:30:05Z"), "2026-01-01 08:30:05 UTC");
  EXPECT_EQ(market_page::closed_text("2026-03-04T05:06:07.123456+00:00"), "2026-03-04 05:06:07 UTC");
}

}  // namespace
}  // namespace vaq::features
