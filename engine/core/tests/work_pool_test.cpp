// Jobs on the worker pool: their results come back to the awaiting task on the frame thread.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <chrono>
#include <thread>
#include <vector>

#include "engine/core/scene_tree.h"
#include "engine/core/work_pool.h"

namespace vaq::engine {
namespace {

// Carries a value that owns memory, so the test sees whether a result arrives whole after being
// moved between threads.
struct Payload {
    bool here = false;
    std::optional<std::vector<int>> numbers;
};

// Not a coroutine itself; it passes on the task made by the pool. The job captures n by value
// because it may run after this function has returned.
Task<Payload> made_on(WorkPool& pool, int n) {
    return pool.run<Payload>([n] {
        Payload p;
        p.here = true;
        p.numbers = std::vector<int>(static_cast<std::size_t>(n), 7);
        return p;
    });
}

Task<std::thread::id> thread_of_a_job(WorkPool& pool) {
    return pool.run<std::thread::id>([] { return std::this_thread::get_id(); });
}

// Keeps references to the pool and the vector across the wait, so both must outlive the task. The
// push_back happens on the frame thread, so several of these tasks can share one vector without a
// lock.
Task<void> collect(WorkPool& pool, int n, std::vector<Payload>& into) {
    Task<Payload> job = made_on(pool, n);
    Payload p = co_await std::move(job);
    into.push_back(std::move(p));
}

Task<void> ask_thread(WorkPool& pool, std::thread::id& into) {
    Task<std::thread::id> job = thread_of_a_job(pool);
    into = co_await std::move(job);
}

// The flag is set only if the task is resumed after its job, which is what the drop test looks
// for.
Task<void> wait_for_five(WorkPool& pool, bool& resumed) {
    Task<int> job = pool.run<int>([] { return 5; });
    co_await std::move(job);
    resumed = true;
}

TEST(WorkPool, ResultsComeBackOffTheFrameThreadAndWakeTheLoop) {
    FakeClock clock;
    SceneTree tree(clock);
    WorkPool pool(2);
    std::vector<Payload> got;
    std::thread::id worker;
    for (int i = 1; i <= 3; ++i) tree.tasks().spawn(collect(pool, i * 100, got));
    tree.tasks().spawn(ask_thread(pool, worker));
    // Jobs can end in any order and one frame may take in several, so the loop checks for the
    // results instead of counting wake-ups. A default thread id stands for no thread and marks the
    // answer as still missing.
    while (got.size() < 3 || worker == std::thread::id()) {
        // Each result wakes the tree; the limit only keeps a broken build from hanging.
        ASSERT_TRUE(tree.wake_signal()->wait_for(20'000));
        tree.wake_signal()->take();
        tree.frame();
    }
    std::size_t total = 0;
    for (const Payload& p : got) {
        EXPECT_TRUE(p.here);
        ASSERT_TRUE(p.numbers.has_value());
        total += p.numbers->size();
    }
    // The jobs made 100, 200 and 300 numbers.
    EXPECT_EQ(total, 600u);
    EXPECT_NE(worker, std::this_thread::get_id());
    // A worker counts its job done just after handing the result over.
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (pool.pending() != 0 && std::chrono::steady_clock::now() < give_up) std::this_thread::yield();
    EXPECT_EQ(pool.pending(), 0u);
}

TEST(WorkPool, ATaskDroppedWhileItsJobRunsDropsTheResult) {
    FakeClock clock;
    SceneTree tree(clock);
    WorkPool pool(1);
    auto owner = std::make_shared<int>(1);
    bool resumed = false;
    // The task runs to its wait inside spawn, so the job is already under way when the owner goes.
    // The scheduler holds the owner weakly, and the reset below removes the last strong reference.
    tree.tasks().spawn(wait_for_five(pool, resumed), owner);
    owner.reset();
    // The finished job wakes the loop even though no one wants its result any more.
    ASSERT_TRUE(tree.wake_signal()->wait_for(20'000));
    // This tick finds the owner gone and drops the task before it can take the result.
    tree.frame();
    EXPECT_FALSE(resumed);
}

}  // namespace
}  // namespace vaq::engine
