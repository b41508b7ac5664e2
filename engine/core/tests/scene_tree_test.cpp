/*
 * Drives a SceneTree by hand with a FakeClock and checks what one frame does: the order of its
 * phases, the delta it passes on, deferred calls, timers and the freeing of queued nodes. Time
 * moves only through advance_ms and work happens only inside frame(), so each expectation belongs
 * to an exact frame. Nodes queued for deletion stay alive through their handlers and are gone once
 * frame() returns.
 */
#include <gtest/gtest.h>

#include "engine/core/scene_tree.h"

namespace vaq::engine {
namespace {

TEST(SceneTree, FrameRunsPhasesInOrder) {
    FakeClock clock;
    SceneTree tree(clock);
    std::vector<std::string> log;
    tree.set_input_handler([&](const InputEvent&) { log.push_back("input"); });
    Node& n = tree.root().add<Node>("n");
    n.set_process_callback([&](double) { log.push_back("process"); });
    tree.add_hook(FramePhase::Layout, [&](double) { log.push_back("layout"); });
    tree.add_hook(FramePhase::Draw, [&](double) { log.push_back("draw"); });
    // Queued before the input event, yet it runs last: the place in the frame counts, not the
    // order of queueing.
    n.call_deferred([&] { log.push_back("deferred"); });
    tree.push_input(KeyEvent{Key::Enter});
    tree.frame();
    EXPECT_EQ(log, (std::vector<std::string>{"input", "process", "layout", "draw", "deferred"}));
}

TEST(SceneTree, DeltaComesFromTheClock) {
    FakeClock clock;
    SceneTree tree(clock);
    double seen = -1;
    tree.root().set_process_callback([&](double dt) { seen = dt; });
    tree.frame();
    // The first frame has no earlier one to measure from, so its delta is zero.
    EXPECT_EQ(seen, 0.0);
    clock.advance_ms(250);
    tree.frame();
    // Deltas are in seconds: 250 ms arrive as 0.25.
    EXPECT_DOUBLE_EQ(seen, 0.25);
}

TEST(SceneTree, ProcessingCanBeSwitchedOff) {
    FakeClock clock;
    SceneTree tree(clock);
    int calls = 0;
    Node& n = tree.root().add<Node>();
    n.set_process_callback([&](double) { ++calls; });
    tree.frame();
    n.set_process(false);
    tree.frame();
    n.set_process(true);
    tree.frame();
    // Three frames ran and the middle one was switched off, which leaves two calls.
    EXPECT_EQ(calls, 2);
}

TEST(SceneTree, DeferredCallsOfAFreedNodeAreDropped) {
    FakeClock clock;
    SceneTree tree(clock);
    int calls = 0;
    Node& n = tree.root().add<Node>();
    n.call_deferred([&] { ++calls; });
    // The returned pointer is discarded, which destroys the node and its pending call with it. The
    // call queued on the tree below has no such owner and still runs.
    tree.root().remove_child(n);  // destroyed at once
    tree.call_deferred([&] { ++calls; });
    tree.frame();
    EXPECT_EQ(calls, 1);
    // A deferred call that queues another runs it in the same flush.
    tree.call_deferred([&] { tree.call_deferred([&] { ++calls; }); });
    tree.frame();
    EXPECT_EQ(calls, 2);
}

TEST(SceneTree, NodeFreesItselfAndItsParentFromItsOwnHandler) {
    FakeClock clock;
    SceneTree tree(clock);
    Node& view = tree.root().add<Node>("view");
    Node& button = view.add<Node>("button");
    Weak<Node> view_handle = view.weak();
    Weak<Node> button_handle = button.weak();
    bool ran_after_free = false;
    button.set_process_callback([&](double) {
        // A handler tearing down its own view, then still reading its own state.
        view.queue_free();
        // The button is now queued both by itself and through its parent, and must still be
        // destroyed just once.
        button.queue_free();
        ran_after_free = button.is_queued_for_deletion() && view.is_inside_tree();
    });
    tree.frame();
    EXPECT_TRUE(ran_after_free);
    EXPECT_FALSE(view_handle);
    EXPECT_FALSE(button_handle);
    EXPECT_EQ(tree.root().child_count(), 0u);
}

TEST(SceneTree, QueuedBeforeEnteringTheTreeIsFreedOnEntry) {
    FakeClock clock;
    SceneTree tree(clock);
    auto n = std::make_unique<Node>("n");
    // There is no tree yet to queue the node in, so the request has to stay with the node until it
    // enters one.
    n->queue_free();
    Weak<Node> w = n->weak();
    tree.root().add_child(std::move(n));
    tree.frame();
    EXPECT_FALSE(w);
}

TEST(SceneTree, WindowResizeIsAnnounced) {
    FakeClock clock;
    SceneTree tree(clock);
    Vec2 seen;
    tree.window_resized.connect([&](Vec2 s) { seen = s; });
    tree.set_window_size({720, 1280});
    EXPECT_EQ(seen, Vec2(720, 1280));
}

TEST(SceneTree, TimerFiresOnceAfterItsTimeAndDiesWithOwner) {
    FakeClock clock;
    SceneTree tree(clock);
    int fired = 0, owned_fired = 0;
    Node& owner = tree.root().add<Node>();
    tree.create_timer(1.0, [&] { ++fired; }, {});
    owner.after(1.0, [&] { ++owned_fired; });
    tree.frame();
    // One millisecond short of the 1.0 s both timers were given.
    clock.advance_ms(999);
    tree.frame();
    EXPECT_EQ(fired, 0);
    owner.queue_free();
    clock.advance_ms(1);
    tree.frame();  // the owner is freed at the end of this frame, after the timer ran
    EXPECT_EQ(fired, 1);
    clock.advance_ms(5000);
    // Far beyond the set time, to show that a timer does not repeat.
    tree.frame();
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(owned_fired, 1);
}

}  // namespace
}  // namespace vaq::engine
