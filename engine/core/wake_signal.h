#pragma once
// The one thing a sleeping frame loop waits on. Work that finishes off the frame thread (a
// network reply, a decoded picture) calls wake(), and the loop runs a frame at once. A window
// plugs in its platform's event queue as the notifier, so input and wake-ups end one wait;
// without a notifier the loop waits here, on a condition variable.
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

namespace vaq::engine {

class WakeSignal {
public:
    // Any thread.
    void wake();
    // Frame thread: whether a wake-up came since the last take(); clears it.
    bool take();
    // The same without clearing it.
    bool pending() const;
    // Frame thread, without a notifier: blocks until a wake-up or for at most timeout_ms
    // (below 0: no limit). True when woken; the wake-up stays pending for take().
    bool wait_for(std::int64_t timeout_ms);
    // The platform's way to end its own wait; called by wake() on the waking thread.
    void set_notifier(std::function<void()> notify);

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_woken;
    bool m_pending = false;
    std::shared_ptr<const std::function<void()>> m_notify;
};

using WakeSignalRef = std::shared_ptr<WakeSignal>;

}  // namespace vaq::engine
