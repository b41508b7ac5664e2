/*
 * Drives tweens through a fake clock and hand-run frames, so property values can be checked at
 * exact milliseconds without waiting. The tween tests build their tracks, run one frame with no
 * time passed, then step the clock and compare.
 */
#include <gtest/gtest.h>

#include "engine/anim/easing.h"
#include "engine/anim/tween.h"
#include "engine/core/scene_tree.h"
#include "engine/gui/control.h"

namespace vaq::engine {
namespace {

struct Tweens : ::testing::Test {
    FakeClock clock;
    // Declared after the clock because it is built from it; members are initialized in this order.
    SceneTree tree{clock};
    Control& control = tree.root().add<Control>();

    void step_ms(int ms) {
        // The clock moves before the frame, since the tween reads it during the frame; the other
        // way round, the time would count only in the next one.
        clock.advance_ms(ms);
        tree.frame();
    }
};

TEST(Easing, EndpointsAndShapes) {
    for (Trans t : {Trans::Linear, Trans::Sine, Trans::Quad, Trans::Cubic, Trans::Back})
        for (Ease e : {Ease::In, Ease::Out, Ease::InOut}) {
            EXPECT_NEAR(ease(t, e, 0.0f), 0.0f, 1e-6);
            EXPECT_NEAR(ease(t, e, 1.0f), 1.0f, 1e-6);
        }
    EXPECT_FLOAT_EQ(ease(Trans::Quad, Ease::In, 0.5f), 0.25f);
    // Out mirrors in: 1 - 0.5 * 0.5 = 0.75.
    EXPECT_FLOAT_EQ(ease(Trans::Quad, Ease::Out, 0.5f), 0.75f);
    // 0.25 is doubled to 0.5, cubed to 0.125 and halved to 0.0625.
    EXPECT_FLOAT_EQ(ease(Trans::Cubic, Ease::InOut, 0.25f), 0.0625f);
    EXPECT_LT(ease(Trans::Back, Ease::In, 0.2f), 0.0f);   // pulls back first
    EXPECT_GT(ease(Trans::Back, Ease::Out, 0.8f), 1.0f);  // overshoots, then settles
}

TEST_F(Tweens, ChainedStepsFollowTheFakeClock) {
    auto t = Tween::create(control);
    t->set_ease(Ease::In);
    t->tween_scale(control, {0.97f, 0.97f}, 0.07);
    // These setters act on the returned tweener, so they override the tween's defaults for this
    // step alone.
    t->tween_scale(control, {1.0f, 1.0f}, 0.18).set_trans(Trans::Back).set_ease(Ease::Out);
    int finished = 0;
    t->finished.connect([&] { ++finished; });
    tree.frame();  // the tween starts on the frame after it was made
    EXPECT_EQ(control.scale(), Vec2(1, 1));
    step_ms(35);
    EXPECT_NEAR(control.scale().x, 0.985f, 1e-4);  // halfway through the linear shrink
    step_ms(35);
    EXPECT_NEAR(control.scale().x, 0.97f, 1e-4);
    step_ms(150);  // 150 of the 180 ms: back-out has overshot past the base
    EXPECT_GT(control.scale().x, 1.0f);
    EXPECT_EQ(finished, 0);
    step_ms(30);
    EXPECT_FLOAT_EQ(control.scale().x, 1.0f);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(t->is_running());
}

TEST_F(Tweens, TimeLeftOverFromAStepCarriesIntoTheNext) {
    auto t = Tween::create(control);
    t->set_ease(Ease::In);
    t->tween_opacity(control, 0.0f, 0.1);
    t->tween_opacity(control, 1.0f, 0.1);
    tree.frame();
    step_ms(150);  // 100 ms down, then 50 ms back up
    // The second step reads its start value after the first has reached 0, so 50 of 100 ms gives
    // 0.5.
    EXPECT_NEAR(control.opacity(), 0.5f, 1e-4);
}

TEST_F(Tweens, ParallelTracksDelaysCallbacksAndAnyFloatSetter) {
    float custom = 0.0f;
    std::vector<std::string> log;
    auto t = Tween::create(control);
    t->set_parallel().set_ease(Ease::In);
    t->tween_position(control, {100, 0}, 1.0);
    // With its delay this track runs from 0.5 to 1.0 s, so it is halfway, at 15, after 750 ms.
    t->tween_method(control, [&](float v) { custom = v; }, 10.0f, 20.0f, 0.5).set_delay(0.5);
    // chain() puts the callback in a second step, so it waits for both tracks to end at 1.0 s.
    t->chain().tween_callback([&] { log.push_back("done"); });
    tree.frame();
    step_ms(500);
    EXPECT_NEAR(control.position().x, 50.0f, 1e-3);
    // The delay has just run out, so the setter has been called once with the start value; before
    // that custom was still 0.
    EXPECT_NEAR(custom, 10.0f, 1e-3);
    step_ms(250);
    EXPECT_NEAR(custom, 15.0f, 1e-3);
    EXPECT_TRUE(log.empty());
    step_ms(250);
    EXPECT_EQ(log, std::vector<std::string>{"done"});
}

TEST_F(Tweens, TintTracksAndFromValues) {
    auto t = Tween::create(control);
    t->set_ease(Ease::In);
    t->tween_self_modulate(control, Color(0.92f, 0.94f, 0.89f, 1.0f), 0.12);
    // from() sets the start whatever the current opacity is: 60 of 200 ms gives 0.3, while the
    // tint is halfway between 1 and 0.92.
    t->parallel().tween_opacity(control, 1.0f, 0.2).from(0.0f);
    tree.frame();
    step_ms(60);
    EXPECT_NEAR(control.self_modulate().r, 0.96f, 1e-4);
    EXPECT_NEAR(control.opacity(), 0.3f, 1e-4);
    EXPECT_EQ(control.modulate().r, 1.0f);  // own tint only
}

TEST_F(Tweens, KillStopsWithoutFinishing) {
    auto t = Tween::create(control);
    t->tween_opacity(control, 0.0f, 1.0);
    int finished = 0;
    t->finished.connect([&] { ++finished; });
    tree.frame();
    step_ms(100);
    // The later check compares with this captured value, after more time than the whole track
    // would have taken.
    const float at_kill = control.opacity();
    t->kill();
    step_ms(2000);
    EXPECT_EQ(control.opacity(), at_kill);
    EXPECT_EQ(finished, 0);
}

TEST_F(Tweens, DiesWithItsOwnerAndWithItsTarget) {
    auto& owner = tree.root().add<Control>();
    auto& target = tree.root().add<Control>();
    auto by_owner = Tween::create(owner);
    by_owner->tween_opacity(target, 0.0f, 1.0);
    tree.frame();
    owner.queue_free();
    step_ms(100);  // the owner goes at the end of this frame
    // Read after the frame in which the owner went, so any later change would come from a tween
    // that outlived it.
    const float stopped = target.opacity();
    step_ms(500);
    EXPECT_EQ(target.opacity(), stopped);

    auto on_target = Tween::create(control);
    on_target->tween_opacity(target, 0.0f, 1.0);
    tree.frame();
    target.queue_free();
    step_ms(100);
    step_ms(100);  // the target is gone: the tween stops instead of touching it
    EXPECT_FALSE(on_target->is_running());
    // Losing the target kills the tween, so it is neither running nor finished.
    EXPECT_FALSE(on_target->is_finished());
}

}  // namespace
}  // namespace vaq::engine
