#pragma once
// Tweens: timed steps that move properties of nodes, owned by a node and dropped with it.
// Each tween_* call adds a tweener; tweeners run one after another unless the tween is
// parallel, or the call follows parallel() (joins the running step); chain() starts a new step
// in a parallel tween. A tween starts on the frame after it is made, advances by each frame's
// delta, and emits finished once its last step ends; kill() stops it without finishing.
//
//   auto t = Tween::create(button);
//   t->tween_scale(button, {0.97f, 0.97f}, 0.07);
//   t->tween_scale(button, {1, 1}, 0.18).set_trans(Trans::Back).set_ease(Ease::Out);

#include <functional>
#include <memory>
#include <variant>
#include <deque>
#include <vector>

#include "engine/anim/easing.h"
#include "engine/core/node.h"
#include "engine/core/signal.h"
#include "engine/core/task_scheduler.h"
#include "engine/core/types.h"

namespace vaq::engine {

class Control;
class Tween;
using TweenRef = std::shared_ptr<Tween>;

using TweenValue = std::variant<float, Vec2, Color>;

// One property track (or interval or callback) inside a tween.
class Tweener {
public:
    Tweener& set_trans(Trans t) { m_trans = t; return *this; }
    Tweener& set_ease(Ease e) { m_ease = e; return *this; }
    Tweener& set_delay(double seconds) { m_delay = seconds; return *this; }
    // Starts from this value instead of the property's value when the step begins.
    Tweener& from(TweenValue v) { m_from = v; m_has_from = true; return *this; }
    // Moves by the target relative to the starting value.
    Tweener& as_relative() { m_relative = true; return *this; }
    double duration() const { return m_duration; }
    double delay() const { return m_delay; }

private:
    friend class Tween;
    std::weak_ptr<const void> m_target_life;
    bool m_has_target = false;
    std::function<TweenValue()> m_get;
    std::function<void(const TweenValue&)> m_set;
    std::function<void()> m_callback;
    TweenValue m_to = 0.0f;
    TweenValue m_from = 0.0f;
    TweenValue m_start = 0.0f;
    bool m_has_from = false;
    bool m_relative = false;
    bool m_started = false;
    bool m_done = false;
    double m_duration = 0.0;
    double m_delay = 0.0;
    Trans m_trans = Trans::Linear;
    Ease m_ease = Ease::InOut;
};

class Tween : public std::enable_shared_from_this<Tween> {
public:
    // A tween owned by owner (it stops when owner is freed).
    static TweenRef create(Node& owner);
    ~Tween();

    Tween& set_parallel(bool parallel = true) { m_parallel = parallel; return *this; }
    // The next tweener joins the step before it.
    Tween& parallel() { m_join_next = true; return *this; }
    // The next tweener starts a new step (in a parallel tween).
    Tween& chain() { m_new_step_next = true; return *this; }
    // Defaults for tweeners added after the call.
    Tween& set_trans(Trans t) { m_default_trans = t; return *this; }
    Tween& set_ease(Ease e) { m_default_ease = e; return *this; }
    // Plays faster (> 1) or slower.
    Tween& set_speed_scale(double s) { m_speed = s; return *this; }

    // --- Tracks of a control ---
    Tweener& tween_position(Control& c, Vec2 to, double seconds);
    Tweener& tween_scale(Control& c, Vec2 to, double seconds);
    Tweener& tween_rotation(Control& c, float to, double seconds);
    // The inherited opacity (modulate alpha: the control and its children).
    Tweener& tween_opacity(Control& c, float to, double seconds);
    // modulate (children too) or self_modulate (own tint).
    Tweener& tween_modulate(Control& c, Color to, double seconds);
    Tweener& tween_self_modulate(Control& c, Color to, double seconds);
    // --- Any value through a getter and a setter, bound to target's life ---
    Tweener& tween_value(Node& target, std::function<TweenValue()> get,
                         std::function<void(const TweenValue&)> set, TweenValue to, double seconds);
    // Calls set with values from..to (for any float setter).
    Tweener& tween_method(Node& target, std::function<void(float)> set, float from, float to, double seconds);
    Tweener& tween_interval(double seconds);
    Tweener& tween_callback(std::function<void()> fn);

    void kill();
    bool is_running() const { return !m_killed && !m_finished; }
    bool is_finished() const { return m_finished; }
    double elapsed() const { return m_total; }

    Signal<> finished;

    // Advances by dt seconds (the frame loop does this; tests may call it directly).
    void advance(double dt);

private:
    Tween() = default;
    Tweener& add(Tweener t);
    bool run_step(std::deque<Tweener>& step, double t);
    static double step_length(const std::deque<Tweener>& step);
    static Task<void> drive(TweenRef tween);

    std::deque<std::deque<Tweener>> m_steps;
    std::size_t m_step = 0;
    double m_step_time = 0.0;
    double m_total = 0.0;
    double m_speed = 1.0;
    bool m_parallel = false;
    bool m_join_next = false;
    bool m_new_step_next = false;
    bool m_killed = false;
    bool m_finished = false;
    Trans m_default_trans = Trans::Linear;
    Ease m_default_ease = Ease::InOut;
    TaskHandle m_task;
};

}  // namespace vaq::engine
