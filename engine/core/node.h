#pragma once
// The node tree. Parents own their children (ordered); a node knows its parent and, while attached
// to a SceneTree, the tree. Sections: tree structure, lookup, metadata, visibility, per-frame
// processing, deferred calls and freeing, tasks and timers, hooks for subclasses.

#include <any>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/signal.h"
#include "engine/core/task.h"
#include "engine/core/task_scheduler.h"
#include "engine/core/weak.h"

namespace vaq::engine {

class SceneTree;

// Cheap type tests for the hot paths of layout, painting and hit tests.
namespace node_kind {
inline constexpr std::uint8_t CONTROL = 1;
inline constexpr std::uint8_t CANVAS_LAYER = 2;
inline constexpr std::uint8_t CONTAINER = 4;
inline constexpr std::uint8_t SUB_VIEWPORT = 8;
}  // namespace node_kind

class Node {
public:
    Node();
    explicit Node(std::string name);
    virtual ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    // Type name for dumps and lookups ("Node", "Button" …).
    virtual std::string_view type_name() const { return "Node"; }

    bool is_kind(std::uint8_t kind) const { return (m_kind & kind) != 0; }

    // --- Tree structure ---
    const std::string& name() const { return m_name; }
    void set_name(std::string name) { m_name = std::move(name); }
    Node* parent() const { return m_parent; }
    SceneTree* tree() const { return m_tree; }
    bool is_inside_tree() const { return m_tree != nullptr; }

    // Builds a child of type T, appends it and returns it.
    template <typename T, typename... Args>
    T& add(Args&&... args) {
        auto child = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *child;
        add_child(std::move(child));
        return ref;
    }
    Node& add_child(std::unique_ptr<Node> child);
    // Inserts at index (clamped to the child count).
    Node& insert_child(std::size_t index, std::unique_ptr<Node> child);
    // Detaches a child and hands it back; nullptr when it is not a child of this node.
    std::unique_ptr<Node> remove_child(Node& child);
    // Detaches and destroys every child now (for use outside their own handlers; inside them,
    // use queue_free).
    void clear_children();
    // Queues every child for freeing at the end of the frame.
    void queue_free_children();
    void move_child(Node& child, std::size_t index);
    // Moves this node (with its children) under another parent; exit and enter events follow.
    void reparent(Node& new_parent);
    std::size_t child_count() const { return m_children.size(); }
    Node* child(std::size_t index) const;
    const std::vector<std::unique_ptr<Node>>& children() const { return m_children; }
    std::size_t index_in_parent() const;
    bool is_ancestor_of(const Node& other) const;

    // --- Lookup ---
    // Path from the root, "/root/page/list" (a child without a name shows as "@<index>").
    std::string path() const;
    // Relative ("a/b", "../c", ".") or absolute ("/root/a") path; nullptr when missing.
    Node* get_node(std::string_view path) const;
    template <typename T>
    T* get(std::string_view path) const {
        return dynamic_cast<T*>(get_node(path));
    }
    Node* find_child(std::string_view name, bool recursive = true) const;
    template <typename T>
    T* find_child_of_type(bool recursive = true) const {
        for (const auto& c : m_children) {
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
            if (recursive)
                if (auto* t = c->template find_child_of_type<T>(true)) return t;
        }
        return nullptr;
    }
    // Calls fn on this node and every descendant, parents first; fn returns false to skip a
    // subtree.
    void walk(const std::function<bool(Node&)>& fn);

    // --- Metadata by key ---
    void set_meta(const std::string& key, std::any value);
    bool has_meta(const std::string& key) const;
    const std::any* meta(const std::string& key) const;
    template <typename T>
    const T* meta_as(const std::string& key) const {
        const std::any* v = meta(key);
        return v ? std::any_cast<T>(v) : nullptr;
    }
    void remove_meta(const std::string& key);
    const std::map<std::string, std::any>& all_meta() const { return m_meta; }

    // --- Visibility ---
    bool visible() const { return m_visible; }
    void set_visible(bool visible);
    void show() { set_visible(true); }
    void hide() { set_visible(false); }
    // Visible itself and every ancestor visible.
    bool is_visible_in_tree() const;

    // --- Per-frame processing ---
    void set_process(bool enabled) { m_processing = enabled; }
    bool is_processing() const { return m_processing; }
    // Sets the per-frame callback and switches processing on (nullptr switches it off).
    void set_process_callback(std::function<void(double)> fn);
    // By default processing keeps a sleeping frame loop running frame after frame. A node whose
    // processing only reacts to what happened (and exposes its timed work as a due source of the
    // tree) turns that off: it still runs on every frame that runs.
    void set_process_every_frame(bool every_frame) { m_process_every_frame = every_frame; }
    bool process_every_frame() const { return m_process_every_frame; }

    // --- Deferred calls and freeing ---
    // Runs fn at the end of the frame unless this node is freed first.
    void call_deferred(std::function<void()> fn);
    // Frees this node (with its children) at the end of the frame; safe from its own handlers.
    void queue_free();
    bool is_queued_for_deletion() const { return m_queued_free; }

    // --- Lifetime, tasks and timers ---
    std::weak_ptr<const void> lifetime() const { return m_alive; }
    template <typename T = Node>
    Weak<T> weak() {
        return Weak<T>(static_cast<T*>(this));
    }
    // Runs a task owned by this node: dropped when the node is freed. Before the node enters a
    // tree the task waits for it.
    template <typename T>
    TaskHandle start(Task<T> task) {
        return start_task(wrap(std::move(task)));
    }
    // One-shot timer owned by this node.
    TaskHandle after(double seconds, std::function<void()> fn);

    // --- Events ---
    Signal<> tree_entered;
    Signal<> tree_exiting;
    Signal<> ready;
    Signal<> visibility_changed;
    Signal<Node&> child_entered;

protected:
    void add_kind(std::uint8_t kind) { m_kind |= kind; }
    virtual void on_enter_tree() {}
    virtual void on_exit_tree() {}
    virtual void on_ready() {}
    virtual void on_process(double) {}
    virtual void on_visibility_changed() {}
    virtual void on_child_added(Node&) {}
    virtual void on_child_removed(Node&) {}
    virtual void on_child_moved() {}

private:
    friend class SceneTree;
    template <typename T>
    static Task<void> wrap(Task<T> task) {
        co_await task;
    }
    TaskHandle start_task(Task<void> task);
    void propagate_enter(SceneTree* tree);
    void propagate_ready();
    void propagate_exit();
    void propagate_visibility();
    void run_process(double dt);
    void flush_pending();

    std::string m_name;
    Node* m_parent = nullptr;
    SceneTree* m_tree = nullptr;
    std::vector<std::unique_ptr<Node>> m_children;
    std::map<std::string, std::any> m_meta;
    std::function<void(double)> m_process_fn;
    std::vector<std::function<void()>> m_pending_deferred;
    std::vector<std::pair<Task<void>, TaskHandle>> m_pending_tasks;
    std::shared_ptr<int> m_alive;
    bool m_visible = true;
    bool m_processing = false;
    bool m_process_every_frame = true;
    bool m_queued_free = false;
    bool m_was_ready = false;
    std::uint8_t m_kind = 0;
};

}  // namespace vaq::engine
