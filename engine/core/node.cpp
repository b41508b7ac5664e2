/*
 * Maintains the ownership tree and sends its events. Attaching a child to a node inside a
 * SceneTree first sends enter through the whole subtree, parents before children, then ready,
 * children before parents; detaching sends exit, children first, while the child is still linked.
 * Deferred calls, tasks and free requests made outside a tree wait on the node until it enters
 * one. The event loops go by index because handlers may change the child list.
 */
#include "engine/core/node.h"

#include <algorithm>

#include "engine/core/scene_tree.h"

namespace vaq::engine {

// The pointed-to value is unused: weak copies from lifetime() expire when the node is destroyed,
// which is how others notice.
Node::Node() : m_alive(std::make_shared<int>(0)) {}

Node::Node(std::string name) : m_name(std::move(name)), m_alive(std::make_shared<int>(0)) {}

// Children are destroyed with their parent; exit events have been sent by whoever detached it.
Node::~Node() = default;

// --- Tree structure ---

Node& Node::add_child(std::unique_ptr<Node> child) {
    return insert_child(m_children.size(), std::move(child));
}

Node& Node::insert_child(std::size_t index, std::unique_ptr<Node> child) {
    // Taken before the move below empties the pointer, so child must not be null. The reference
    // survives growth of the vector, which stores pointers, not nodes.
    Node& ref = *child;
    // An owned node has no parent: a parent owns its children, so none can be handed over here.
    index = std::min(index, m_children.size());
    ref.m_parent = this;
    m_children.insert(m_children.begin() + static_cast<std::ptrdiff_t>(index), std::move(child));
    on_child_added(ref);
    if (m_tree) {
        ref.propagate_enter(m_tree);
        ref.propagate_ready();
    }
    child_entered.emit(ref);
    return ref;
}

std::unique_ptr<Node> Node::remove_child(Node& child) {
    auto it = std::find_if(m_children.begin(), m_children.end(),
                           [&](const auto& c) { return c.get() == &child; });
    if (it == m_children.end()) return nullptr;
    // Exit runs before unlinking, so handlers can still reach the parent, siblings and tree.
    if (m_tree) child.propagate_exit();
    // Exit handlers may have rearranged the children; look again.
    it = std::find_if(m_children.begin(), m_children.end(),
                      [&](const auto& c) { return c.get() == &child; });
    // A handler has already taken the child out, so there is nothing left to hand back.
    if (it == m_children.end()) return nullptr;
    std::unique_ptr<Node> owned = std::move(*it);
    m_children.erase(it);
    owned->m_parent = nullptr;
    on_child_removed(*owned);
    return owned;
}

// Goes from last to first, and each returned pointer is dropped at once, which destroys the child.
void Node::clear_children() {
    while (!m_children.empty()) remove_child(*m_children.back());
}

void Node::queue_free_children() {
    for (const auto& c : m_children) c->queue_free();
}

// The index counts positions after the child is taken out: in A, B, C, D, moving A to 2 gives B,
// C, A, D. The node never leaves the tree, so no enter or exit events are sent.
void Node::move_child(Node& child, std::size_t index) {
    auto it = std::find_if(m_children.begin(), m_children.end(),
                           [&](const auto& c) { return c.get() == &child; });
    if (it == m_children.end()) return;
    std::unique_ptr<Node> owned = std::move(*it);
    m_children.erase(it);
    index = std::min(index, m_children.size());
    m_children.insert(m_children.begin() + static_cast<std::ptrdiff_t>(index), std::move(owned));
    on_child_moved();
}

void Node::reparent(Node& new_parent) {
    // A root has no owner to take it from, and moving a node under itself or a descendant would
    // make a cycle that owns itself.
    if (!m_parent || &new_parent == this || is_ancestor_of(new_parent)) return;
    std::unique_ptr<Node> owned = m_parent->remove_child(*this);
    if (owned) new_parent.add_child(std::move(owned));
}

Node* Node::child(std::size_t index) const {
    return index < m_children.size() ? m_children[index].get() : nullptr;
}

// A node without a parent also gives 0, the same as a first child.
std::size_t Node::index_in_parent() const {
    if (!m_parent) return 0;
    const auto& siblings = m_parent->m_children;
    for (std::size_t i = 0; i < siblings.size(); ++i)
        if (siblings[i].get() == this) return i;
    return 0;
}

bool Node::is_ancestor_of(const Node& other) const {
    for (const Node* n = other.m_parent; n; n = n->m_parent)
        if (n == this) return true;
    return false;
}

// --- Lookup ---

namespace {

std::string segment_name(const Node& n) {
    if (!n.name().empty()) return n.name();
    return "@" + std::to_string(n.index_in_parent());
}

// Names win over positions, so a child really named "@2" is found first. Otherwise "@2" means the
// third of all children, and only if it has no name, which mirrors what segment_name writes.
Node* child_by_segment(const Node& parent, std::string_view seg) {
    for (const auto& c : parent.children())
        if (c->name() == seg) return c.get();
    if (seg.size() > 1 && seg[0] == '@') {
        std::size_t index = 0;
        for (char ch : seg.substr(1)) {
            if (ch < '0' || ch > '9') return nullptr;
            index = index * 10 + static_cast<std::size_t>(ch - '0');
        }
        Node* c = parent.child(index);
        return c && c->name().empty() ? c : nullptr;
    }
    return nullptr;
}

}  // namespace

std::string Node::path() const {
    if (!m_parent) return "/" + (m_name.empty() ? std::string("root") : m_name);
    return m_parent->path() + "/" + segment_name(*this);
}

Node* Node::get_node(std::string_view path) const {
    const Node* at = this;
    // The first segment must match the root itself: "/root/a" leaves "a" to walk, and "/root"
    // leaves nothing, so the root is returned.
    if (!path.empty() && path.front() == '/') {
        while (at->m_parent) at = at->m_parent;
        path.remove_prefix(1);
        const std::size_t slash = path.find('/');
        const std::string_view first = path.substr(0, slash);
        const std::string root_name = at->m_name.empty() ? "root" : at->m_name;
        if (first != root_name) return nullptr;
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    while (!path.empty()) {
        const std::size_t slash = path.find('/');
        const std::string_view seg = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        // Empty segments are skipped, so "a//b" and "a/" work like "a/b" and "a".
        if (seg.empty() || seg == ".") continue;
        if (seg == "..") {
            at = at->m_parent;
        } else {
            at = child_by_segment(*at, seg);
        }
        // Also reached when ".." climbs above the root.
        if (!at) return nullptr;
    }
    return const_cast<Node*>(at);
}

// All direct children are compared before any subtree is searched, so a near match beats a deeper
// one under an earlier sibling.
Node* Node::find_child(std::string_view name, bool recursive) const {
    for (const auto& c : m_children)
        if (c->m_name == name) return c.get();
    if (recursive)
        for (const auto& c : m_children)
            if (Node* found = c->find_child(name, true)) return found;
    return nullptr;
}

void Node::walk(const std::function<bool(Node&)>& fn) {
    if (!fn(*this)) return;
    // The size is read again on each pass, so children that fn appends are visited too.
    for (std::size_t i = 0; i < m_children.size(); ++i) m_children[i]->walk(fn);
}

// --- Metadata ---

void Node::set_meta(const std::string& key, std::any value) { m_meta[key] = std::move(value); }
bool Node::has_meta(const std::string& key) const { return m_meta.count(key) > 0; }
// The pointer leads into the map and holds until that key is removed or the node is destroyed;
// replacing the value changes what it shows.
const std::any* Node::meta(const std::string& key) const {
    auto it = m_meta.find(key);
    return it == m_meta.end() ? nullptr : &it->second;
}
void Node::remove_meta(const std::string& key) { m_meta.erase(key); }

// --- Visibility ---

void Node::set_visible(bool visible) {
    if (m_visible == visible) return;
    m_visible = visible;
    propagate_visibility();
}

// A child hidden by its own flag is skipped with its subtree, since an ancestor's change does not
// alter whether it shows.
void Node::propagate_visibility() {
    on_visibility_changed();
    visibility_changed.emit();
    for (std::size_t i = 0; i < m_children.size(); ++i)
        if (m_children[i]->m_visible) m_children[i]->propagate_visibility();
}

bool Node::is_visible_in_tree() const {
    for (const Node* n = this; n; n = n->m_parent)
        if (!n->m_visible) return false;
    return true;
}

// --- Processing ---

void Node::set_process_callback(std::function<void(double)> fn) {
    m_process_fn = std::move(fn);
    m_processing = static_cast<bool>(m_process_fn);
}

void Node::run_process(double dt) {
    on_process(dt);
    if (m_process_fn && m_processing) {
        auto fn = m_process_fn;  // the callback may replace itself
        fn(dt);
    }
}

// --- Deferred calls and freeing ---

void Node::call_deferred(std::function<void()> fn) {
    if (m_tree) {
        m_tree->call_deferred(std::move(fn), lifetime());
    } else {
        m_pending_deferred.push_back(std::move(fn));
    }
}

void Node::queue_free() {
    // Later requests do nothing. Outside a tree only the flag is set, and flush_pending acts on it
    // at entry.
    if (m_queued_free) return;
    m_queued_free = true;
    if (m_tree) m_tree->queue_free(*this);
}

// --- Tasks and timers ---

TaskHandle Node::start_task(Task<void> task) {
    if (m_tree) return m_tree->tasks().spawn(std::move(task), lifetime());
    // The caller gets this handle now; flush_pending later starts the task under the same one.
    TaskHandle handle = TaskHandle::pending();
    m_pending_tasks.emplace_back(std::move(task), handle);
    return handle;
}

namespace {
// Parameters are taken by value so they live in the coroutine's frame; a reference to the callback
// would dangle once after() returns.
Task<void> run_after(double s, std::function<void()> fn) {
    co_await seconds(s);
    fn();
}
}  // namespace

TaskHandle Node::after(double s, std::function<void()> fn) {
    return start_task(run_after(s, std::move(fn)));
}

// --- Enter and exit ---

void Node::propagate_enter(SceneTree* tree) {
    // Set before any handler runs, so those handlers already see the tree and their deferred calls
    // go straight to it.
    m_tree = tree;
    on_enter_tree();
    tree_entered.emit();
    tree->node_added.emit(*this);
    flush_pending();
    for (std::size_t i = 0; i < m_children.size(); ++i) m_children[i]->propagate_enter(tree);
}

void Node::flush_pending() {
    auto deferred = std::move(m_pending_deferred);
    m_pending_deferred.clear();
    for (auto& fn : deferred) m_tree->call_deferred(std::move(fn), lifetime());
    auto tasks = std::move(m_pending_tasks);
    m_pending_tasks.clear();
    for (auto& [task, handle] : tasks)
        m_tree->tasks().spawn_into(handle, std::move(task), lifetime(), true);
    // Covers a queue_free made before entry, when there was no tree to tell.
    if (m_queued_free) m_tree->queue_free(*this);
}

void Node::propagate_ready() {
    for (std::size_t i = 0; i < m_children.size(); ++i) m_children[i]->propagate_ready();
    // Ready is sent once in a node's life, so attaching it again repeats enter but not ready. The
    // test follows the loop so that new children of an already ready node still get theirs.
    if (m_was_ready || !m_tree) return;
    m_was_ready = true;
    on_ready();
    ready.emit();
}

void Node::propagate_exit() {
    for (std::size_t i = m_children.size(); i-- > 0;) m_children[i]->propagate_exit();
    SceneTree* tree = m_tree;
    tree_exiting.emit();
    on_exit_tree();
    if (tree) tree->node_removed.emit(*this);
    // Cleared last, so tree() still works in the signal and hook above.
    m_tree = nullptr;
}

}  // namespace vaq::engine
