#pragma once
// Drives a scene tree frame by frame in a window: platform events become input, the tree runs
// its frame (its gui paints through the window's renderer and presents), and the cursor follows
// the hovered control. Closing the window ends the run.

#include "engine/core/scene_tree.h"
#include "engine/gui/gui_root.h"
#include "engine/window/window.h"

namespace vaq::engine {

class RunLoop {
public:
    RunLoop(Window& window, SceneTree& tree, GuiRoot& gui);
    ~RunLoop();
    RunLoop(const RunLoop&) = delete;
    RunLoop& operator=(const RunLoop&) = delete;

    // One frame. Returns false once the run should end (window closed or the tree quit).
    bool step();
    // Frames until the end; returns 0.
    int run();
    // Without vsync the loop waits so as not to exceed this rate (0: no limit).
    void set_max_fps(int fps) { m_max_fps = fps; }

private:
    void sync_window_size();

    Window& m_window;
    SceneTree& m_tree;
    GuiRoot& m_gui;
    ConnectionId m_resized = 0;
    int m_max_fps = 60;
    std::uint64_t m_last_tick = 0;
};

}  // namespace vaq::engine
