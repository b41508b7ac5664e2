#pragma once
// Paces the frames of a loop that sleeps between them. After a frame it works out how long the
// loop may wait: until the next frame slot while anything needs frames, until the earliest due
// time the tree exposes, or, with nothing due, until woken. It then waits on one source: the
// platform's wait (a window's event queue, which the tree's wake signal also ends) or, without
// one, the tree's wake signal itself.
#include <cstdint>
#include <functional>

#include "engine/core/scene_tree.h"

namespace vaq::engine {

class FramePacer {
public:
    // Blocks for at most timeout_ms (below 0: no limit) or until an event or a wake-up.
    using Wait = std::function<void(std::int64_t timeout_ms)>;

    explicit FramePacer(SceneTree& tree, int fps = 60, Wait wait = {});

    // Frames that follow each other keep to this rate (0: no limit).
    void set_fps(int fps) { m_fps = fps; }
    int fps() const { return m_fps; }

    // Runs one frame of the tree.
    void frame();
    // Sleeps until the next frame is due.
    void wait();
    // What wait() would wait now, in ms; below 0: until woken.
    std::int64_t timeout_ms() const;

private:
    SceneTree& m_tree;
    int m_fps;
    Wait m_wait;
    std::int64_t m_last_frame_ms = -1;
};

}  // namespace vaq::engine
