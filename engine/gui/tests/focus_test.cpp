/*
 * Checks which control receives keyboard input and what text fields do with it. Each test gives
 * focus by Tab, by a click or by grab_focus, then sends key, text or composition events through
 * the tree. The result is read from the focus owner, the field's text or lists filled by signal
 * handlers. An interceptor sees a key before the focused control does, and a key that nobody
 * accepts ends in the unhandled signal.
 */
#include <gtest/gtest.h>

#include "engine/gui/button.h"
#include "engine/gui/line_edit.h"
#include "engine/gui/text_edit.h"
#include "engine/gui/tests/gui_fixture.h"

namespace vaq::engine {
namespace {

struct Focus : test::GuiFixture, ::testing::Test {};

TEST_F(Focus, TabCyclesFocusableControlsAndSkipsDisabledOnes) {
    auto& a = tree.root().add<Button>("a");
    auto& b = tree.root().add<Button>("b");
    auto& c = tree.root().add<LineEdit>();
    auto& label_like = tree.root().add<Control>();  // no focus mode
    (void)label_like;
    // Leaves a and c as the stops, since b is disabled and the plain control takes no focus. Tab
    // goes a, c and round to a again, and Shift+Tab wraps backwards from a to c.
    b.set_disabled(true);
    key(Key::Tab);
    EXPECT_EQ(gui.focus_owner(), &a);
    key(Key::Tab);
    EXPECT_EQ(gui.focus_owner(), &c);
    key(Key::Tab);
    EXPECT_EQ(gui.focus_owner(), &a);
    key(Key::Tab, {.shift = true});
    EXPECT_EQ(gui.focus_owner(), &c);
}

TEST_F(Focus, AcceptKeysPressTheFocusedButtonButRepeatsDoNot) {
    auto& b = tree.root().add<Button>("ok");
    int count = 0;
    b.pressed.connect([&] { ++count; });
    b.grab_focus();
    for (Key k : {Key::Enter, Key::KeypadEnter, Key::Space}) key(k);
    EXPECT_EQ(count, 3);
    // The third field marks a repeat. Of these three events only the first counts, which takes
    // count from 3 to 4.
    send(KeyEvent{Key::Enter, true, false, {}});
    send(KeyEvent{Key::Enter, true, true, {}});  // held down: the system repeats
    send(KeyEvent{Key::Enter, false, false, {}});
    EXPECT_EQ(count, 4);
}

TEST_F(Focus, UnacceptedKeysReachTheUnhandledSignal) {
    auto& field = tree.root().add<LineEdit>();
    field.grab_focus();
    std::vector<Key> unhandled;
    gui.input().unhandled_key.connect([&](const KeyEvent& k) {
        // Releases are left out, so a key sent as press and release is listed once.
        if (k.pressed) unhandled.push_back(k.key);
    });
    key(Key::Escape);
    key(Key::Left);  // the field moves its caret
    // Left is missing from the list although the field is empty and its caret had nowhere to go:
    // the field still accepts the key.
    EXPECT_EQ(unhandled, std::vector<Key>{Key::Escape});
}

TEST_F(Focus, AnInterceptorTakesEnterBeforeTheFocusedField) {
    auto& panel = tree.root().add<Control>();
    auto& field = panel.add<LineEdit>();
    int submitted = 0, taken = 0;
    field.text_submitted.connect([&](const std::string&) { ++submitted; });
    // The panel passed here bounds the interceptor's life. Returning true stops the event before
    // the field sees it, and false lets it go on.
    gui.input().add_interceptor(panel, [&](const InputEvent& e) {
        auto* k = std::get_if<KeyEvent>(&e);
        if (!k || !k->pressed || !k->is_enter() || k->modifiers.shift) return false;
        ++taken;
        return true;
    });
    field.grab_focus();
    key(Key::Enter);
    key(Key::Enter, {.shift = true});
    EXPECT_EQ(taken, 1);
    EXPECT_EQ(submitted, 1);  // Shift+Enter went on to the field
    panel.queue_free();
    // queue_free only marks the panel; the frame carries out the removal, so it has to run before
    // the last Enter.
    frame();
    key(Key::Enter);  // the interceptor died with its panel
    EXPECT_EQ(taken, 1);
}

TEST_F(Focus, PressingOutsideAFieldTakesItsFocusAway) {
    auto& field = tree.root().add<LineEdit>();
    field.set_rect({0, 0, 200, 30});
    click({10, 10});
    EXPECT_TRUE(field.has_focus());
    // No control lies at this point, yet the press still clears the focus.
    click({400, 400});
    EXPECT_FALSE(field.has_focus());
}

TEST_F(Focus, FocusLeavesAControlThatIsHiddenOrFreed) {
    auto& b = tree.root().add<Button>("x");
    b.grab_focus();
    // Hiding drops the focus at once, while for a freed control it is checked after the frame that
    // removes it.
    b.hide();
    EXPECT_EQ(gui.focus_owner(), nullptr);
    b.show();
    b.grab_focus();
    b.queue_free();
    frame();
    EXPECT_EQ(gui.focus_owner(), nullptr);
}

TEST_F(Focus, LineEditTypingLimitsSecretsSubmitsAndComposes) {
    auto& field = tree.root().add<LineEdit>();
    field.set_max_length(4);
    std::vector<std::string> changes, submitted;
    field.text_changed.connect([&](const std::string& t) { changes.push_back(t); });
    field.text_submitted.connect([&](const std::string& t) { submitted.push_back(t); });
    field.grab_focus();
    type("记忆");
    type("碎片多");  // only two more characters fit
    EXPECT_EQ(field.text(), "记忆碎片");
    key(Key::Backspace);
    EXPECT_EQ(field.text(), "记忆碎");
    send(ImeCompositionEvent{"ka", 2, 0});
    // Composed text is shown at the caret but is not yet part of text().
    EXPECT_EQ(field.display_text(), "记忆碎ka");
    key(Key::Enter);  // the IME owns Enter while composing
    EXPECT_TRUE(submitted.empty());
    send(ImeCompositionEvent{"", 0, 0});
    type("卡");
    key(Key::KeypadEnter);
    EXPECT_EQ(submitted, std::vector<std::string>{"记忆碎卡"});
    // The four changes are the two typed pieces, the backspace and the last typed character.
    // Composing and submitting add none.
    EXPECT_EQ(changes.size(), 4u);
    field.set_secret(true);
    // One bullet stands for each character, not for each byte.
    EXPECT_EQ(field.display_text(), "\u2022\u2022\u2022\u2022");
    field.set_text("ab");  // from code: no signal
    EXPECT_EQ(changes.size(), 4u);
    key(Key::A, {.ctrl = true});
    EXPECT_EQ(field.selected_text(), "ab");
    // Typing replaces the selection, so z is all that remains.
    type("z");
    EXPECT_EQ(field.text(), "z");
}

TEST_F(Focus, TextInputAreaFollowsTheFocusedField) {
    auto& field = tree.root().add<LineEdit>();
    field.set_rect({10, 20, 200, 40});
    auto& b = tree.root().add<Button>("x");
    // The area exists only while a text field has the focus; a focused button gives none.
    EXPECT_FALSE(gui.text_input_area());
    field.grab_focus();
    ASSERT_TRUE(gui.text_input_area());
    EXPECT_EQ(*gui.text_input_area(), Rect2(10, 20, 200, 40));
    b.grab_focus();
    EXPECT_FALSE(gui.text_input_area());
}

TEST_F(Focus, TextEditEnterInsertsOrSubmitsAndCaretMovesByLine) {
    auto& box = tree.root().add<TextEdit>();
    box.set_rect({0, 0, 300, 200});
    std::vector<std::string> sent;
    box.text_submitted.connect([&](const std::string& t) { sent.push_back(t); });
    box.grab_focus();
    type("第一行");
    key(Key::Enter);
    type("第二行");
    EXPECT_EQ(box.text(), "第一行\n第二行");
    key(Key::Up);
    type("X");
    EXPECT_EQ(box.text(), "第一行X\n第二行");  // the caret kept its column on the line above
    box.set_submit_on_enter(true);
    key(Key::KeypadEnter);
    key(Key::Enter, {.shift = true});
    // Keypad Enter submitted the text as it stood. Shift+Enter then only added a line break, which
    // makes three lines of the two.
    EXPECT_EQ(sent, std::vector<std::string>{"第一行X\n第二行"});
    EXPECT_EQ(box.line_count(), 3);
    gui.set_clipboard_text("贴");
    key(Key::End);
    key(Key::V, {.ctrl = true});
    EXPECT_EQ(box.text().substr(box.text().size() - 3), "贴");
    box.set_size({300, 40});  // room for about one line: typing keeps the caret in view
    box.set_submit_on_enter(false);
    key(Key::End);
    // Six new lines cannot fit into a height of 40, so the box must scroll to keep the caret
    // visible.
    for (int i = 0; i < 6; ++i) key(Key::Enter);
    EXPECT_GT(box.scroll_offset(), 0.0f);
}

TEST_F(Focus, ReadOnlyFieldIgnoresTyping) {
    auto& field = tree.root().add<LineEdit>();
    field.set_text("固定");
    field.set_editable(false);
    field.grab_focus();
    // Neither inserting nor deleting may change the text, even though the field was asked to take
    // the focus.
    type("x");
    key(Key::Backspace);
    EXPECT_EQ(field.text(), "固定");
}

}  // namespace
}  // namespace vaq::engine
