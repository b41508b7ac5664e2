/*
 * Follows coroutine tasks through a SceneTree frame by frame: waits on frames and time, nested
 * tasks, cancellation, exceptions and joining. A spawned task runs at once up to its first wait;
 * after that only tree.frame() resumes it, so the tests count frames exactly. Results and flags
 * are passed as pointers to locals of the test, which must live as long as the task can still run.
 */
#include <gtest/gtest.h>

#include "engine/core/scene_tree.h"
#include "engine/core/task.h"

namespace vaq::engine {
namespace {

Task<int> add_later(int a, int b) {
    co_await next_frame();
    co_return a + b;
}

// Goes through the kinds of wait one after another and logs each resumption. The last wait is on
// another task, whose result comes back as the value of co_await.
Task<void> steps(std::vector<std::string>* log) {
    log->push_back("start");
    co_await next_frame();
    log->push_back("frame");
    co_await frames(2);
    log->push_back("two frames");
    co_await seconds(1.5);
    log->push_back("seconds");
    const int sum = co_await add_later(2, 3);
    log->push_back("sum " + std::to_string(sum));
}

TEST(Task, StepsResumeOnFramesAndTime) {
    FakeClock clock;
    SceneTree tree(clock);
    std::vector<std::string> log;
    Node& owner = tree.root().add<Node>();
    TaskHandle h = owner.start(steps(&log));
    EXPECT_EQ(log, (std::vector<std::string>{"start"}));
    tree.frame();
    EXPECT_EQ(log.back(), "frame");
    // frames(2) was awaited during the first frame, so this frame is only the first of the two and
    // nothing new is logged.
    tree.frame();
    EXPECT_EQ(log.size(), 2u);
    tree.frame();
    EXPECT_EQ(log.back(), "two frames");
    // The 1.5 s count from the frame that began the wait; 1499 ms is just too little and one more
    // completes it.
    clock.advance_ms(1499);
    tree.frame();
    EXPECT_EQ(log.back(), "two frames");
    clock.advance_ms(1);
    tree.frame();
    EXPECT_EQ(log.back(), "seconds");
    // add_later began its own one-frame wait in the previous frame. When it ends here, the
    // awaiting task continues in the same frame with 2 + 3.
    tree.frame();
    EXPECT_EQ(log.back(), "sum 5");
    EXPECT_TRUE(h.done());
    EXPECT_FALSE(h.cancelled());
}

// Placed as a local in a coroutine, it reports when that coroutine's frame is destroyed, even if
// the body never reaches its end.
struct Probe {
    explicit Probe(bool* destroyed) : destroyed(destroyed) {}
    ~Probe() { *destroyed = true; }
    bool* destroyed;
};

// Parks on a condition that never becomes true, so this task can end only by being dropped.
Task<void> inner_wait(bool* inner_destroyed, bool* ran_on) {
    Probe probe(inner_destroyed);
    co_await until([] { return false; });
    *ran_on = true;
}

// Waits on inner_wait and so has no wait of its own with the scheduler; both frames must go when
// the chain is dropped.
Task<void> outer(bool* inner_destroyed, bool* outer_destroyed, bool* ran_on) {
    Probe probe(outer_destroyed);
    co_await inner_wait(inner_destroyed, ran_on);
    *ran_on = true;
}

TEST(Task, FreeingTheOwnerDropsTheWholeChain) {
    FakeClock clock;
    SceneTree tree(clock);
    bool inner_destroyed = false, outer_destroyed = false, ran_on = false;
    Node& owner = tree.root().add<Node>();
    TaskHandle h = owner.start(outer(&inner_destroyed, &outer_destroyed, &ran_on));
    tree.frame();
    EXPECT_FALSE(h.done());
    owner.queue_free();
    tree.frame();  // freed at the end of this frame
    tree.frame();  // dropped on the next tick
    EXPECT_TRUE(inner_destroyed);
    EXPECT_TRUE(outer_destroyed);
    EXPECT_FALSE(ran_on);
    EXPECT_TRUE(h.cancelled());
    EXPECT_EQ(tree.tasks().active_count(), 0u);
}

TEST(Task, OwnerThatIsNotANode) {
    FakeClock clock;
    SceneTree tree(clock);
    int steps_done = 0;
    // The lambda captures nothing and takes its state as a parameter. Parameters are copied into
    // the coroutine frame, while captures would stay in the closure object, which may be gone when
    // the task resumes.
    auto run = [](int* n) -> Task<void> {
        for (;;) {
            co_await next_frame();
            ++*n;
        }
    };
    auto token = std::make_unique<LifetimeToken>();
    tree.spawn(run(&steps_done), token->lifetime());
    tree.frame();
    tree.frame();
    // The owner expires while the task is parked, so the third frame drops the endless loop
    // instead of resuming it and the count stays at 2.
    token.reset();
    tree.frame();
    EXPECT_EQ(steps_done, 2);
}

TEST(Task, CompletionFromACallbackAndCancel) {
    FakeClock clock;
    SceneTree tree(clock);
    Completion<std::string> reply;
    std::string got;
    // The Completion is taken by value, yet completing the original reaches the task: copies share
    // one state.
    auto wait = [](Completion<std::string> c, std::string* out) -> Task<void> {
        *out = co_await c;
    };
    tree.spawn(wait(reply, &got), {});
    tree.frame();
    reply.complete("ok");
    EXPECT_EQ(got, "");  // resumed by the frame loop, not by the callback
    tree.frame();
    EXPECT_EQ(got, "ok");

    Completion<void> never;
    bool resumed = false;
    auto wait2 = [](Completion<void> c, bool* r) -> Task<void> {
        co_await c;
        *r = true;
    };
    TaskHandle h = tree.spawn(wait2(never, &resumed), {});
    // Cancelled before the completion arrives; completing it afterwards must not bring the task
    // back.
    h.cancel();
    never.complete();
    tree.frame();
    EXPECT_FALSE(resumed);
    EXPECT_TRUE(h.cancelled());
}

TEST(Task, ExceptionsStayInsideTasks) {
    FakeClock clock;
    SceneTree tree(clock);
    auto thrower = []() -> Task<int> {
        co_await next_frame();
        throw std::runtime_error("boom");
    };
    std::string caught;
    auto catcher = [](auto make, std::string* out) -> Task<void> {
        try {
            // An exception thrown in the awaited task comes out of co_await here, in a later frame
            // than the one that made the task.
            co_await make();
        } catch (const std::exception& e) {
            *out = e.what();
        }
    };
    tree.spawn(catcher(thrower, &caught), {});
    // Nobody awaits this task, so its exception has nowhere to go. It must not escape from
    // tree.frame(), and the task still counts as done.
    TaskHandle bare = tree.spawn(thrower(), {});
    EXPECT_NO_THROW(tree.frame());
    EXPECT_EQ(caught, "boom");
    EXPECT_TRUE(bare.done());
}

TEST(Task, JoinWaitsForAnotherSpawnedTask) {
    FakeClock clock;
    SceneTree tree(clock);
    std::vector<int> order;
    auto slow = [](std::vector<int>* o) -> Task<void> {
        co_await frames(3);
        o->push_back(1);
    };
    auto joiner = [](TaskHandle other, std::vector<int>* o) -> Task<void> {
        co_await other.join();
        o->push_back(2);
    };
    TaskHandle first = tree.spawn(slow(&order), {});
    tree.spawn(joiner(first, &order), {});
    // The first task needs three frames; the other two leave room for the joiner to notice its
    // end.
    for (int i = 0; i < 5; ++i) tree.frame();
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

TEST(Task, StartedBeforeEnteringTheTreeRunsOnEntry) {
    FakeClock clock;
    SceneTree tree(clock);
    bool ran = false;
    auto n = std::make_unique<Node>();
    auto body = [](bool* r) -> Task<void> {
        *r = true;
        co_return;
    };
    // A detached node has no scheduler to run on, so the task is kept unstarted. Entering the tree
    // starts it within add_child, without a frame.
    TaskHandle h = n->start(body(&ran));
    EXPECT_FALSE(ran);
    tree.root().add_child(std::move(n));
    EXPECT_TRUE(ran);
    EXPECT_TRUE(h.done());
}

}  // namespace
}  // namespace vaq::engine
