/*
 * Creates, owns and wraps an SDL OpenGL context. The headless path starts SDL video if needed,
 * sets the attributes, makes a hidden window, and then shares the path used for a window supplied
 * by the caller. The one difference afterwards is m_owns_window, which decides whether the
 * destructor also destroys the window. Drawing calls need make_current first when more than one
 * context exists.
 */
#include "engine/render/gl_context.h"

#include <SDL.h>

#include "engine/render/gl_api.h"

namespace vaq::engine {

namespace {

bool init_video(std::string* error) {
    // Video that is already running is left alone, so the driver hint below has no effect on an
    // application with its own window.
    if (SDL_WasInit(SDL_INIT_VIDEO)) return true;
    // Off-screen work needs no display; an explicit SDL_VIDEODRIVER still wins.
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_DEFAULT);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        if (error) *error = std::string("SDL video: ") + SDL_GetError();
        return false;
    }
    return true;
}

}  // namespace

// SDL reads these when a window or context is created, so setting them later changes nothing that
// already exists.
void GlContext::set_window_attributes() {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
}

std::unique_ptr<GlContext> GlContext::create_headless(std::string* error) {
    if (!init_video(error)) return nullptr;
    set_window_attributes();
    SDL_Window* window = SDL_CreateWindow("vaq-offscreen", 0, 0, 16, 16,
                                          SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!window) {
        if (error) *error = std::string("SDL window: ") + SDL_GetError();
        return nullptr;
    }
    auto ctx = create_for_window(window, error);
    // The context does not own the window yet, so on failure it is destroyed here, exactly once.
    // Ownership passes over only after success.
    if (!ctx) {
        SDL_DestroyWindow(window);
        return nullptr;
    }
    ctx->m_owns_window = true;
    return ctx;
}

std::unique_ptr<GlContext> GlContext::create_for_window(void* sdl_window, std::string* error) {
    auto* window = static_cast<SDL_Window*>(sdl_window);
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) {
        if (error) *error = std::string("GL context: ") + SDL_GetError();
        return nullptr;
    }
    std::unique_ptr<GlContext> ctx(new GlContext());
    ctx->m_window = window;
    ctx->m_context = context;
    int major = 0;
    // SDL makes a new context current on creation, so GL can be queried straight away.
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    if (major < 3) {
        if (error) *error = "OpenGL 3.3 is not available";
        // Dropping ctx deletes the context through the destructor but leaves the window to the
        // caller.
        return nullptr;
    }
    return ctx;
}

GlContext::~GlContext() {
    // The context goes before the window it was made for.
    if (m_context) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(m_context));
    if (m_owns_window && m_window) SDL_DestroyWindow(static_cast<SDL_Window*>(m_window));
}

void GlContext::make_current() {
    SDL_GL_MakeCurrent(static_cast<SDL_Window*>(m_window), static_cast<SDL_GLContext>(m_context));
}

void GlContext::swap_buffers() { SDL_GL_SwapWindow(static_cast<SDL_Window*>(m_window)); }

// SDL applies the interval to whichever context is current, so make_current must come before this.
void GlContext::set_vsync(bool on) { SDL_GL_SetSwapInterval(on ? 1 : 0); }

Vec2 GlContext::drawable_size() const {
    int w = 0, h = 0;
    // This is the size in pixels, which on high-density screens can exceed the window size in
    // screen units.
    SDL_GL_GetDrawableSize(static_cast<SDL_Window*>(m_window), &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

std::string GlContext::description() const {
    // glGetString returns null when no context is current, and "?" then takes its place.
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return std::string(version ? version : "?") + " / " + (renderer ? renderer : "?");
}

}  // namespace vaq::engine
