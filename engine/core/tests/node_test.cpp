/*
 * Checks the node hierarchy: child order, moving subtrees, path lookup, metadata, the order of
 * tree callbacks, inherited visibility and delayed freeing. Tests of plain structure use detached
 * nodes; those that need absolute paths, tree events or the end of a frame build a SceneTree on a
 * FakeClock. Nodes are handed over as unique_ptr and come back the same way from remove_child, so
 * a reference kept by a test is good only while a parent or a local pointer still holds the node.
 */
#include <gtest/gtest.h>

#include "engine/core/node.h"
#include "engine/core/scene_tree.h"

namespace vaq::engine {
namespace {

// Writes its callbacks into a log shared by several nodes, so one vector shows the order between
// them. The log is borrowed and must outlive every Recorder that points to it.
struct Recorder : Node {
    explicit Recorder(std::string name, std::vector<std::string>* log)
        : Node(std::move(name)), log(log) {}
    void on_enter_tree() override { log->push_back("enter " + name()); }
    void on_exit_tree() override { log->push_back("exit " + name()); }
    void on_ready() override { log->push_back("ready " + name()); }
    std::vector<std::string>* log;
};

TEST(Node, ChildrenKeepOrderAndCanBeMoved) {
    Node parent("p");
    parent.add<Node>("a");
    parent.add<Node>("b");
    // Inserting at 1 pushes "b" back, giving a, c, b.
    parent.insert_child(1, std::make_unique<Node>("c"));
    ASSERT_EQ(parent.child_count(), 3u);
    EXPECT_EQ(parent.child(0)->name(), "a");
    EXPECT_EQ(parent.child(1)->name(), "c");
    EXPECT_EQ(parent.child(2)->name(), "b");
    // The target index is the place after the move: a, c, b becomes c, b, a.
    parent.move_child(*parent.child(0), 2);
    EXPECT_EQ(parent.child(2)->name(), "a");
    EXPECT_EQ(parent.child(2)->index_in_parent(), 2u);
    // Removal hands ownership to the caller, so "c" lives on without a parent until this local
    // goes away.
    auto removed = parent.remove_child(*parent.child(0));
    ASSERT_TRUE(removed);
    EXPECT_EQ(removed->parent(), nullptr);
    EXPECT_EQ(parent.child_count(), 2u);
}

TEST(Node, ReparentMovesASubtreeButNeverUnderItself) {
    Node root("r");
    Node& a = root.add<Node>("a");
    Node& b = root.add<Node>("b");
    Node& leaf = a.add<Node>("leaf");
    a.reparent(b);
    EXPECT_EQ(a.parent(), &b);
    // Only the top of the moved subtree changes its parent; nodes below it keep theirs.
    EXPECT_EQ(leaf.parent(), &a);
    b.reparent(leaf);  // would make a cycle: refused
    EXPECT_EQ(b.parent(), &root);
}

TEST(Node, PathsResolveRelativeAndAbsolute) {
    FakeClock clock;
    SceneTree tree(clock);
    Node& page = tree.root().add<Node>("page");
    Node& list = page.add<Node>("list");
    Node& unnamed = list.add<Node>();
    EXPECT_EQ(list.path(), "/root/page/list");
    // A node without a name still gets a path segment, and get_node accepts that segment back.
    EXPECT_EQ(unnamed.path(), "/root/page/list/@0");
    EXPECT_EQ(page.get_node("list"), &list);
    EXPECT_EQ(list.get_node("../list/@0"), &unnamed);
    EXPECT_EQ(unnamed.get_node("/root/page"), &page);
    EXPECT_EQ(page.get_node("."), &page);
    EXPECT_EQ(page.get_node("missing/x"), nullptr);
    // The first segment of an absolute path must match the root's own name, so this fails although
    // the root does have a child "page".
    EXPECT_EQ(page.get_node("/other/page"), nullptr);
    EXPECT_EQ(tree.root().find_child("list"), &list);
    // With false the search stops at direct children, and "list" is a grandchild of the root.
    EXPECT_EQ(tree.root().find_child("list", false), nullptr);
}

TEST(Node, MetadataByKey) {
    Node n;
    n.set_meta("card_id", std::string("c01"));
    n.set_meta("count", 3);
    ASSERT_NE(n.meta_as<std::string>("card_id"), nullptr);
    EXPECT_EQ(*n.meta_as<std::string>("card_id"), "c01");
    EXPECT_EQ(n.meta_as<std::string>("count"), nullptr);  // wrong type reads as missing
    EXPECT_EQ(*n.meta_as<int>("count"), 3);
    n.remove_meta("count");
    EXPECT_FALSE(n.has_meta("count"));
}

TEST(Node, EnterTopDownReadyBottomUpExitChildrenFirst) {
    std::vector<std::string> log;  // outlives the tree, whose end sends exit events too
    FakeClock clock;
    SceneTree tree(clock);
    auto a = std::make_unique<Recorder>("a", &log);
    // Added while "a" is still detached, so nothing is logged yet; both nodes enter when "a" is
    // attached.
    a->add<Recorder>("b", &log);
    Node& added = tree.root().add_child(std::move(a));
    EXPECT_EQ(log, (std::vector<std::string>{"enter a", "enter b", "ready b", "ready a"}));
    log.clear();
    auto detached = tree.root().remove_child(added);
    EXPECT_EQ(log, (std::vector<std::string>{"exit b", "exit a"}));
    EXPECT_FALSE(detached->is_inside_tree());
    log.clear();
    tree.root().add_child(std::move(detached));
    EXPECT_EQ(log, (std::vector<std::string>{"enter a", "enter b"}));  // ready only once
}

TEST(Node, GlobalNodeAddedEventSeesEveryNode) {
    FakeClock clock;
    SceneTree tree(clock);
    std::vector<std::string> seen;
    tree.node_added.connect([&](Node& n) { seen.push_back(n.name()); });
    auto a = std::make_unique<Node>("a");
    a->add<Node>("b");
    tree.root().add_child(std::move(a));
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "b"}));
}

TEST(Node, VisibilityIsInheritedAndNotified) {
    Node a("a");
    Node& b = a.add<Node>("b");
    int changes = 0;
    b.visibility_changed.connect([&] { ++changes; });
    a.hide();
    EXPECT_FALSE(b.is_visible_in_tree());
    // The node's own flag stays set while a hidden ancestor hides it, which is why showing the
    // parent is enough to bring it back.
    EXPECT_TRUE(b.visible());
    EXPECT_EQ(changes, 1);
    a.show();
    EXPECT_TRUE(b.is_visible_in_tree());
    EXPECT_EQ(changes, 2);
}

TEST(Node, WeakHandleReadsNullAfterFree) {
    FakeClock clock;
    SceneTree tree(clock);
    Node& n = tree.root().add<Node>("n");
    Weak<Node> w = n.weak();
    EXPECT_EQ(w.get(), &n);
    n.queue_free();
    EXPECT_TRUE(n.is_queued_for_deletion());
    EXPECT_EQ(w.get(), &n);  // still there until the end of the frame
    tree.frame();
    EXPECT_EQ(w.get(), nullptr);
    EXPECT_FALSE(w);
}

}  // namespace
}  // namespace vaq::engine
