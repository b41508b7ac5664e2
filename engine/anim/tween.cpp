/*
 * Plays a tween as a queue of steps, each a group of tweeners that run side by side. The tween_*
 * methods wrap a property in a getter and a setter and queue it through add. create starts drive
 * as a task of the owner, which passes the time since the last frame to advance; that runs the
 * current step and moves on once it is done. Being killed and being finished are separate end
 * states, and only the second emits the signal. Tracks belong in before the first frame, since a
 * tween without steps finishes on its first advance.
 */
#include "engine/anim/tween.h"

#include <algorithm>
#include <cstdint>

#include "engine/gui/control.h"

namespace vaq::engine {

namespace {

// Progress isn't clamped here, so the overshoot of back curves carries through to floats and
// vectors.
TweenValue lerp(const TweenValue& a, const TweenValue& b, float t) {
    if (auto* fa = std::get_if<float>(&a))
        if (auto* fb = std::get_if<float>(&b)) return *fa + (*fb - *fa) * t;
    if (auto* va = std::get_if<Vec2>(&a))
        if (auto* vb = std::get_if<Vec2>(&b)) return *va + (*vb - *va) * t;
    if (auto* ca = std::get_if<Color>(&a))
        if (auto* cb = std::get_if<Color>(&b)) return ca->lerp(*cb, t);
    return t < 1.0f ? a : b;  // mismatched kinds jump at the end
}

// Turns a relative target into an absolute one. Colors add all four channels, alpha included; for
// mismatched kinds the target is taken as it is.
TweenValue sum(const TweenValue& a, const TweenValue& b) {
    if (auto* fa = std::get_if<float>(&a))
        if (auto* fb = std::get_if<float>(&b)) return *fa + *fb;
    if (auto* va = std::get_if<Vec2>(&a))
        if (auto* vb = std::get_if<Vec2>(&b)) return *va + *vb;
    if (auto* ca = std::get_if<Color>(&a))
        if (auto* cb = std::get_if<Color>(&b)) return Color(ca->r + cb->r, ca->g + cb->g, ca->b + cb->b, ca->a + cb->a);
    return b;
}

}  // namespace

TweenRef Tween::create(Node& owner) {
    // The constructor is private, so make_shared can't be used here.
    TweenRef t(new Tween());
    t->m_task = owner.start(drive(t));
    return t;
}

Tween::~Tween() = default;

Task<void> Tween::drive(TweenRef tween) {
    // Holding the tween here keeps it alive while it runs, even if the caller drops it. Time
    // comes from the scheduler's clock, so tweens follow a fake clock in tests.
    TaskScheduler* scheduler = detail::current_scheduler();
    // Without a scheduler the tween still counts as running, but it moves only when advance is
    // called directly.
    if (!scheduler) co_return;
    std::int64_t last = scheduler->clock().monotonic_ms();
    // Once the tween is killed or finished the loop ends, and with it the reference held here.
    while (tween->is_running()) {
        co_await next_frame();
        const std::int64_t now = scheduler->clock().monotonic_ms();
        tween->advance(static_cast<double>(now - last) / 1000.0);
        last = now;
    }
}

void Tween::kill() {
    // Killing is permanent. The flag also tells run_step to stop when a setter or callback makes
    // this call in the middle of a step.
    m_killed = true;
    m_task.cancel();
}

Tweener& Tween::add(Tweener t) {
    // Defaults are copied now, so changing them on the tween later leaves this tweener alone.
    t.m_trans = m_default_trans;
    t.m_ease = m_default_ease;
    // The first tweener opens a step, and chain() wins over both parallel() and parallel mode.
    const bool join = !m_steps.empty() && !m_new_step_next && (m_parallel || m_join_next);
    if (!join) m_steps.emplace_back();
    // Both requests last for one tweener only.
    m_join_next = false;
    m_new_step_next = false;
    m_steps.back().push_back(std::move(t));
    // Callers keep this reference to set options. Adding at the end of a deque leaves references
    // to its elements valid, which a vector wouldn't.
    return m_steps.back().back();
}

Tweener& Tween::tween_value(Node& target, std::function<TweenValue()> get,
                            std::function<void(const TweenValue&)> set, TweenValue to, double seconds) {
    Tweener t;
    // The getter and setter may hold bare pointers to the target, so run_step tests this lifetime
    // before using them.
    t.m_target_life = target.lifetime();
    t.m_has_target = true;
    t.m_get = std::move(get);
    t.m_set = std::move(set);
    t.m_to = to;
    // A negative time becomes 0, which makes the track jump to its end value.
    t.m_duration = std::max(0.0, seconds);
    return add(std::move(t));
}

Tweener& Tween::tween_position(Control& c, Vec2 to, double seconds) {
    Control* p = &c;
    // The kind of value must match the property: a from() value that isn't a Vec2 makes std::get
    // throw.
    return tween_value(c, [p] { return TweenValue(p->position()); },
                       [p](const TweenValue& v) { p->set_position(std::get<Vec2>(v)); }, to, seconds);
}

Tweener& Tween::tween_scale(Control& c, Vec2 to, double seconds) {
    Control* p = &c;
    return tween_value(c, [p] { return TweenValue(p->scale()); },
                       [p](const TweenValue& v) { p->set_scale(std::get<Vec2>(v)); }, to, seconds);
}

Tweener& Tween::tween_rotation(Control& c, float to, double seconds) {
    Control* p = &c;
    return tween_value(c, [p] { return TweenValue(p->rotation()); },
                       [p](const TweenValue& v) { p->set_rotation(std::get<float>(v)); }, to, seconds);
}

Tweener& Tween::tween_opacity(Control& c, float to, double seconds) {
    Control* p = &c;
    return tween_value(c, [p] { return TweenValue(p->opacity()); },
                       [p](const TweenValue& v) { p->set_opacity(std::get<float>(v)); }, to, seconds);
}

Tweener& Tween::tween_modulate(Control& c, Color to, double seconds) {
    Control* p = &c;
    return tween_value(c, [p] { return TweenValue(p->modulate()); },
                       [p](const TweenValue& v) { p->set_modulate(std::get<Color>(v)); }, to, seconds);
}

Tweener& Tween::tween_self_modulate(Control& c, Color to, double seconds) {
    Control* p = &c;
    return tween_value(c, [p] { return TweenValue(p->self_modulate()); },
                       [p](const TweenValue& v) { p->set_self_modulate(std::get<Color>(v)); }, to, seconds);
}

Tweener& Tween::tween_method(Node& target, std::function<void(float)> set, float from, float to, double seconds) {
    Tweener& t = tween_value(
        target, [from] { return TweenValue(from); },
        [set = std::move(set)](const TweenValue& v) { set(std::get<float>(v)); }, to, seconds);
    return t;
}

Tweener& Tween::tween_interval(double seconds) {
    Tweener t;
    // Having neither a setter nor a callback is what makes run_step treat this tweener as plain
    // waiting time.
    t.m_duration = std::max(0.0, seconds);
    return add(std::move(t));
}

Tweener& Tween::tween_callback(std::function<void()> fn) {
    Tweener t;
    // Has no duration or target, so it fires as soon as its step begins, or after its delay.
    t.m_callback = std::move(fn);
    return add(std::move(t));
}

double Tween::step_length(const std::deque<Tweener>& step) {
    double length = 0.0;
    // The step lasts as long as its latest track: 1.0 s beside a 0.5 s track delayed by 0.7 s
    // gives 1.2 s.
    for (const Tweener& t : step) length = std::max(length, t.m_delay + t.m_duration);
    return length;
}

// Applies the step at time t since its start and returns true once all its tweeners are done.
// False means either that time is still needed or that the tween was killed.
bool Tween::run_step(std::deque<Tweener>& step, double t) {
    bool all_done = true;
    // Goes by index and reads the size each time, because a callback may add tweeners to this
    // step, which would invalidate iterators.
    for (std::size_t i = 0; i < step.size(); ++i) {
        Tweener& tw = step[i];
        if (tw.m_done) continue;
        // One lost target stops the whole tween, not only its own track.
        if (tw.m_has_target && tw.m_target_life.expired()) {
            kill();
            return false;
        }
        const double local = t - tw.m_delay;
        if (local < 0) {
            all_done = false;
            continue;
        }
        if (tw.m_callback) {
            // Marked before the call, so a callback that leads back into this step isn't fired
            // twice.
            tw.m_done = true;
            auto fn = tw.m_callback;
            fn();
            if (m_killed) return false;
            continue;
        }
        if (!tw.m_set) {
            tw.m_done = local >= tw.m_duration;
            all_done = all_done && tw.m_done;
            continue;
        }
        if (!tw.m_started) {
            tw.m_started = true;
            // The start is read when the track first moves, not when it was added, so it picks up
            // where earlier steps left the property.
            tw.m_start = tw.m_has_from ? tw.m_from : tw.m_get();
            // Done once, under m_started: from 10, a relative 5 becomes the target 15. Repeating
            // it each frame would keep moving the target.
            if (tw.m_relative) tw.m_to = sum(tw.m_start, tw.m_to);
        }
        // Capped at 1 so that a late frame still lands on the end value; a zero duration skips the
        // division.
        const float p = tw.m_duration > 0 ? static_cast<float>(std::min(local / tw.m_duration, 1.0)) : 1.0f;
        tw.m_set(lerp(tw.m_start, tw.m_to, ease(tw.m_trans, tw.m_ease, p)));
        if (m_killed) return false;
        // Judged by plain progress, as an eased value can pass 1 well before the end.
        tw.m_done = p >= 1.0f;
        all_done = all_done && tw.m_done;
    }
    return all_done;
}

void Tween::advance(double dt) {
    if (!is_running()) return;
    auto keep = shared_from_this();  // a finish handler may drop the last outside reference
    dt *= m_speed;
    m_total += dt;
    while (m_step < m_steps.size()) {
        // The first round adds the frame's time, later rounds only what was left over: a 0.1 s
        // frame on a 0.07 s step gives the next one 0.03 s.
        m_step_time += dt;
        if (!run_step(m_steps[m_step], m_step_time)) return;
        // The time past this step's end carries into the next one.
        dt = std::max(0.0, m_step_time - step_length(m_steps[m_step]));
        m_step_time = 0.0;
        ++m_step;
    }
    // Set before the signal, so handlers already see the tween as finished.
    m_finished = true;
    finished.emit();
}

}  // namespace vaq::engine
