#include "engine/window/run_loop.h"

#include <SDL.h>

#include <algorithm>

namespace vaq::engine {

RunLoop::RunLoop(Window& window, SceneTree& tree, GuiRoot& gui)
    : m_window(window), m_tree(tree), m_gui(gui) {
    m_gui.set_renderer(&m_window.renderer(), Color::white());
    sync_window_size();
    m_resized = m_window.resized.connect([this](Vec2) { sync_window_size(); });
}

RunLoop::~RunLoop() {
    m_window.resized.disconnect(m_resized);
    m_gui.set_renderer(nullptr);
}

void RunLoop::sync_window_size() {
    const Vec2 size = m_window.size();
    const Vec2 pixels = m_window.drawable_size();
    if (size.x > 0 && pixels.x > 0) m_tree.set_content_scale(pixels.x / size.x);
    if (size != m_tree.window_size()) m_tree.set_window_size(size);
}

bool RunLoop::step() {
    m_window.poll_events([this](const InputEvent& e) { m_tree.push_input(e); });
    if (m_window.close_requested()) m_tree.quit();
    if (m_tree.quit_requested()) return false;
    m_tree.frame();
    m_window.set_cursor(m_gui.cursor_shape());
    m_window.set_text_input(m_gui.text_input_area());
    // A minimised or backgrounded window keeps its tree running (polls, timers) at a low rate.
    const int fps = m_window.is_paused() && m_max_fps > 0 ? std::min(m_max_fps, 10) : m_max_fps;
    if (fps > 0) {
        // The offscreen driver and disabled vsync return at once; keep to the frame rate.
        const std::uint64_t frame_ms = 1000 / static_cast<std::uint64_t>(fps);
        const std::uint64_t now = SDL_GetTicks64();
        if (m_last_tick && now < m_last_tick + frame_ms)
            SDL_Delay(static_cast<Uint32>(m_last_tick + frame_ms - now));
        m_last_tick = SDL_GetTicks64();
    }
    return !m_tree.quit_requested();
}

int RunLoop::run() {
    while (step()) {
    }
    return 0;
}

}  // namespace vaq::engine
