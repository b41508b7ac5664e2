/*
 * Runs the engine's frames and decides when the next one is needed. Work queued between frames
 * (input, deferred calls, frees) waits in member queues that frame() drains in a fixed order, so a
 * callback from an early phase can queue work that a later phase of the same frame picks up.
 * frame() leaves behind m_eventful and m_processing_every_frame, which frame_due() combines with
 * the queues and the scheduler's waits. Nodes are held through weak references while user code
 * runs, since that code may free them.
 */
#include "engine/core/scene_tree.h"

namespace vaq::engine {

namespace {
// Deferred calls may queue more deferred calls; a runaway chain is cut here and resumes next
// frame instead of freezing the loop.
constexpr int MAX_DEFERRED_ROUNDS = 64;
}  // namespace

SceneTree::SceneTree(const Clock& clock)
    : m_clock(clock), m_tasks(clock), m_root(std::make_unique<Node>("root")) {
    m_root->propagate_enter(this);
    m_root->propagate_ready();
}

SceneTree::~SceneTree() {
    // Tasks go first, so their coroutine frames are destroyed while the nodes still exist. The
    // explicit reset then destroys the nodes while the hooks, queues and signals are still alive.
    m_tasks.cancel_all();
    m_root->propagate_exit();
    m_root.reset();
}

void SceneTree::set_window_size(Vec2 size) {
    if (size == m_window_size) return;
    // Stored before the signal, so a listener that reads window_size() gets the new value.
    m_window_size = size;
    window_resized.emit(size);
}

void SceneTree::frame() {
    const std::int64_t now = m_clock.monotonic_ms();
    // A negative m_last_ms marks the first frame. After that, 1000 followed by 1016 gives 0.016
    // seconds.
    m_delta = m_last_ms < 0 ? 0.0 : static_cast<double>(now - m_last_ms) / 1000.0;
    m_last_ms = now;
    ++m_frame;
    m_tasks.advance_frame();
    m_in_frame = true;
    m_flushed = 0;

    bool eventful = !m_input_queue.empty();
    while (!m_input_queue.empty()) {
        InputEvent event = std::move(m_input_queue.front());
        // Popped before dispatch, so a handler may push further events; this loop handles them in
        // the same frame.
        m_input_queue.pop_front();
        dispatch_input(event);
    }
    run_hooks(FramePhase::Input, m_delta);
    // tick() stands on the left of the || because an eventful frame would otherwise skip it.
    eventful = m_tasks.tick() > 0 || eventful;
    m_processing_every_frame = run_processing(m_delta);
    run_hooks(FramePhase::Process, m_delta);
    run_hooks(FramePhase::Layout, m_delta);
    run_hooks(FramePhase::Draw, m_delta);
    flush_deferred();
    flush_frees();
    m_eventful = eventful || m_flushed > 0;
    m_in_frame = false;
}

FrameDue SceneTree::frame_due() const {
    FrameDue due = m_tasks.due();
    // What happened in a frame may have made another wait ready: one more frame settles it.
    if (m_eventful || m_processing_every_frame || !m_input_queue.empty() || !m_deferred.empty() ||
        !m_free_queue.empty())
        due.next_frame = true;
    for (const auto& [id, source] : m_due_sources)
        if (auto at = source()) due.at(*at);
    return due;
}

ConnectionId SceneTree::add_due_source(std::function<std::optional<std::int64_t>()> due) {
    const ConnectionId id = m_next_due_source++;
    m_due_sources.emplace_back(id, std::move(due));
    return id;
}

void SceneTree::remove_due_source(ConnectionId id) {
    // Ids count up and are not reused, so removing an old id twice has no effect.
    std::erase_if(m_due_sources, [id](const auto& entry) { return entry.first == id; });
}

void SceneTree::push_input(InputEvent event) { m_input_queue.push_back(std::move(event)); }

void SceneTree::dispatch_input(const InputEvent& event) {
    // Without a handler the event is dropped.
    if (m_input_handler) m_input_handler(event);
}

void SceneTree::set_input_handler(std::function<void(const InputEvent&)> handler) {
    m_input_handler = std::move(handler);
}

// The phase's enum value is the index into m_hooks, so a new phase also needs a larger array.
ConnectionId SceneTree::add_hook(FramePhase phase, std::function<void(double)> fn) {
    return m_hooks[static_cast<std::size_t>(phase)].connect(std::move(fn));
}

void SceneTree::remove_hook(FramePhase phase, ConnectionId id) {
    m_hooks[static_cast<std::size_t>(phase)].disconnect(id);
}

void SceneTree::run_hooks(FramePhase phase, double dt) {
    m_hooks[static_cast<std::size_t>(phase)].emit(dt);
}

// Returns whether a node that ran asks to be processed every frame, not whether any node ran.
bool SceneTree::run_processing(double dt) {
    std::vector<Weak<Node>> processing;
    m_root->walk([&](Node& n) {
        // Nodes with a process function are collected even while m_processing is off; they run
        // only if an earlier node in this pass switches it on.
        if (n.m_processing || n.m_process_fn) processing.emplace_back(&n);
        return true;
    });
    bool every_frame = false;
    for (const auto& w : processing) {
        Node* n = w.get();
        // Checked again just before the call, because an earlier node may have freed, detached or
        // stopped this one.
        if (n && n->m_tree == this && n->m_processing && !n->m_queued_free) {
            n->run_process(dt);
            every_frame = every_frame || n->m_process_every_frame;
        }
    }
    return every_frame;
}

void SceneTree::call_deferred(std::function<void()> fn, std::weak_ptr<const void> owner) {
    // An empty weak_ptr reports expired() just like a dead owner's, so whether an owner was given
    // must be recorded here.
    const bool has_owner = !is_unset(owner);
    m_deferred.push_back({std::move(fn), std::move(owner), has_owner});
}

TaskHandle SceneTree::create_timer(double s, std::function<void()> fn,
                                   std::weak_ptr<const void> owner) {
    // The lambda captures nothing; wait and callback are parameters and so live in the coroutine
    // frame. seconds() is called inside the body because it needs the scheduler that is current
    // only once the task runs.
    auto run = [](double wait, std::function<void()> callback) -> Task<void> {
        co_await seconds(wait);
        callback();
    };
    return m_tasks.spawn(run(s, std::move(fn)), std::move(owner));
}

void SceneTree::flush_deferred() {
    for (int round = 0; round < MAX_DEFERRED_ROUNDS && !m_deferred.empty(); ++round) {
        // Calls queued by this batch land in m_deferred for the next round. One that requeues
        // itself runs 64 times, then the last copy stays queued and makes frame_due() ask for
        // another frame.
        auto batch = std::move(m_deferred);
        m_deferred.clear();
        for (auto& d : batch) {
            if (d.has_owner && d.owner.expired()) continue;
            d.fn();
            ++m_flushed;
        }
    }
}

void SceneTree::queue_free(Node& node) { m_free_queue.emplace_back(&node); }

void SceneTree::flush_frees() {
    while (!m_free_queue.empty()) {
        auto batch = std::move(m_free_queue);
        m_free_queue.clear();
        for (const auto& w : batch) {
            Node* n = w.get();
            // A node already destroyed, for instance with its parent or through a second entry for
            // it, reads as null. The root and detached nodes are left alone.
            if (!n || n == m_root.get() || !n->m_parent) continue;
            n->m_parent->remove_child(*n);  // the returned owner destroys it here
            ++m_flushed;
        }
    }
}

}  // namespace vaq::engine
