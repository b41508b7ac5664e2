/*
 * Runs one table of reading, settings and clock value through the retry decision, then checks
 * separately how the attempt limit is read from the settings.
 */
#include "features/tarot/tarot_retry.h"

#include <gtest/gtest.h>

namespace vaq::features {
namespace {

using Json = vaq::model::Json;

TEST(TarotRetry, AReadingIsRetriedOnlyWhilePendingOrFailedForATransientCauseWithAttemptsLeft) {
  const Json three = Json::object();  // max_attempts absent: 3
  const Json five = {{"max_attempts", 5}};
  // The attempt limit is exclusive and the waiting time inclusive: 2 attempts of 3 may go on, 3 of
  // 3 may not, and a retry_after of 120 refuses at 100 but allows at 120. A failed reading without
  // an error_code is refused, and so is a null reading.
  const struct {
    Json reading;
    Json settings;
    double now;
    bool eligible;
  } cases[] = {
      {{{"status", "pending"}}, three, 0, true},
      {{{"status", "pending"}, {"attempts", 2}}, three, 0, true},
      {{{"status", "pending"}, {"attempts", 3}}, three, 0, false},
      {{{"status", "failed"}, {"error_code", "network"}, {"attempts", 3}}, five, 0, true},
      {{{"status", "failed"}, {"error_code", "network"}, {"attempts", 5}}, five, 0, false},
      {{{"status", "failed"}, {"error_code", "network"}, {"retry_after", 120}}, three, 100, false},
      {{{"status", "failed"}, {"error_code", "network"}, {"retry_after", 120}}, three, 120, true},
      {{{"status", "failed"}, {"error_code", "provider_rate"}}, three, 0, true},
      {{{"status", "failed"}, {"error_code", "provider_error"}}, three, 0, true},
      {{{"status", "failed"}, {"error_code", "invalid_response"}}, three, 0, true},
      {{{"status", "failed"}, {"error_code", "interrupted"}}, three, 0, true},
      {{{"status", "failed"}, {"error_code", "provider_auth"}}, three, 0, false},
      {{{"status", "failed"}, {"error_code", "provider_balance"}}, three, 0, false},
      {{{"status", "failed"}}, three, 0, false},
      {{{"status", "reading"}}, three, 0, false},
      {{{"status", "ready"}}, three, 0, false},
      {Json(), three, 0, false},
  };
  // The failing row is printed in full, since the loop gives the cases no names.
  for (const auto& c : cases)
    EXPECT_EQ(tarot_retry::eligible(c.reading, c.settings, c.now), c.eligible)
        << c.reading.dump() << " " << c.settings.dump() << " at " << c.now;
  EXPECT_EQ(tarot_retry::max_attempts(Json::object()), 3);
  // A limit stored as the floating-point number 4.0 still has to come out as the integer 4.
  EXPECT_EQ(tarot_retry::max_attempts({{"max_attempts", 4.0}}), 4);
}

}  // namespace
}  // namespace vaq::features
