/*
 * Feeds hand-made SDL events to SdlInput and checks the engine events that come back, without
 * opening a window. Events start zeroed and only the fields a test needs are filled in. Where
 * state matters, as with held buttons and finger indexes, one SdlInput gets several events in a
 * row, so the order of the calls is part of the test.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "engine/window/sdl_input.h"

using namespace vaq::engine;

namespace {

const Vec2 WINDOW{800, 600};

SDL_Event key_event(SDL_Keycode sym, bool down, bool repeat = false, Uint16 mod = KMOD_NONE) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.sym = sym;
    e.key.keysym.mod = mod;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}

// x and y are fractions of the window, from 0 to 1, as SDL reports them.
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

TEST(SdlInput, TranslatesKeysWithRepeatAndModifiers) {
    struct Case {
        SDL_Keycode sym;
        Key key;
    };
    // Both ends of the letter range are here, since a gap in either enum would shift Z.
    // SDLK_CAPSLOCK stands for the keys without a mapping.
    const Case cases[] = {{SDLK_RETURN, Key::Enter},   {SDLK_KP_ENTER, Key::KeypadEnter},
                          {SDLK_SPACE, Key::Space},    {SDLK_ESCAPE, Key::Escape},
                          {SDLK_a, Key::A},            {SDLK_z, Key::Z},
                          {SDLK_0, Key::Num0},         {SDLK_F12, Key::F12},
                          {SDLK_AC_BACK, Key::Back},   {SDLK_CAPSLOCK, Key::Unknown}};
    for (const Case& c : cases) EXPECT_EQ(key_from_sdl(c.sym), c.key) << c.sym;

    SdlInput input;
    const auto events = input.translate(key_event(SDLK_RETURN, true, true, KMOD_LSHIFT), WINDOW);
    ASSERT_EQ(events.size(), 1u);
    const auto& k = std::get<KeyEvent>(events[0]);
    EXPECT_TRUE(k.pressed);
    EXPECT_TRUE(k.repeat);
    EXPECT_TRUE(k.modifiers.shift);
    EXPECT_FALSE(k.modifiers.ctrl);
    EXPECT_TRUE(k.is_enter());
}

TEST(SdlInput, TracksHeldButtonsAndIgnoresMouseEventsMadeFromTouch) {
    SdlInput input;
    // The which field stays 0, so it isn't taken for SDL_TOUCH_MOUSEID and the events pass as
    // those of a real mouse.
    SDL_Event down{};
    down.type = SDL_MOUSEBUTTONDOWN;
    down.button.button = SDL_BUTTON_LEFT;
    down.button.x = 10;
    down.button.y = 20;
    down.button.clicks = 2;
    auto ev = input.translate(down, WINDOW);
    ASSERT_EQ(ev.size(), 1u);
    EXPECT_TRUE(std::get<MouseButtonEvent>(ev[0]).double_click);
    EXPECT_EQ(std::get<MouseButtonEvent>(ev[0]).position, Vec2(10, 20));

    SDL_Event move{};
    move.type = SDL_MOUSEMOTION;
    move.motion.x = 15;
    move.motion.y = 25;
    move.motion.xrel = 5;
    move.motion.yrel = 5;
    ev = input.translate(move, WINDOW);
    ASSERT_EQ(ev.size(), 1u);
    // The press above set bit 0 for the left button and nothing has released it; the mask comes
    // from SdlInput, as the motion event here carries no button state.
    EXPECT_EQ(std::get<MouseMotionEvent>(ev[0]).button_mask, 1u);
    EXPECT_EQ(std::get<MouseMotionEvent>(ev[0]).relative, Vec2(5, 5));

    move.motion.which = SDL_TOUCH_MOUSEID;
    EXPECT_TRUE(input.translate(move, WINDOW).empty());
}

TEST(SdlInput, WheelUpIsPositiveAndFlippedDevicesAreCorrected) {
    SdlInput input;
    SDL_Event w{};
    w.type = SDL_MOUSEWHEEL;
    w.wheel.preciseY = 1.0f;
    w.wheel.mouseX = 30;
    w.wheel.mouseY = 40;
    auto ev = input.translate(w, WINDOW);
    ASSERT_EQ(ev.size(), 1u);
    EXPECT_EQ(std::get<MouseWheelEvent>(ev[0]).delta, Vec2(0, 1));
    EXPECT_EQ(std::get<MouseWheelEvent>(ev[0]).position, Vec2(30, 40));
    // The same preciseY of 1 now comes out as -1.
    w.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
    ev = input.translate(w, WINDOW);
    EXPECT_EQ(std::get<MouseWheelEvent>(ev[0]).delta, Vec2(0, -1));
}

TEST(SdlInput, FingersGetSmallStableIndexesAndWindowPositions) {
    SdlInput input;
    // The ids are far apart on purpose of the check: indexes come from the lowest free number, 0
    // then 1, not from the id.
    auto a = input.translate(finger(SDL_FINGERDOWN, 1001, 0.5f, 0.5f), WINDOW);
    auto b = input.translate(finger(SDL_FINGERDOWN, 2002, 0.25f, 0.75f), WINDOW);
    EXPECT_EQ(std::get<TouchEvent>(a[0]).index, 0);
    EXPECT_EQ(std::get<TouchEvent>(b[0]).index, 1);
    // 0.25 * 800 = 200 and 0.75 * 600 = 450.
    EXPECT_EQ(std::get<TouchEvent>(b[0]).position, Vec2(200, 450));

    auto drag = input.translate(finger(SDL_FINGERMOTION, 2002, 0.5f, 0.75f), WINDOW);
    ASSERT_EQ(drag.size(), 1u);
    EXPECT_EQ(std::get<TouchDragEvent>(drag[0]).index, 1);
    // (0.5 - 0.25) * 800 = 200 across, measured from the press; y is unchanged.
    EXPECT_EQ(std::get<TouchDragEvent>(drag[0]).relative, Vec2(200, 0));

    auto up = input.translate(finger(SDL_FINGERUP, 1001, 0.5f, 0.5f), WINDOW);
    EXPECT_FALSE(std::get<TouchEvent>(up[0]).pressed);
    // The release still reports index 0, though the finger's entry is erased in the same call.
    EXPECT_EQ(std::get<TouchEvent>(up[0]).index, 0);
    // The freed index goes to the next new finger; the second finger keeps its own.
    auto c = input.translate(finger(SDL_FINGERDOWN, 3003, 0.1f, 0.1f), WINDOW);
    EXPECT_EQ(std::get<TouchEvent>(c[0]).index, 0);
    // Fingers 2002 and 3003 are down; 1001 has gone.
    EXPECT_EQ(input.fingers_down(), 2u);
    // Motion of a finger that never went down is dropped.
    EXPECT_TRUE(input.translate(finger(SDL_FINGERMOTION, 9, 0.1f, 0.1f), WINDOW).empty());
}

TEST(SdlInput, TextAndImeCompositionAndFocus) {
    SdlInput input;
    SDL_Event t{};
    t.type = SDL_TEXTINPUT;
    // SDL's text field is a fixed char array; the two characters take three bytes each in UTF-8,
    // plus the end mark.
    std::strcpy(t.text.text, "记忆");
    auto ev = input.translate(t, WINDOW);
    EXPECT_EQ(std::get<TextInputEvent>(ev[0]).text, "记忆");

    SDL_Event c{};
    c.type = SDL_TEXTEDITING;
    std::strcpy(c.edit.text, "ji yi");
    // Within the five characters of the text, so the clamp leaves it at 2.
    c.edit.start = 2;
    c.edit.length = 0;
    ev = input.translate(c, WINDOW);
    EXPECT_EQ(std::get<ImeCompositionEvent>(ev[0]).text, "ji yi");
    EXPECT_EQ(std::get<ImeCompositionEvent>(ev[0]).cursor, 2);

    SDL_Event f{};
    f.type = SDL_WINDOWEVENT;
    // Focus notices take the same path as keys and text, the default branch of translate().
    f.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    ev = input.translate(f, WINDOW);
    EXPECT_FALSE(std::get<WindowFocusEvent>(ev[0]).focused);
}

}  // namespace
