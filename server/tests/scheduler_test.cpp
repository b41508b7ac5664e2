// The service's scheduler: timers, a strand per key, and a stop that waits for running work.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "server/core/scheduler.h"
#include "server/tests/support/server_process.h"

namespace vaq::server::testing {
namespace {

using namespace std::chrono_literals;

// Posts 80 jobs, 40 for each key, and lets them count their own overlaps: a fetch_add that returns
// more than 0 on entry means another job is still inside. Key a's counter must not see that once,
// while the counter shared by both keys must see it at least once.
TEST(SchedulerTest, WorkOfOneKeyNeverOverlapsWhileKeysRunSideBySide)
{
    Scheduler scheduler(4);
    std::atomic<int> inside_a{0}, overlaps{0}, done{0}, together{0}, inside_any{0};
    for (int i = 0; i < 40; ++i) {
        for (const char* key : {"room:a", "room:b"}) {
            scheduler.post(key, [&, key] {
                bool a = std::string(key) == "room:a";
                if (a && inside_a.fetch_add(1) > 0) ++overlaps;
                if (inside_any.fetch_add(1) > 0) ++together;
                std::this_thread::sleep_for(1ms);
                inside_any.fetch_sub(1);
                if (a) inside_a.fetch_sub(1);
                ++done;
            });
        }
    }
    // done is raised last in each job, so 80 means the other counters are final.
    ASSERT_TRUE(wait_until([&] { return done == 80; }, 20s));
    EXPECT_EQ(overlaps.load(), 0);
    EXPECT_GT(together.load(), 0);  // a and b did run at the same time
}

TEST(SchedulerTest, TimersFireAfterTheirDelayAndRepeatsStopWithTheScheduler)
{
    std::atomic<int> once{0}, ticks{0};
    auto start = std::chrono::steady_clock::now();
    // Starts at -1, so a timer that did not write it fails the check for 50.
    std::atomic<std::int64_t> fired_after_ms{-1};
    {
        // The block ends the scheduler's life before ticks is read again below.
        Scheduler scheduler;
        scheduler.after(50ms, "once", [&] {
            fired_after_ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
            ++once;
        });
        scheduler.every(5ms, "sweep", [&] {
            ++ticks;
            // Five ticks can only be reached if the repeat outlives this throw on the second.
            if (ticks == 2) throw std::runtime_error("a failing sweep runs on");
        });
        ASSERT_TRUE(wait_until([&] { return once == 1 && ticks >= 5; }, 20s));
    }
    EXPECT_GE(fired_after_ms.load(), 50);
    int stopped_at = ticks;
    std::this_thread::sleep_for(30ms);
    EXPECT_EQ(ticks.load(), stopped_at);
}

}  // namespace
}  // namespace vaq::server::testing
