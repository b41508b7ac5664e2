#pragma once
// The scene tree and its frame loop. One frame: input → tasks and timers → per-node processing →
// process hooks → layout hooks → draw hooks → deferred calls → deferred frees.

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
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
    // When the next frame is needed, for a loop that sleeps between frames: at the next slot
    // after a frame in which something happened (input, a task moved on, deferred work), while
    // a node processes every frame or a task waits frame by frame; else at the earliest due
    // time of a task, a timer or a due source; else only after a wake-up.
    FrameDue frame_due() const;
    // Other threads wake the loop through this (see WakeSignal).
    const WakeSignalRef& wake_signal() const { return m_tasks.wake_signal(); }
    // A source of due times (monotonic milliseconds of the clock), asked by frame_due: whatever
    // must happen at a time without a task waiting for it (a tooltip, a page's timed duty).
    ConnectionId add_due_source(std::function<std::optional<std::int64_t>()> due);
    void remove_due_source(ConnectionId id);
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
    // How many deferred calls and frees the last flushes ran.
    std::size_t m_flushed = 0;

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
    // Each returns whether it did anything.
    bool run_processing(double dt);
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
    std::vector<std::pair<ConnectionId, std::function<std::optional<std::int64_t>()>>> m_due_sources;
    ConnectionId m_next_due_source = 1;
    // Set by the last frame: something happened in it, and some node processes every frame.
    bool m_eventful = true;
    bool m_processing_every_frame = false;
    std::int64_t m_last_ms = -1;
    std::uint64_t m_frame = 0;
    double m_delta = 0.0;
    bool m_in_frame = false;
    bool m_quit = false;
    GuiRoot* m_gui = nullptr;
};

}  // namespace vaq::engine
