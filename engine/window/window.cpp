/*
 * Owns one SDL window with its OpenGL context and renderer, and connects it to the engine.
 * poll_events uses each SDL event twice: SdlInput turns it into input for the caller, then
 * handle_window_event updates the focus, pause and close state and emits the signals. In the other
 * direction, set_cursor and set_text_input may be called every frame, as both return early when
 * nothing changed. wait_events sleeps on the SDL queue, and post_wake ends that sleep by queueing
 * an event.
 */
#include "engine/window/window.h"

#include <SDL.h>

#include <algorithm>

#include "engine/gui/control.h"
#include "engine/render/gl_context.h"
#include "engine/render/gl_renderer.h"
#include "engine/window/sdl_input.h"

namespace vaq::engine {

namespace {

SDL_Window* sdl(void* w) { return static_cast<SDL_Window*>(w); }

SDL_SystemCursor system_cursor(CursorShape shape) {
    switch (shape) {
        case CursorShape::PointingHand: return SDL_SYSTEM_CURSOR_HAND;
        case CursorShape::IBeam: return SDL_SYSTEM_CURSOR_IBEAM;
        case CursorShape::Move:
        case CursorShape::Drag: return SDL_SYSTEM_CURSOR_SIZEALL;
        case CursorShape::Busy: return SDL_SYSTEM_CURSOR_WAIT;
        case CursorShape::Forbidden: return SDL_SYSTEM_CURSOR_NO;
        case CursorShape::ResizeH: return SDL_SYSTEM_CURSOR_SIZEWE;
        case CursorShape::ResizeV: return SDL_SYSTEM_CURSOR_SIZENS;
        default: return SDL_SYSTEM_CURSOR_ARROW;
    }
}

}  // namespace

Window::Window() : m_input(std::make_unique<SdlInput>()) {}

// Builds the window in steps that each need the one before: video, GL attributes (SDL reads them
// when it creates the window), SDL window, context, renderer. A failure returns null; at the video
// and window steps SDL's message goes to error, if one was passed.
std::unique_ptr<Window> Window::create(const WindowOptions& options, std::string* error) {
    // Touch is handled as touch; the gui does its own press emulation.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_IME_SHOW_UI, "1");
    SDL_SetHint(SDL_HINT_IME_SUPPORT_EXTENDED_TEXT, "1");
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
        // The offscreen driver is asked for at the lowest priority, so a driver already chosen,
        // for example through the environment, wins.
        if (options.hidden) SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_DEFAULT);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            if (error) *error = std::string("SDL video: ") + SDL_GetError();
            return nullptr;
        }
    }
    GlContext::set_window_attributes();
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (options.hidden) flags |= SDL_WINDOW_HIDDEN;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_Window* window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                          SDL_WINDOWPOS_CENTERED, static_cast<int>(options.size.x),
                                          static_cast<int>(options.size.y), flags);
    if (!window) {
        if (error) *error = std::string("SDL window: ") + SDL_GetError();
        return nullptr;
    }
    SDL_SetWindowMinimumSize(window, static_cast<int>(options.min_size.x),
                             static_cast<int>(options.min_size.y));
    std::unique_ptr<Window> w(new Window());
    w->m_window = window;
    w->m_context = GlContext::create_for_window(window, error);
    if (!w->m_context) return nullptr;  // the destructor closes the SDL window
    w->m_context->set_vsync(options.vsync);
    w->m_renderer = std::make_unique<GlRenderer>(*w->m_context);
    w->m_focused = (SDL_GetWindowFlags(window) & SDL_WINDOW_INPUT_FOCUS) != 0;
    // Desktop SDL starts with text input on; it is turned on while a text field has the focus.
    SDL_StopTextInput();
    return w;
}

Window::~Window() {
    // The renderer was built on the context and the context on the window, so they go in that
    // order. The null checks below cover cursors that were never made.
    m_renderer.reset();
    m_context.reset();
    for (void*& c : m_cursors)
        if (c) SDL_FreeCursor(static_cast<SDL_Cursor*>(c));
    if (m_window) SDL_DestroyWindow(sdl(m_window));
}

