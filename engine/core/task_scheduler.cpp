/*
 * Drives coroutine chains from one wait to the next. start() files an Entry and runs it to its
 * first wait, park() records what the chain waits for, and tick() polls those conditions and
 * resumes the chains that are ready. Awaiters know only their coroutine handle, so the
 * thread-local g_current tells them which entry to park on. finish() and drop() destroy the
 * coroutine and clear root, but tick() removes the entry itself later. Handles share only the
 * State, which therefore outlives the entry.
 */
#include "engine/core/task_scheduler.h"

#include <atomic>
#include <cstdio>

namespace vaq::engine {

// Shared by the entry and its handles. cancel_requested is the order to the scheduler; done and
// cancelled are what callers see.
struct TaskHandle::State {
    bool done = false;
    bool cancelled = false;
    bool cancel_requested = false;
    TaskScheduler* scheduler = nullptr;
};

// root is the outermost coroutine, which the entry owns; leaf is the innermost suspended one, only
// borrowed. If A awaits B and B awaits seconds(1), root is A and leaf is B: resuming B runs it to
// its end, which then continues A. An empty root marks an entry that is over.
struct TaskScheduler::Entry {
    std::coroutine_handle<> root;
    detail::TaskPromiseBase* promise = nullptr;
    std::coroutine_handle<> leaf;
    std::function<bool()> ready;
    WaitOptions options;
    std::weak_ptr<const void> owner;
    bool has_owner = false;
    bool running = false;
    std::shared_ptr<TaskHandle::State> state;
};

namespace {

struct Current {
    TaskScheduler* scheduler = nullptr;
    TaskScheduler::Entry* entry = nullptr;
};
thread_local Current g_current;

// Restores the previous value rather than clearing it: a task may spawn another, which runs at
// once inside it, and must afterwards park on its own entry again.
class CurrentScope {
public:
    CurrentScope(TaskScheduler* s, TaskScheduler::Entry* e) : m_saved(g_current) {
        g_current = {s, e};
    }
    ~CurrentScope() { g_current = m_saved; }

private:
    Current m_saved;
};

}  // namespace

namespace detail {

bool suspend_current(std::coroutine_handle<> leaf, std::function<bool()> ready, WaitOptions options) {
    if (!g_current.scheduler) return false;
    return g_current.scheduler->park(leaf, std::move(ready), options);
}

TaskScheduler* current_scheduler() { return g_current.scheduler; }

// One sequence for the whole process, starting at 1; being atomic, it gives distinct values across
// threads.
std::uint64_t next_stamp() {
    static std::atomic<std::uint64_t> sequence{0};
    return ++sequence;
}

}  // namespace detail

// An empty handle counts as done but not as cancelled.
bool TaskHandle::done() const { return !m_state || m_state->done; }
bool TaskHandle::cancelled() const { return m_state && m_state->cancelled; }

// Only marks the state, since the caller may be the task itself, whose frame cannot be destroyed
// while it runs. It continues to its next wait, and a later tick() destroys it; done() and join()
// see the end at once.
void TaskHandle::cancel() {
    if (!m_state || m_state->done) return;
    m_state->cancel_requested = true;
    m_state->cancelled = true;
    m_state->done = true;
}

// A handle given out before its task exists; spawn_into() later attaches the task to the same
// state.
TaskHandle TaskHandle::pending() { return TaskHandle(std::make_shared<State>()); }

TaskHandle TaskScheduler::spawn_into(const TaskHandle& pending, Task<void> task,
                                     std::weak_ptr<const void> owner, bool has_owner) {
    auto handle = task.release();
    if (!handle) return pending;
    // Cancelled while still pending: the released coroutine has no other owner, so it is destroyed
    // here without having run.
    if (!pending.m_state || pending.m_state->done) {
        handle.destroy();
        return pending;
    }
    return start(handle, &handle.promise(), std::move(owner), has_owner, pending.m_state);
}

WaitUntil TaskHandle::join() const {
    // Captures the state, not the handle, so the wait outlives this TaskHandle.
    auto state = m_state;
    return WaitUntil([state] { return !state || state->done; });
}

TaskScheduler::TaskScheduler(const Clock& clock) : m_clock(clock) {}

TaskScheduler::~TaskScheduler() { cancel_all(); }

void TaskScheduler::cancel_all() {
    // Destroying a frame runs destructors that may spawn tasks; with the list moved out, those do
    // not disturb this loop.
    auto entries = std::move(m_entries);
    m_entries.clear();
    for (auto& e : entries) drop(*e);
}

std::size_t TaskScheduler::active_count() const {
    std::size_t n = 0;
    // Entries that are over stay listed until the end of a tick and are not counted.
    for (const auto& e : m_entries)
        if (e->root) ++n;
    return n;
}

// Runs the task before returning, so the handle may already be done. If the owner is already gone,
// the body never starts.
TaskHandle TaskScheduler::start(std::coroutine_handle<> root, detail::TaskPromiseBase* promise,
                                std::weak_ptr<const void> owner, bool has_owner,
                                std::shared_ptr<TaskHandle::State> state) {
    auto entry = std::make_unique<Entry>();
    entry->root = root;
    entry->promise = promise;
    entry->owner = std::move(owner);
    entry->has_owner = has_owner;
    entry->state = state ? std::move(state) : std::make_shared<TaskHandle::State>();
    entry->state->scheduler = this;
    TaskHandle handle(entry->state);
    // Stays valid when nested spawns grow m_entries, because the vector holds pointers to the
    // entries.
    Entry& e = *entry;
    m_entries.push_back(std::move(entry));
    if (owner_gone(e)) {
        drop(e);
    } else {
        resume(e, root);
    }
    return handle;
}

bool TaskScheduler::park(std::coroutine_handle<> leaf, std::function<bool()> ready, WaitOptions options) {
    // A chain has one wait at a time, so each park replaces the previous leaf and condition.
    Entry* e = g_current.entry;
    if (!e) return false;
    e->leaf = leaf;
    e->ready = std::move(ready);
    e->options = options;
    return true;
}

FrameDue TaskScheduler::due() const {
    FrameDue due;
    for (const auto& e : m_entries) {
        if (!e->root || e->running) continue;
        // A chain to drop, or one not yet parked, is dealt with on the next tick.
        if (owner_gone(*e) || !e->leaf || !e->ready || e->options.every_frame) {
            due.next_frame = true;
            continue;
        }
        // A wait with neither a deadline nor every_frame adds nothing here: only a wake-up or
        // another frame gets it checked.
        if (e->options.deadline_ms) due.at(*e->options.deadline_ms);
    }
    return due;
}

bool TaskScheduler::owner_gone(const Entry& e) const {
    return (e.has_owner && e.owner.expired()) || e.state->cancel_requested;
}

void TaskScheduler::resume(Entry& e, std::coroutine_handle<> h) {
    // Cleared before resuming, because the coroutine may park again during h.resume() and that new
    // wait must survive.
    e.leaf = {};
    e.ready = nullptr;
    e.running = true;
    {
        CurrentScope scope(this, &e);
        h.resume();
    }
    e.running = false;
    // A root that is not done has parked again and stays listed.
    if (e.root && e.root.done()) finish(e);
}

void TaskScheduler::finish(Entry& e) {
    // The error lives in the promise, inside the frame, so it is reported before root is
    // destroyed.
    if (e.promise && e.promise->error) {
        try {
            std::rethrow_exception(e.promise->error);
        } catch (const std::exception& ex) {
            std::fprintf(stderr, "task ended by an exception: %s\n", ex.what());
        } catch (...) {
            std::fprintf(stderr, "task ended by an unknown exception\n");
        }
    }
    e.root.destroy();
    e.root = {};
    e.state->done = true;
}

void TaskScheduler::drop(Entry& e) {
    if (!e.root) return;
    // Destroying the root also destroys the awaited tasks held in its frame, down to the leaf.
    e.root.destroy();
    e.root = {};
    e.state->done = true;
    e.state->cancelled = true;
}

std::size_t TaskScheduler::tick() {
    // A condition or task that calls tick() itself gets 0 instead of a nested pass.
    if (m_ticking) return 0;
    m_ticking = true;
    m_tick_stamp = detail::next_stamp();
    std::size_t moved = 0;
    // Tasks spawned during this tick have already run to their first wait; they are visited
    // from the next tick on.
    const std::size_t count = m_entries.size();
    for (std::size_t i = 0; i < count && i < m_entries.size(); ++i) {
        Entry& e = *m_entries[i];
        if (!e.root || e.running) continue;
        if (owner_gone(e)) {
            drop(e);
            // Drops count as movement too, so frame() treats the frame as eventful.
            ++moved;
            continue;
        }
        if (!e.leaf || !e.ready) continue;
        bool ready = false;
        {
            CurrentScope scope(this, &e);
            ready = e.ready();
        }
        if (ready) {
            resume(e, e.leaf);
            ++moved;
        }
    }
    // Removed only after the loop, so the indexes hold while tasks run.
    std::erase_if(m_entries, [](const std::unique_ptr<Entry>& e) { return !e->root; });
    m_ticking = false;
    return moved;
}

WaitUntil next_frame() { return frames(1); }

WaitUntil frames(int n) {
    TaskScheduler* s = detail::current_scheduler();
    if (n <= 0 || !s) return WaitUntil([] { return true; });
    // Called in frame 10, frames(2) waits for frame 12. The scheduler is looked up when this is
    // called, not when the result is awaited; outside a task the wait is ready at once.
    const std::uint64_t target = s->frame() + static_cast<std::uint64_t>(n);
    return WaitUntil([s, target] { return s->frame() >= target; });
}

WaitUntil seconds(double s) {
    TaskScheduler* sched = detail::current_scheduler();
    if (!sched) return WaitUntil([] { return true; });
    // Rounds to the nearest millisecond: at 1000, a wait of 0.0166 s adds 17 and is due at 1017.
    const std::int64_t deadline =
        sched->clock().monotonic_ms() + static_cast<std::int64_t>(s * 1000.0 + 0.5);
    // Keeps even a zero wait from being ready in the current frame.
    const std::uint64_t first = sched->frame() + 1;
    return WaitUntil(
        [sched, deadline, first] {
            return sched->frame() >= first && sched->clock().monotonic_ms() >= deadline;
        },
        WaitOptions{false, deadline});
}

WaitUntil until(std::function<bool()> ready) { return WaitUntil(std::move(ready)); }

WaitUntil until_woken(std::function<bool()> ready, std::optional<std::int64_t> deadline_ms) {
    return WaitUntil(std::move(ready), WaitOptions{false, deadline_ms});
}

}  // namespace vaq::engine

