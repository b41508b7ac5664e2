#pragma once
// An OpenGL 3.3 core context made through SDL, either for a window the window layer owns or on
// a hidden window of its own for off-screen work (tests, screenshots, benchmarks). Headless runs
// use SDL's offscreen video driver (EGL on Mesa) unless SDL_VIDEODRIVER says otherwise.

#include <memory>
#include <string>

#include "engine/core/types.h"

namespace vaq::engine {

class GlContext {
public:
    // nullptr with a reason in error when no context can be made.
    static std::unique_ptr<GlContext> create_headless(std::string* error = nullptr);
    // For a window made by the window layer (an SDL_Window*, created with SDL_WINDOW_OPENGL).
    static std::unique_ptr<GlContext> create_for_window(void* sdl_window, std::string* error = nullptr);
    // The attributes to set before creating a window that will get a context.
    static void set_window_attributes();

    ~GlContext();
    GlContext(const GlContext&) = delete;
    GlContext& operator=(const GlContext&) = delete;

    void make_current();
    void swap_buffers();
    void set_vsync(bool on);
    Vec2 drawable_size() const;
    std::string description() const;  // GL version and renderer

private:
    GlContext() = default;
    void* m_window = nullptr;
    void* m_context = nullptr;
    bool m_owns_window = false;
};

}  // namespace vaq::engine
