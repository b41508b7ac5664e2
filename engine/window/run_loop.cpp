/*
 * Each step drains the window's events into the tree, stops early on a close or quit, runs one
 * paced frame, then hands the cursor shape and text area back to the window. The constructor ties
 * the gui's renderer, the window's signals and the tree's wake-up to the window, and the
 * destructor undoes this through the same references, so window, tree and gui must outlive the
 * loop.
 */
#include "engine/window/run_loop.h"

#include <algorithm>

namespace vaq::engine {

RunLoop::RunLoop(Window& window, SceneTree& tree, GuiRoot& gui)
    : m_window(window), m_tree(tree), m_gui(gui),
      m_pacer(tree, 60, [&window](std::int64_t timeout_ms) { window.wait_events(timeout_ms); }) {
    m_gui.set_renderer(&m_window.renderer(), Color::white());
    sync_window_size();
    m_resized = m_window.resized.connect([this](Vec2) { sync_window_size(); });
    m_exposed = m_window.exposed.connect([this] { m_gui.redraw(); });
    // Wake-ups from other threads end the wait on the window's event queue.
    m_tree.wake_signal()->set_notifier(&Window::post_wake);
    set_max_fps(60);
}

RunLoop::~RunLoop() {
    m_tree.wake_signal()->set_notifier(nullptr);
    m_window.resized.disconnect(m_resized);
    m_window.exposed.disconnect(m_exposed);
    m_gui.set_renderer(nullptr);
}

void RunLoop::set_max_fps(int fps) {
    m_max_fps = fps;
    m_pacer.set_fps(fps);
    // Whole milliseconds: 60 gives 16.
    m_gui.set_draw_policy({true, fps > 0 ? 1000 / fps : 0});
}

void RunLoop::sync_window_size() {
    const Vec2 size = m_window.size();
    const Vec2 pixels = m_window.drawable_size();
    // A 64-wide window with 128 drawable pixels gives a scale of 2; a zero width keeps the
    // previous scale.
    if (size.x > 0 && pixels.x > 0) m_tree.set_content_scale(pixels.x / size.x);
    if (size != m_tree.window_size()) m_tree.set_window_size(size);
}

bool RunLoop::step() {
    m_window.poll_events([this](const InputEvent& e) { m_tree.push_input(e); });
    if (m_window.close_requested()) m_tree.quit();
    if (m_tree.quit_requested()) return false;
    // A minimised or backgrounded window keeps its tree running (polls, timers) at a low rate.
    m_pacer.set_fps(m_window.is_paused() && m_max_fps > 0 ? std::min(m_max_fps, 10) : m_max_fps);
    m_pacer.frame();
    m_window.set_cursor(m_gui.cursor_shape());
    m_window.set_text_input(m_gui.text_input_area());
    // A quit raised during the frame skips the wait, so the end isn't delayed.
    if (m_max_fps > 0 && !m_tree.quit_requested()) m_pacer.wait();
    return !m_tree.quit_requested();
}

int RunLoop::run() {
    while (step()) {
    }
    return 0;
}

}  // namespace vaq::engine
