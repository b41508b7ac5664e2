// What a sleeping frame loop is told about the next frame, and the pacer that sleeps on it.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/core/frame_pacer.h"
#include "engine/core/scene_tree.h"

namespace vaq::engine {
namespace {

// After one settling frame (the first frame and every eventful one ask for another).
FrameDue settled(SceneTree& tree) {
    tree.frame();
    tree.frame();
    return tree.frame_due();
}

TEST(FrameDue, AnIdleTreeNeedsNoFrameUntilWoken) {
    FakeClock clock;
    SceneTree tree(clock);
    EXPECT_TRUE(tree.frame_due().next_frame);  // nothing has run yet
    const FrameDue due = settled(tree);
    EXPECT_FALSE(due.next_frame);
    EXPECT_FALSE(due.at_ms);
}

TEST(FrameDue, EachKindOfWaitTellsWhatItNeeds) {
    struct Row {
        const char* what;
        std::function<Task<void>()> task;
        bool next_frame;
        std::optional<std::int64_t> at_ms;
    };
    const Row rows[] = {
        {"a timed wait: at its time", [] { return [](void) -> Task<void> { co_await seconds(2.5); }(); }, false, 2500},
        {"frame counting: every frame", [] { return [](void) -> Task<void> { co_await frames(30); }(); }, true, {}},
        {"a polled condition: every frame", [] { return [](void) -> Task<void> { co_await until([] { return false; }); }(); },
         true, {}},
        {"a woken condition: only its limit",
         [] { return [](void) -> Task<void> { co_await until_woken([] { return false; }, 9000); }(); }, false, 9000},
        {"a woken condition without limit: nothing",
         [] { return [](void) -> Task<void> { co_await until_woken([] { return false; }); }(); }, false, {}},
    };
    for (const Row& row : rows) {
        FakeClock clock;
        SceneTree tree(clock);
        tree.tasks().spawn(row.task());
        const FrameDue due = settled(tree);
        EXPECT_EQ(due.next_frame, row.next_frame) << row.what;
        EXPECT_EQ(due.at_ms, row.at_ms) << row.what;
    }
}

Task<void> resume_when(const bool& ready, bool& resumed) {
    co_await until_woken([&] { return ready; });
    resumed = true;
}

TEST(FrameDue, AFrameInWhichSomethingHappenedIsFollowedByAnother) {
    FakeClock clock;
    SceneTree tree(clock);
    bool ready = false;
    bool resumed = false;
    tree.tasks().spawn(resume_when(ready, resumed));
    EXPECT_FALSE(settled(tree).next_frame);
    // Something changes within a frame (here: a deferred call), which the woken wait must see.
    tree.call_deferred([&] { ready = true; });
    tree.frame();
    EXPECT_TRUE(tree.frame_due().next_frame);
    tree.frame();
    EXPECT_TRUE(resumed);
    EXPECT_TRUE(tree.frame_due().next_frame);  // the resumption itself was an event
    tree.frame();
    EXPECT_FALSE(tree.frame_due().next_frame);
    tree.push_input(KeyEvent{Key::Enter});
    EXPECT_TRUE(tree.frame_due().next_frame);
}

TEST(FrameDue, ProcessingKeepsFramesComingUnlessItSaysOtherwise) {
    FakeClock clock;
    SceneTree tree(clock);
    int runs = 0;
    Node& node = tree.root().add<Node>();
    node.set_process_callback([&](double) { ++runs; });
    EXPECT_TRUE(settled(tree).next_frame);
    node.set_process_every_frame(false);
    EXPECT_FALSE(settled(tree).next_frame);
    EXPECT_EQ(runs, 4);  // still run on every frame that runs
}

TEST(FrameDue, DueSourcesGiveTheEarliestTime) {
    FakeClock clock;
    SceneTree tree(clock);
    std::optional<std::int64_t> first = 700, second;
    const auto a = tree.add_due_source([&] { return first; });
    tree.add_due_source([&] { return second; });
    EXPECT_EQ(settled(tree).at_ms, 700);
    second = 300;
    EXPECT_EQ(tree.frame_due().at_ms, 300);
    second.reset();
    tree.remove_due_source(a);
    EXPECT_FALSE(tree.frame_due().at_ms);
}

// The pacer on the real clock: each wait must end on its cause, so the limits below are only
// there to fail the test instead of hanging it.
TEST(FramePacer, SleepsUntilWokenOrDueAndKeepsTheRateWhileFramesAreWanted) {
    SystemClock clock;
    SceneTree tree(clock);
    FramePacer pacer(tree, 60);
    pacer.frame();
    pacer.frame();
    EXPECT_LT(pacer.timeout_ms(), 0);  // idle: until woken

    std::thread waker([signal = tree.wake_signal()] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        signal->wake();
    });
    pacer.wait();  // returns on the wake-up (it would never return otherwise)
    waker.join();
    EXPECT_EQ(pacer.timeout_ms(), 0);  // the wake-up is answered by the next frame
    pacer.frame();

    const std::int64_t due = clock.monotonic_ms() + 30;
    tree.add_due_source([due] { return std::optional<std::int64_t>(due); });
    EXPECT_LE(pacer.timeout_ms(), 30);
    pacer.wait();
    EXPECT_GE(clock.monotonic_ms(), due);

    tree.tasks().spawn([]() -> Task<void> { co_await frames(1000); }());
    pacer.frame();
    EXPECT_GE(pacer.timeout_ms(), 0);
    EXPECT_LE(pacer.timeout_ms(), 1000 / 60);
}

}  // namespace
}  // namespace vaq::engine
