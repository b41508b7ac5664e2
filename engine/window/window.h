#pragma once
// The application window: an SDL window with an OpenGL context and the GL renderer, window mode
// (windowed / full screen), and notices for focus, pause/resume, resizing and closing. Input is
// translated into the engine's input events by poll_events().

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/input_event.h"
#include "engine/core/signal.h"
#include "engine/core/types.h"
#include "engine/render/renderer.h"

namespace vaq::engine {

class GlContext;
class GlRenderer;
class SdlInput;
enum class CursorShape;

struct WindowOptions {
    std::string title = "VaqCard";
    Vec2 size{1280.0f, 720.0f};
    Vec2 min_size{320.0f, 240.0f};
    bool fullscreen = false;
    bool resizable = true;
    bool hidden = false;  // off-screen runs (tests, screenshots)
    bool vsync = true;
};

class Window {
public:
    // nullptr with the reason in error when SDL or OpenGL cannot start.
    static std::unique_ptr<Window> create(const WindowOptions& options, std::string* error = nullptr);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Size in window units (what input positions use) and in drawable pixels.
    Vec2 size() const;
    Vec2 drawable_size() const;
    void set_size(Vec2 size);
    void set_title(const std::string& title);

    bool is_fullscreen() const;
    // Full screen uses the desktop's mode (no mode switch); false returns to the windowed size.
    void set_fullscreen(bool on);
    bool has_focus() const { return m_focused; }
    bool is_paused() const { return m_paused; }

    Renderer& renderer();
    // The last frame drawn into the window, as pixels or a PNG file (error text, empty on success).
    RgbaPixels screenshot();
    std::string save_screenshot(const std::string& path);
    GlContext& context() { return *m_context; }

    // Handles every pending platform event: input goes to on_input, window changes to the
    // signals below. Returns false once the window was asked to close.
    bool poll_events(const std::function<void(const InputEvent&)>& on_input);
    bool close_requested() const { return m_close_requested; }
    // Blocks until a platform event is queued or timeout_ms passed (below 0: no limit); the
    // event stays queued for poll_events.
    void wait_events(std::int64_t timeout_ms);
    // Ends a wait_events from any thread (the event it queues means nothing else).
    static void post_wake();

    void set_cursor(CursorShape shape);
    // Text input (and the IME) is on while a text field has the focus; area is where the IME
    // shows its candidates (window units). Off, typing gives key events only.
    void set_text_input(std::optional<Rect2> area);
    bool text_input_active() const { return m_text_area.has_value(); }

    Signal<bool> focus_changed;   // true: focus gained
    Signal<bool> pause_changed;   // true: paused (minimised, or sent to the background)
    Signal<Vec2> resized;         // new size in window units
    Signal<> exposed;             // shown again: what was drawn must be drawn again
    Signal<> close;               // the user asked to close the window

private:
    Window();
    void handle_window_event(const void* sdl_event);

    void* m_window = nullptr;  // SDL_Window
    std::unique_ptr<GlContext> m_context;
    std::unique_ptr<GlRenderer> m_renderer;
    std::unique_ptr<SdlInput> m_input;
    void* m_cursors[16] = {};
    int m_cursor = -1;
    std::optional<Rect2> m_text_area;
    bool m_focused = true;
    bool m_paused = false;
    bool m_close_requested = false;
};

}  // namespace vaq::engine
