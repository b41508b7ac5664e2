/*
 * Remembers that something asked for a frame. wake() sets a flag under the mutex, and take() and
 * wait_for() read it under the same mutex, so a wake-up sent before the wait begins is not lost.
 * Several wake-ups before one take() count as one.
 */
#include "engine/core/wake_signal.h"

#include <chrono>

namespace vaq::engine {

void WakeSignal::wake() {
    std::shared_ptr<const std::function<void()>> notify;
    {
        std::lock_guard lock(m_mutex);
        m_pending = true;
        notify = m_notify;
    }
    m_woken.notify_all();
    // Outside the lock: the platform takes its own.
    if (notify && *notify) (*notify)();
}

bool WakeSignal::take() {
    std::lock_guard lock(m_mutex);
    const bool was = m_pending;
    m_pending = false;
    return was;
}

bool WakeSignal::pending() const {
    std::lock_guard lock(m_mutex);
    return m_pending;
}

bool WakeSignal::wait_for(std::int64_t timeout_ms) {
    std::unique_lock lock(m_mutex);
    if (timeout_ms < 0) {
        m_woken.wait(lock, [this] { return m_pending; });
        return true;
    }
    return m_woken.wait_for(lock, std::chrono::milliseconds(timeout_ms), [this] { return m_pending; });
}

void WakeSignal::set_notifier(std::function<void()> notify) {
    // Null stands for no notifier. wake() calls through its own copy of the pointer, so a notifier
    // replaced during its call stays alive.
    auto shared = notify ? std::make_shared<const std::function<void()>>(std::move(notify)) : nullptr;
    std::lock_guard lock(m_mutex);
    m_notify = std::move(shared);
}

}  // namespace vaq::engine
