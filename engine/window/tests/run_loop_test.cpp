/*
 * Runs RunLoop against a real but hidden SDL window, with a fake clock behind the tree. Tests push
 * hand-made events into SDL's own queue and call step(), which drains the queue and runs a frame,
 * then check the tree, the window or the painted pixels. The loop is a local of the tests that
 * need it, so it's destroyed before TearDown frees what it refers to.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include "engine/core/clock.h"
#include "engine/core/scene_tree.h"
#include "engine/gui/control.h"
#include "engine/gui/gui_root.h"
#include "engine/gui/line_edit.h"
#include "engine/window/run_loop.h"
#include "engine/window/window.h"

using namespace vaq::engine;

namespace {

class RunLoopTest : public ::testing::Test {
protected:
    // A machine without OpenGL skips the tests rather than failing them. GTEST_SKIP returns from
    // SetUp, the test body isn't run, and TearDown then resets pointers that are still null.
    void SetUp() override {
        WindowOptions o;
        o.size = {64, 48};
        o.min_size = {16, 16};
        o.hidden = true;
        o.vsync = false;
        std::string error;
        m_window = Window::create(o, &error);
        if (!m_window) GTEST_SKIP() << "no window with OpenGL: " << error;
        m_tree = std::make_unique<SceneTree>(m_clock);
        m_gui = std::make_unique<GuiRoot>(*m_tree);
    }
    void TearDown() override {
        // Reverse order of creation, so the gui goes while the tree it was built on still exists.
        m_gui.reset();
        m_tree.reset();
        m_window.reset();
    }

    FakeClock m_clock;
    std::unique_ptr<Window> m_window;
    std::unique_ptr<SceneTree> m_tree;
    std::unique_ptr<GuiRoot> m_gui;
};

TEST_F(RunLoopTest, PaintsTheTreeIntoTheWindowEachFrame) {
    auto& c = m_tree->root().add<Control>();
    c.set_rect({0, 0, 32, 48});
    c.on_draw = [](Control&, Painter& p) { p.fill_rect({0, 0, 32, 48}, Color(1, 0, 0)); };
    RunLoop loop(*m_window, *m_tree, *m_gui);
    // With no limit step() leaves out the pacer's wait, so the test can't block on a quiet event
    // queue.
    loop.set_max_fps(0);
    EXPECT_EQ(m_tree->window_size(), Vec2(64, 48));
    ASSERT_TRUE(loop.step());
    EXPECT_EQ(m_tree->frame_count(), 1u);
    const RgbaPixels px = m_window->screenshot();
    ASSERT_EQ(px.width, 64);
    // x 8 lies inside the 32-wide red control and x 56 to its right, where the background shows.
    EXPECT_EQ(px.pixel(8, 24), Color(1, 0, 0));
    EXPECT_EQ(px.pixel(56, 24), Color(1, 1, 1));  // the clear colour
}

TEST_F(RunLoopTest, PlatformEventsReachTheTreeAndTheWindowsNotices) {
    RunLoop loop(*m_window, *m_tree, *m_gui);
    loop.set_max_fps(0);
    std::vector<InputEvent> seen;
    m_tree->set_input_handler([&](const InputEvent& e) { seen.push_back(e); });
    std::vector<bool> focus;
    m_window->focus_changed.connect([&](bool f) { focus.push_back(f); });

    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_ESCAPE;
    SDL_PushEvent(&key);
    SDL_Event gained{};
    gained.type = SDL_WINDOWEVENT;
    gained.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
    SDL_PushEvent(&gained);
    SDL_Event lost = gained;
    lost.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    SDL_PushEvent(&lost);
    ASSERT_TRUE(loop.step());
    ASSERT_GE(seen.size(), 3u);
    EXPECT_EQ(std::get<KeyEvent>(seen[0]).key, Key::Escape);
    EXPECT_TRUE(std::get<WindowFocusEvent>(seen[1]).focused);
    EXPECT_FALSE(std::get<WindowFocusEvent>(seen[2]).focused);
    EXPECT_EQ(focus.back(), false);
    EXPECT_FALSE(m_window->has_focus());

    // step() turns the close request into a quit of the tree and returns before running a frame.
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    EXPECT_FALSE(loop.step());
    EXPECT_TRUE(m_tree->quit_requested());
}

TEST_F(RunLoopTest, SwitchesBetweenFullScreenAndWindowed) {
    EXPECT_FALSE(m_window->is_fullscreen());
    m_window->set_fullscreen(true);
    EXPECT_TRUE(m_window->is_fullscreen());
    m_window->set_fullscreen(false);
    EXPECT_FALSE(m_window->is_fullscreen());
}

TEST_F(RunLoopTest, MinimisingPausesAndRestoringResumes) {
    RunLoop loop(*m_window, *m_tree, *m_gui);
    loop.set_max_fps(0);
    std::vector<bool> paused;
    m_window->pause_changed.connect([&](bool p) { paused.push_back(p); });
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_MINIMIZED;
    SDL_PushEvent(&e);
    SDL_PushEvent(&e);  // a repeated notice changes nothing
    loop.step();
    EXPECT_TRUE(m_window->is_paused());
    e.window.event = SDL_WINDOWEVENT_RESTORED;
    SDL_PushEvent(&e);
    loop.step();
    // Two notices of minimising and one of restoring give just two signals, since the window emits
    // only when its state changes.
    EXPECT_EQ(paused, (std::vector<bool>{true, false}));
}

TEST_F(RunLoopTest, TextInputIsOnOnlyWhileATextFieldHasTheFocus) {
    auto& field = m_tree->root().add<LineEdit>();
    field.set_rect({4, 4, 50, 20});
    RunLoop loop(*m_window, *m_tree, *m_gui);
    loop.set_max_fps(0);
    loop.step();
    EXPECT_FALSE(m_window->text_input_active());
    // Focus changes between steps; the window learns of it after the next frame, when step()
    // passes the text area on.
    m_gui->set_focus(&field);
    loop.step();
    EXPECT_TRUE(m_window->text_input_active());
    EXPECT_TRUE(SDL_IsTextInputActive());
    m_gui->set_focus(nullptr);
    loop.step();
    EXPECT_FALSE(m_window->text_input_active());
    EXPECT_FALSE(SDL_IsTextInputActive());
}

TEST_F(RunLoopTest, WindowResizeUpdatesTheTreesWindowSize) {
    RunLoop loop(*m_window, *m_tree, *m_gui);
    loop.set_max_fps(0);
    SDL_Event r{};
    r.type = SDL_WINDOWEVENT;
    r.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    m_window->set_size({96, 72});
    // The event's own size fields stay zero: the loop's handler ignores them and asks the window
    // for its size.
    SDL_PushEvent(&r);
    loop.step();
    EXPECT_EQ(m_tree->window_size(), Vec2(96, 72));
}

}  // namespace
