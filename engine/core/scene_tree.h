#pragma once
// The scene tree and its frame loop. One frame: input → tasks and timers → per-node processing →
// process hooks → layout hooks → draw hooks → deferred calls → deferred frees.

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/clock.h"
#include "engine/core/input_event.h"
#include "engine/core/node.h"
#include "engine/core/signal.h"
#include "engine/core/task_scheduler.h"
#include "engine/core/types.h"

namespace vaq::engine {

class GuiRoot;

enum class FramePhase { Input, Process, Layout, Draw };

enum class PlatformFamily { Desktop, Android };

class SceneTree {
public:
    explicit SceneTree(const Clock& clock);
    ~SceneTree();
    SceneTree(const SceneTree&) = delete;
    SceneTree& operator=(const SceneTree&) = delete;

    Node& root() { return *m_root; }
    const Clock& clock() const { return m_clock; }
    TaskScheduler& tasks() { return m_tasks; }

    // --- Window ---
    Vec2 window_size() const { return m_window_size; }
    void set_window_size(Vec2 size);
    Signal<Vec2> window_resized;
    PlatformFamily platform_family() const { return m_platform; }
    void set_platform_family(PlatformFamily family) { m_platform = family; }
    // Interface scale requested by the window (device pixels per canvas pixel).
    float content_scale() const { return m_content_scale; }
    void set_content_scale(float scale) { m_content_scale = scale; }

    // --- Frame loop ---
    // Runs one frame; the delta comes from the clock (zero on the first frame).
    void frame();
    std::uint64_t frame_count() const { return m_frame; }
    double last_delta() const { return m_delta; }
    bool in_frame() const { return m_in_frame; }
    void quit() { m_quit = true; }
    bool quit_requested() const { return m_quit; }

    // --- Input ---
    // Queues an event for the next frame's input phase.
    void push_input(InputEvent event);
    // Hands an event to the input handler now.
    void dispatch_input(const InputEvent& event);
    void set_input_handler(std::function<void(const InputEvent&)> handler);

    // --- Hooks for engine parts (layout, drawing) ---
    ConnectionId add_hook(FramePhase phase, std::function<void(double)> fn);
    void remove_hook(FramePhase phase, ConnectionId id);

    // --- Deferred work ---
    // Runs at the end of the frame; bound to owner when given (skipped if it is gone).
    void call_deferred(std::function<void()> fn, std::weak_ptr<const void> owner = {});
    template <typename T>
    TaskHandle spawn(Task<T> task, std::weak_ptr<const void> owner) {
        return m_tasks.spawn(std::move(task), std::move(owner));
    }
    TaskHandle create_timer(double seconds, std::function<void()> fn,
                            std::weak_ptr<const void> owner);
    // Frees every queued node now (the frame loop does this at its end).
    void flush_frees();
    void flush_deferred();

    // The gui layer attached to this tree (set by GuiRoot itself).
    GuiRoot* gui() const { return m_gui; }
    void set_gui(GuiRoot* gui) { m_gui = gui; }

    // --- Global events ---
    Signal<Node&> node_added;
    Signal<Node&> node_removed;

private:
    friend class Node;
    struct Deferred {
        std::function<void()> fn;
        std::weak_ptr<const void> owner;
        bool has_owner = false;
    };
    void queue_free(Node& node);
    void run_processing(double dt);
    void run_hooks(FramePhase phase, double dt);

    const Clock& m_clock;
    TaskScheduler m_tasks;
    std::unique_ptr<Node> m_root;
    Vec2 m_window_size{1280.0f, 720.0f};
    PlatformFamily m_platform = PlatformFamily::Desktop;
    float m_content_scale = 1.0f;
    std::function<void(const InputEvent&)> m_input_handler;
    std::deque<InputEvent> m_input_queue;
    std::array<Signal<double>, 4> m_hooks;
    std::vector<Deferred> m_deferred;
    std::vector<Weak<Node>> m_free_queue;
    std::int64_t m_last_ms = -1;
    std::uint64_t m_frame = 0;
    double m_delta = 0.0;
    bool m_in_frame = false;
    bool m_quit = false;
    GuiRoot* m_gui = nullptr;
};

}  // namespace vaq::engine
