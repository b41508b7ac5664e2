// The engine's built-in theme: plain and neutral, so an unthemed page is readable.

#include "engine/gui/theme.h"

namespace vaq::engine {

namespace {

// Colours shared by several widgets are named once at the top, so a change to ink or line reaches
// the boxes and text that use them, while the hex values written inline further down have to be
// changed one by one.
ThemeRef build_default_theme() {
    ThemeRef t = Theme::make();
    const Color ink = Color::rgba8(0x30, 0x31, 0x2f);
    const Color muted = Color::rgba8(0x85, 0x8b, 0x7b);
    const Color paper = Color::rgba8(0xf4, 0xf1, 0xe8);
    const Color line = Color::rgba8(0xb8, 0xb3, 0xa4);
    t->set_default_font_size(16.0f);
    t->set_color("", "font_color", ink);
    t->set_color("", "font_disabled_color", muted);
    t->set_color("", "font_placeholder_color", muted);
    t->set_color("", "font_hover_color", ink);
    t->set_color("", "font_pressed_color", ink);
    t->set_color("", "font_focus_color", ink);
    // Alpha 0xa0 is 160 of 255, about 63 percent, so the highlight stays translucent.
    t->set_color("", "selection_color", Color::rgba8(0x9c, 0xc0, 0xe8, 0xa0));
    t->set_color("", "caret_color", ink);
    t->set_constant("", "separation", 4.0f);
    t->set_constant("", "h_separation", 4.0f);
    t->set_constant("", "v_separation", 4.0f);
    t->set_constant("", "line_spacing", 0.0f);

    StyleBox normal = StyleBox::flat(paper, line, 1.0f, 4.0f);
    normal.content_margin = Margins::symmetric(8.0f, 4.0f);
    // Hover, pressed and disabled are copies taken after the margin is set, so they share the 8
    // and 4 margins and the content does not shift when the state changes. A property set on
    // normal below these copies would not reach them.
    StyleBox hover = normal;
    hover.bg_color = Color::rgba8(0xea, 0xe6, 0xda);
    StyleBox pressed = normal;
    pressed.bg_color = Color::rgba8(0xdd, 0xd8, 0xc8);
    StyleBox disabled = normal;
    disabled.bg_color = Color::rgba8(0xee, 0xec, 0xe6);
    disabled.border_color = Color::rgba8(0xd4, 0xd0, 0xc6);
    // The focus box is an outline: transparent, with its centre switched off, so it can go on top
    // of another state's box without hiding it. It is built afresh and does not inherit the
    // margins of normal.
    StyleBox focus = StyleBox::flat(Color::transparent(), Color::rgba8(0xa5, 0x9a, 0x78), 2.0f, 4.0f);
    focus.draw_center = false;
    for (const char* type : {"Button", "OptionButton", "LineEdit", "TextEdit", "NumberField"}) {
        t->set_stylebox(type, "normal", normal);
        t->set_stylebox(type, "hover", hover);
        t->set_stylebox(type, "pressed", pressed);
        t->set_stylebox(type, "disabled", disabled);
        t->set_stylebox(type, "focus", focus);
    }
    StyleBox field = StyleBox::flat(Color::white(), line, 1.0f, 3.0f);
    field.content_margin = Margins::symmetric(6.0f, 4.0f);
    // These three calls have to stay below the loop, which has already stored the paper-coloured
    // normal for the same types and the same name. Their hover, pressed, disabled and focus boxes
    // still come from the loop.
    t->set_stylebox("LineEdit", "normal", field);
    t->set_stylebox("TextEdit", "normal", field);
    t->set_stylebox("NumberField", "normal", field);
    // Copied from field, so switching to read-only changes the background but keeps the 6 and 4
    // margins, and the text stays where it was.
    StyleBox read_only = field;
    read_only.bg_color = paper;
    t->set_stylebox("LineEdit", "read_only", read_only);
    t->set_stylebox("TextEdit", "read_only", read_only);

    t->set_stylebox("Panel", "panel", StyleBox::flat(paper, line, 1.0f, 0.0f));
    t->set_stylebox("PanelContainer", "panel", StyleBox::flat(paper, line, 1.0f, 0.0f));
    StyleBox popup = StyleBox::flat(Color::white(), line, 1.0f, 4.0f);
    popup.content_margin = Margins::all(4.0f);
    t->set_stylebox("PopupMenu", "panel", popup);
    StyleBox item_hover = StyleBox::flat(Color::rgba8(0xea, 0xe6, 0xda));
    t->set_stylebox("PopupMenu", "hover", item_hover);
    StyleBox tip = StyleBox::flat(Color::rgba8(0x30, 0x31, 0x2f, 0xee), Color::transparent(), 0.0f, 4.0f);
    tip.content_margin = Margins::symmetric(8.0f, 4.0f);
    t->set_stylebox("Tooltip", "panel", tip);
    // The tooltip needs its own font colour because its background has the same red, green and
    // blue as ink, the general font colour, and the text would vanish into it.
    t->set_color("Tooltip", "font_color", Color::white());

    t->set_stylebox("ProgressBar", "background", StyleBox::flat(Color::rgba8(0xe2, 0xde, 0xd2), Color::transparent(), 0, 4));
    // The same green marks the slider's fill and the switched-on toggle track below, so the three
    // should change together.
    t->set_stylebox("ProgressBar", "fill", StyleBox::flat(Color::rgba8(0x7e, 0x9a, 0x6c), Color::transparent(), 0, 4));
    t->set_stylebox("Slider", "track", StyleBox::flat(Color::rgba8(0xd4, 0xd0, 0xc6), Color::transparent(), 0, 2));
    t->set_stylebox("Slider", "fill", StyleBox::flat(Color::rgba8(0x7e, 0x9a, 0x6c), Color::transparent(), 0, 2));
    t->set_stylebox("Slider", "grabber", StyleBox::flat(Color::white(), ink, 1.0f, 8.0f));
    // Alpha 0x60 is 96 of 255, about 38 percent, so what lies under the bar remains visible.
    t->set_stylebox("ScrollContainer", "bar", StyleBox::flat(Color::rgba8(0x30, 0x31, 0x2f, 0x60), Color::transparent(), 0, 3));
    t->set_stylebox("CheckBox", "box", StyleBox::flat(Color::white(), ink, 1.5f, 3.0f));
    t->set_stylebox("CheckBox", "tick", StyleBox::flat(ink, Color::transparent(), 0, 2.0f));
    t->set_stylebox("ToggleSwitch", "track_off", StyleBox::flat(Color::rgba8(0xc8, 0xc4, 0xb8), Color::transparent(), 0, 11));
    t->set_stylebox("ToggleSwitch", "track_on", StyleBox::flat(Color::rgba8(0x7e, 0x9a, 0x6c), Color::transparent(), 0, 11));
    t->set_stylebox("ToggleSwitch", "knob", StyleBox::flat(Color::white(), Color::transparent(), 0, 9));
    return t;
}

}  // namespace

const ThemeRef& Theme::default_theme() {
    // Built on the first call and kept for the rest of the program. Initialisation of a local
    // static runs once even if threads race to it, and callers share the one theme, so an edit
    // made through it would show everywhere.
    static const ThemeRef theme = build_default_theme();
    return theme;
}

}  // namespace vaq::engine
