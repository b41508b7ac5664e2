/*
 * Combines the frame rate and the tree's due times into one timeout; frame() notes when it began,
 * and the next wait() is measured from there.
 */
#include "engine/core/frame_pacer.h"

#include <algorithm>

namespace vaq::engine {

FramePacer::FramePacer(SceneTree& tree, int fps, Wait wait) : m_tree(tree), m_fps(fps), m_wait(std::move(wait)) {}

void FramePacer::frame() {
    // A wake-up that came before this frame is answered by it.
    m_tree.wake_signal()->take();
    m_last_frame_ms = m_tree.clock().monotonic_ms();
    m_tree.frame();
}

std::int64_t FramePacer::timeout_ms() const {
    if (m_tree.wake_signal()->pending()) return 0;
    const FrameDue due = m_tree.frame_due();
    const std::int64_t now = m_tree.clock().monotonic_ms();
    std::int64_t timeout = -1;
    if (due.next_frame) {
        // Counting from the frame's start makes its own work part of the slot: at 60 fps a slot is
        // 16 ms, so 10 ms in, 6 remain.
        const std::int64_t slot = m_fps > 0 && m_last_frame_ms >= 0 ? m_last_frame_ms + 1000 / m_fps : now;
        timeout = std::max<std::int64_t>(0, slot - now);
    }
    if (due.at_ms) {
        const std::int64_t until_due = std::max<std::int64_t>(0, *due.at_ms - now);
        // -1 means no limit and must stay out of the minimum, or it would beat a due time of 40
        // ms.
        timeout = timeout < 0 ? until_due : std::min(timeout, until_due);
    }
    return timeout;
}

void FramePacer::wait() {
    const std::int64_t timeout = timeout_ms();
    if (timeout == 0) return;
    if (m_wait) m_wait(timeout);
    else m_tree.wake_signal()->wait_for(timeout);
}

}  // namespace vaq::engine
