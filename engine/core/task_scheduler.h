#pragma once
// Runs spawned tasks: each tick resumes the chains whose wait is over and drops the chains whose
// owner is gone. The scene tree ticks it once per frame.

#include <cstdint>
#include <memory>
#include <vector>

#include <optional>

#include "engine/core/clock.h"
#include "engine/core/task.h"
#include "engine/core/wake_signal.h"
#include "engine/core/weak.h"

namespace vaq::engine {

// When the frame loop next needs a frame: at the next slot the frame rate allows, at a time of
// the clock (monotonic milliseconds), or — neither set — only after a wake-up.
struct FrameDue {
    bool next_frame = false;
    std::optional<std::int64_t> at_ms;

    void at(std::int64_t ms) {
        if (!at_ms || ms < *at_ms) at_ms = ms;
    }
    void merge(const FrameDue& other) {
        next_frame = next_frame || other.next_frame;
        if (other.at_ms) at(*other.at_ms);
    }
};

namespace detail {
// A number from one sequence for the whole program, rising with each call, on any thread: it
// orders "ended on another thread" against "this tick began".
std::uint64_t next_stamp();
}  // namespace detail

// Follows one spawned task. A cancelled task never runs on; its frames are destroyed on the
// scheduler's next tick.
class TaskHandle {
public:
    TaskHandle() = default;
    bool done() const;       // finished, cancelled or dropped (or never spawned)
    bool cancelled() const;  // ended before finishing
    void cancel();
    // Awaitable: resumes once the task has ended for any reason.
    WaitUntil join() const;
    // A handle for a task that is handed to a scheduler later (spawn_into).
    static TaskHandle pending();

private:
    friend class TaskScheduler;
    struct State;
    explicit TaskHandle(std::shared_ptr<State> s) : m_state(std::move(s)) {}
    std::shared_ptr<State> m_state;
};

class TaskScheduler {
public:
    explicit TaskScheduler(const Clock& clock);
    ~TaskScheduler();
    TaskScheduler(const TaskScheduler&) = delete;
    TaskScheduler& operator=(const TaskScheduler&) = delete;

    // Starts the task at once (it runs to its first wait) and keeps it until it ends, is
    // cancelled, or owner expires. An empty owner means the scheduler itself owns it.
    template <typename T>
    TaskHandle spawn(Task<T> task, std::weak_ptr<const void> owner) {
        auto handle = task.release();
        if (!handle) return {};
        const bool has_owner = !is_unset(owner);
        return start(handle, &handle.promise(), std::move(owner), has_owner, {});
    }
    template <typename T>
    TaskHandle spawn(Task<T> task) {
        auto handle = task.release();
        if (!handle) return {};
        return start(handle, &handle.promise(), {}, false, {});
    }

    // Spawns into a handle made by TaskHandle::pending(); a handle cancelled meanwhile drops
    // the task unstarted.
    TaskHandle spawn_into(const TaskHandle& pending, Task<void> task,
                          std::weak_ptr<const void> owner, bool has_owner);

    // Resumes every chain whose wait is over; drops chains whose owner is gone. Returns how many
    // chains it resumed or dropped.
    std::size_t tick();
    // What the parked waits need of the frame loop.
    FrameDue due() const;
    // A stamp taken when the current tick began (see detail::next_stamp): work that ended on
    // another thread with a later stamp is taken on the next tick, never halfway through this one.
    std::uint64_t tick_stamp() const { return m_tick_stamp; }
    // Wakes the frame loop that runs this scheduler; handed to work on other threads.
    const WakeSignalRef& wake_signal() const { return m_wake; }
    std::uint64_t frame() const { return m_frame; }
    void advance_frame() { ++m_frame; }
    const Clock& clock() const { return m_clock; }
    std::size_t active_count() const;
    void cancel_all();

    // Used by the awaitables.
    struct Entry;
    bool park(std::coroutine_handle<> leaf, std::function<bool()> ready, WaitOptions options);

private:
    TaskHandle start(std::coroutine_handle<> root, detail::TaskPromiseBase* promise,
                     std::weak_ptr<const void> owner, bool has_owner,
                     std::shared_ptr<TaskHandle::State> state);
    void resume(Entry& e, std::coroutine_handle<> h);
    void finish(Entry& e);
    void drop(Entry& e);
    bool owner_gone(const Entry& e) const;

    const Clock& m_clock;
    std::vector<std::unique_ptr<Entry>> m_entries;
    std::uint64_t m_frame = 0;
    bool m_ticking = false;
    std::uint64_t m_tick_stamp = 0;
    WakeSignalRef m_wake = std::make_shared<WakeSignal>();
};

}  // namespace vaq::engine