Vec2 Window::size() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(sdl(m_window), &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

Vec2 Window::drawable_size() const { return m_context->drawable_size(); }

void Window::set_size(Vec2 size) {
    SDL_SetWindowSize(sdl(m_window), static_cast<int>(size.x), static_cast<int>(size.y));
}

void Window::set_title(const std::string& title) { SDL_SetWindowTitle(sdl(m_window), title.c_str()); }

bool Window::is_fullscreen() const {
    // SDL_WINDOW_FULLSCREEN_DESKTOP contains the SDL_WINDOW_FULLSCREEN bit, so a nonzero result
    // covers both kinds of full screen.
    return (SDL_GetWindowFlags(sdl(m_window)) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

void Window::set_fullscreen(bool on) {
    if (on == is_fullscreen()) return;
    SDL_SetWindowFullscreen(sdl(m_window), on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

Renderer& Window::renderer() { return *m_renderer; }

RgbaPixels Window::screenshot() { return m_renderer->read_pixels({}); }

std::string Window::save_screenshot(const std::string& path) { return screenshot().save_png(path); }

// For focus and pause, the test before each emit drops repeated notices, and the assignment sits
// in the emit's argument, so the member has its new value before listeners run. Close requests are
// emitted each time and the flag stays set.
void Window::handle_window_event(const void* event) {
    const SDL_Event& e = *static_cast<const SDL_Event*>(event);
    switch (e.type) {
        case SDL_QUIT:
            m_close_requested = true;
            close.emit();
            return;
        case SDL_APP_WILLENTERBACKGROUND:
            if (!m_paused) pause_changed.emit(m_paused = true);
            return;
        case SDL_APP_DIDENTERFOREGROUND:
            if (m_paused) pause_changed.emit(m_paused = false);
            return;
        case SDL_WINDOWEVENT:
            break;
        default:
            return;
    }
    switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            if (!m_focused) focus_changed.emit(m_focused = true);
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            if (m_focused) focus_changed.emit(m_focused = false);
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            if (!m_paused) pause_changed.emit(m_paused = true);
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
            // Maximising also brings a minimised window back, so it ends the pause like a restore.
            if (m_paused) pause_changed.emit(m_paused = false);
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            // resized goes first, so listeners can take in the new size before exposed asks for a
            // repaint.
            resized.emit(Vec2(static_cast<float>(e.window.data1), static_cast<float>(e.window.data2)));
            exposed.emit();
            break;
        case SDL_WINDOWEVENT_EXPOSED:
            exposed.emit();
            break;
        case SDL_WINDOWEVENT_CLOSE:
            m_close_requested = true;
            close.emit();
            break;
        default:
            break;
    }
}

namespace {

// The event a wake-up queues; registered once, when SDL's events first exist.
Uint32 wake_event_type() {
    // A function-local static is initialised once even when several threads call, which matters as
    // wake-ups may come from threads other than the loop's.
    static const Uint32 type = SDL_RegisterEvents(1);
    return type;
}

}  // namespace

void Window::wait_events(std::int64_t timeout_ms) {
    wake_event_type();
    // A null event leaves what arrives in the queue for the next poll_events. A negative timeout
    // waits without limit; a large one is capped at 1 << 30 before it's narrowed to int, so it
    // can't turn negative.
    if (timeout_ms < 0) SDL_WaitEvent(nullptr);
    else SDL_WaitEventTimeout(nullptr, static_cast<int>(std::min<std::int64_t>(timeout_ms, 1 << 30)));
}

void Window::post_wake() {
    const Uint32 type = wake_event_type();
    // SDL returns this value when no event numbers are left; then no wake-up is posted.
    if (type == static_cast<Uint32>(-1)) return;
    SDL_Event e{};
    e.type = type;
    SDL_PushEvent(&e);
}

bool Window::poll_events(const std::function<void(const InputEvent&)>& on_input) {
    SDL_Event e;
    const Vec2 window_size = size();
    while (SDL_PollEvent(&e)) {
        for (const InputEvent& ev : m_input->translate(e, window_size))
            if (on_input) on_input(ev);
        // Input goes out first, so the handler sees a focus event before focus_changed is emitted.
        handle_window_event(&e);
        // SDL leaves this text to whoever takes the event, so it's freed here, once translate has
        // read it.
        if (e.type == SDL_TEXTEDITING_EXT && e.editExt.text) SDL_free(e.editExt.text);
    }
    return !m_close_requested;
}

void Window::set_cursor(CursorShape shape) {
    const int index = static_cast<int>(shape);
    if (index == m_cursor || index < 0 || index >= 16) return;
    // Cursors are made on first use and kept until the destructor frees them. If SDL can't make
    // one, the current cursor stays, and as m_cursor takes the shape anyway, there's no new
    // attempt until the shape changes.
    if (!m_cursors[index]) m_cursors[index] = SDL_CreateSystemCursor(system_cursor(shape));
    if (m_cursors[index]) SDL_SetCursor(static_cast<SDL_Cursor*>(m_cursors[index]));
    m_cursor = index;
}

void Window::set_text_input(std::optional<Rect2> area) {
    if (area == m_text_area) return;
    if (!area) {
        SDL_StopTextInput();
    } else {
        SDL_Rect r{static_cast<int>(area->position.x), static_cast<int>(area->position.y),
                   static_cast<int>(area->size.x), static_cast<int>(area->size.y)};
        SDL_SetTextInputRect(&r);
        // Input starts only on the change from no area to one; a field that moves just updates the
        // rectangle.
        if (!m_text_area) SDL_StartTextInput();
    }
    m_text_area = area;
}

}  // namespace vaq::engine
