#pragma once
// Coroutine tasks resumed by the frame loop. A Task<T> is lazy: it runs when spawned on a
// TaskScheduler (bound to an owner) or when another task awaits it. Waits suspend the whole chain
// until the scheduler finds the condition true on a later tick; when the owner is gone the chain's
// frames are destroyed without running on. An exception inside a task ends it: an awaiting parent
// sees it rethrown, a spawned task's is logged and swallowed, so none reaches the frame loop.

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>

namespace vaq::engine {

class TaskScheduler;

// How a sleeping frame loop must treat a wait (see SceneTree::frame_due).
struct WaitOptions {
    // Looked at on every frame: while one is parked, frames follow each other at the frame rate.
    bool every_frame = true;
    // For the other waits: when the condition turns true by itself, on the scheduler's clock
    // (monotonic milliseconds). Otherwise it turns true only after a wake-up or within a frame.
    std::optional<std::int64_t> deadline_ms;
};

namespace detail {

struct TaskPromiseBase {
    std::coroutine_handle<> continuation;
    std::exception_ptr error;

    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        template <typename P>
        std::coroutine_handle<> await_suspend(std::coroutine_handle<P> h) noexcept {
            auto next = h.promise().continuation;
            return next ? next : std::noop_coroutine();
        }
        void await_resume() noexcept {}
    };

    std::suspend_always initial_suspend() noexcept { return {}; }
    FinalAwaiter final_suspend() noexcept { return {}; }
    void unhandled_exception() noexcept { error = std::current_exception(); }
};

template <typename T>
struct TaskPromise : TaskPromiseBase {
    std::optional<T> value;
    template <typename U>
    void return_value(U&& v) {
        value.emplace(std::forward<U>(v));
    }
};

template <>
struct TaskPromise<void> : TaskPromiseBase {
    void return_void() noexcept {}
};

// Registers the currently running task chain's wait with its scheduler. Returns false when no
// scheduler is driving the caller (the awaiter then continues without suspending).
bool suspend_current(std::coroutine_handle<> leaf, std::function<bool()> ready, WaitOptions options = {});
TaskScheduler* current_scheduler();

}  // namespace detail

template <typename T = void>
class [[nodiscard]] Task {
public:
    struct promise_type : detail::TaskPromise<T> {
        Task get_return_object() {
            return Task(std::coroutine_handle<promise_type>::from_promise(*this));
        }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Task() = default;
    explicit Task(Handle h) : m_handle(h) {}
    Task(Task&& o) noexcept : m_handle(std::exchange(o.m_handle, {})) {}
    Task& operator=(Task&& o) noexcept {
        if (this != &o) {
            destroy();
            m_handle = std::exchange(o.m_handle, {});
        }
        return *this;
    }
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    ~Task() { destroy(); }

    bool valid() const { return static_cast<bool>(m_handle); }
    bool done() const { return m_handle && m_handle.done(); }

    // Awaiting a task runs it inside the awaiting chain.
    bool await_ready() const noexcept { return !m_handle || m_handle.done(); }
    std::coroutine_handle<> await_suspend(std::coroutine_handle<> parent) noexcept {
        m_handle.promise().continuation = parent;
        return m_handle;
    }
    T await_resume() {
        if (!m_handle) throw std::logic_error("awaited an empty task");
        auto& p = m_handle.promise();
        if (p.error) std::rethrow_exception(p.error);
        if constexpr (!std::is_void_v<T>) return std::move(*p.value);
    }

    Handle release() { return std::exchange(m_handle, {}); }

private:
    void destroy() {
        if (m_handle) m_handle.destroy();
        m_handle = {};
    }
    Handle m_handle;
};

// Awaitable that resumes once a condition holds; the condition is polled once per frame.
class WaitUntil {
public:
    explicit WaitUntil(std::function<bool()> ready, WaitOptions options = {})
        : m_ready(std::move(ready)), m_options(options) {}
    bool await_ready() { return m_ready(); }
    bool await_suspend(std::coroutine_handle<> h) {
        return detail::suspend_current(h, std::move(m_ready), m_options);
    }
    void await_resume() const noexcept {}

private:
    std::function<bool()> m_ready;
    WaitOptions m_options;
};

// Resumes on the next frame.
WaitUntil next_frame();
// Resumes after n frames (n <= 0: immediately).
WaitUntil frames(int n);
// Resumes once the scheduler's clock has moved on by s seconds (at least one frame later).
WaitUntil seconds(double s);
// Resumes once ready() returns true; checked now and then once per frame.
WaitUntil until(std::function<bool()> ready);
// The same, without keeping a sleeping loop awake: checked on the frames that run anyway (after a
// wake-up, at a due time, after a frame in which something happened) and at deadline_ms of the
// scheduler's clock. What ready() reads must change within a frame, or come with a wake-up.
WaitUntil until_woken(std::function<bool()> ready, std::optional<std::int64_t> deadline_ms = {});

// A value delivered later, e.g. from a network callback: keep a copy, call complete() when the
// value is there; a task awaiting it resumes on the next tick.
template <typename T = void>
class Completion {
    struct State {
        std::optional<T> value;
    };

public:
    Completion() : m_state(std::make_shared<State>()) {}
    void complete(T value) const {
        if (!m_state->value) m_state->value.emplace(std::move(value));
    }
    bool is_complete() const { return m_state->value.has_value(); }
    const T* peek() const { return m_state->value ? &*m_state->value : nullptr; }

    bool await_ready() const { return is_complete(); }
    bool await_suspend(std::coroutine_handle<> h) const {
        auto state = m_state;
        return detail::suspend_current(h, [state] { return state->value.has_value(); });
    }
    T await_resume() const { return *m_state->value; }

private:
    std::shared_ptr<State> m_state;
};

template <>
class Completion<void> {
    struct State {
        bool done = false;
    };

public:
    Completion() : m_state(std::make_shared<State>()) {}
    void complete() const { m_state->done = true; }
    bool is_complete() const { return m_state->done; }

    bool await_ready() const { return is_complete(); }
    bool await_suspend(std::coroutine_handle<> h) const {
        auto state = m_state;
        return detail::suspend_current(h, [state] { return state->done; });
    }
    void await_resume() const noexcept {}

private:
    std::shared_ptr<State> m_state;
};

}  // namespace vaq::engine
