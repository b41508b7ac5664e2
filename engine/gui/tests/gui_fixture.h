#pragma once
// A tree with a gui root on a fake clock, and small helpers that send real input events.

#include "engine/core/scene_tree.h"
#include "engine/gui/gui_root.h"

namespace vaq::engine::test {

struct GuiFixture {
    FakeClock clock;
    SceneTree tree{clock};
    GuiRoot gui{tree};

    GuiFixture() { tree.set_window_size({800, 600}); }

    void send(const InputEvent& e) { tree.dispatch_input(e); }
    void press(Vec2 at) { send(MouseButtonEvent{at, MouseButton::Left, true}); }
    void release(Vec2 at) { send(MouseButtonEvent{at, MouseButton::Left, false}); }
    void move(Vec2 at, Vec2 rel = {}) { send(MouseMotionEvent{at, rel, 1}); }
    void click(Vec2 at) {
        press(at);
        release(at);
    }
    void key(Key k, Modifiers m = {}) {
        send(KeyEvent{k, true, false, m});
        send(KeyEvent{k, false, false, m});
    }
    void type(const std::string& text) { send(TextInputEvent{text}); }
    void frame() { tree.frame(); }
};

}  // namespace vaq::engine::test
