#pragma once
// Drives a scene tree frame by frame in a window: platform events become input, the tree runs
// its frame (its gui paints through the window's renderer and presents), and the cursor follows
// the hovered control. Closing the window ends the run.

#include "engine/core/frame_pacer.h"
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

    // One frame, then the wait until the next is due: a platform event, a wake-up of the tree
    // (a reply, a decoded picture), a due time, or, while anything needs frames, the next frame
    // slot. Returns false once the run should end (window closed or the tree quit).
    bool step();
    // Frames until the end; returns 0.
    int run();
    // Frames that follow each other keep to this rate, and painting too (0: no limit, no wait).
    void set_max_fps(int fps);

private:
    void sync_window_size();

    Window& m_window;
    SceneTree& m_tree;
    GuiRoot& m_gui;
    FramePacer m_pacer;
    ConnectionId m_resized = 0;
    ConnectionId m_exposed = 0;
    int m_max_fps = 0;
};

}  // namespace vaq::engine
