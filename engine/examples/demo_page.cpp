/*
 * Builds a demonstration page from the engine's own controls. build_demo_page() lays out two
 * columns: a scrolling one filled by add_paragraphs() and add_controls(), and beside it the grid
 * from add_cards(). Movement is attached afterwards through the buttons' signals. The tests find
 * controls by the names and captions given here, so a change to one of those must be made there
 * too.
 */
#include "engine/examples/demo_page.h"

#include <cmath>

#include "engine/anim/tween.h"
#include "engine/gui/box_container.h"
#include "engine/gui/button.h"
#include "engine/gui/grid_container.h"
#include "engine/gui/label.h"
#include "engine/gui/line_edit.h"
#include "engine/gui/margin_container.h"
#include "engine/gui/option_button.h"
#include "engine/gui/panel_container.h"
#include "engine/gui/scroll_container.h"
#include "engine/gui/texture_rect.h"
#include "engine/render/effect.h"
#include "engine/render/texture.h"

namespace vaq::engine::demo {

namespace {

const Color INK = Color::from_hex("30312f");
const Color PAPER = Color::from_hex("f4f1e8");

// The paragraphs keep numbers with their units (U+2060) and names whole (U+00A0).
const char* const PARAGRAPHS[] = {
    "记忆卡分为普通与镭射两种版本。每次从神秘车站出发，都会带回\u20603\u2060张卡牌，集齐一整套即可收录进卡册。",
    "余忆台可以合成与实验：放入材料后等待计时结束，领取结果。升级余忆台需要投入记忆碎片，每投入\u2060500\u2060记忆碎片获得一张车票。",
    "印象集市里可以挂单出售多余的卡牌，也可以发布求购单。回响名由七个字组成，可以抽取、融合、出售和拍卖。",
    "Latin words such as Noto\u00a0Sans inside 中文段落 wrap by the same rules: 英文单词不会被拆开。",
    "每日占卜会根据你的问题抽取三张牌，并给出一段解读。梦境对战是双人卡牌对决，每回合选择三张卡牌同时亮出。",
};

TextureRef card_art(int seed) {
    // A soft two-colour wash stands in for artwork.
    const int w = 120, h = 168;
    RgbaPixels px(w, h);
    // Odd or even picks the first colour, a multiple of 3 or not the second. Seeds 0 to 5 give
    // four different pairs: 1 and 5 look alike, as do 2 and 4.
    const Color a = Color::from_hex(seed % 2 ? "c9d6c3" : "d8c9b5");
    const Color b = Color::from_hex(seed % 3 ? "7f9aa8" : "a8867f");
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Runs from 0 at the top left to just under 1 at the bottom right, with height
            // weighing more than width: x = 60, y = 84 gives 0.2 + 0.3 = 0.5.
            const float t = (static_cast<float>(x) / w * 0.4f + static_cast<float>(y) / h * 0.6f);
            px.set_pixel(x, y, a.lerp(b, t));
        }
    return Texture::from_pixels(std::move(px));
}

void add_paragraphs(VBoxContainer& column) {
    auto& title = column.add<Label>("引擎演示页");
    title.set_font_size(30);
    title.set_font_color(INK);
    for (const char* text : PARAGRAPHS) {
        auto& label = column.add<Label>(text);
        label.set_wrap(TextWrap::Smart);
        label.set_font_size(18);
        label.set_line_spacing(6);
        label.set_font_color(INK);
    }
}

void add_controls(VBoxContainer& column) {
    auto& row = column.add<HBoxContainer>();
    row.set_separation(12);
    for (const char* caption : {"出发", "领取车票", "返回\n主页"}) {
        auto& b = row.add<Button>(caption);
        b.set_custom_minimum_size({110, 56});
        b.set_font_size(18);
        add_button_motion(b);
    }
    auto& option = column.add<OptionButton>();
    option.set_name("SetPicker");
    for (const char* set : {"全部卡组", "星海卡组", "旧日卡组（未解锁）"}) option.add_item(set);
    // Items count from 0 in the order added, so 2 is the third; reordering the list above must
    // move this index too.
    option.set_item_disabled(2, true);
    option.set_custom_minimum_size({240, 44});
    option.set_size_flags_horizontal(size_flags::SHRINK_BEGIN);
    auto& field = column.add<LineEdit>();
    field.set_name("NameField");
    field.set_placeholder("给这段旅程取一个名字");
    field.set_max_length(16);
    field.set_custom_minimum_size({320, 44});
    field.set_size_flags_horizontal(size_flags::SHRINK_BEGIN);
}

void add_cards(Control& parent) {
    auto& grid = parent.add<GridContainer>();
    grid.set_name("Cards");
    grid.set_columns(3);
    grid.set_gaps(14, 14);
    grid.set_size_flags_vertical(size_flags::SHRINK_BEGIN);
    for (int i = 0; i < 6; ++i) {
        auto& card = grid.add<TextureRect>();
        card.set_texture(card_art(i));
        card.set_custom_minimum_size({120, 168});
        card.set_ignore_texture_size(true);
        // Each card gets an effect of its own, so the parameters can differ from card to card:
        // pattern_kind runs 0, 1, 2, 3, 0, 1.
        EffectRef foil = Effect::make(effects::CARD_FOIL);
        foil->set_param("pattern_kind", i % 4);
        foil->set_param("tilt", Vec2(0.0f, 0.0f));
        // Repeats the card's minimum size set above; change the two together.
        foil->set_param("card_size", Vec2(120.0f, 168.0f));
        foil->set_param("cover_edge_softness", 0.04f);
        card.set_effect(foil);
    }
}

}  // namespace

void add_button_motion(Control& button) {
    // Hover darkens the button's own tint; a press shrinks it and springs back.
    Control* b = &button;
    // One slot shared by both hover handlers: every copy of tint_to points at the same TweenRef,
    // so leaving finds and kills the tween that entering began. With a slot each, two tweens could
    // write the tint at once.
    auto hover = std::make_shared<TweenRef>();
    auto tint_to = [b, hover](Color target) {
        if (*hover) (*hover)->kill();
        *hover = Tween::create(*b);
        (*hover)->tween_self_modulate(*b, target, 0.12);
    };
    button.mouse_entered.connect([tint_to] { tint_to(Color(0.92f, 0.94f, 0.89f, 1.0f)); });
    button.mouse_exited.connect([tint_to] { tint_to(Color::white()); });
    // Only a BaseButton has button_down; any other control gets the hover tint alone.
    if (auto* base = dynamic_cast<BaseButton*>(&button)) {
        auto press = std::make_shared<TweenRef>();
        base->button_down.connect([b, press] {
            if (*press) (*press)->kill();
            // Worked out at each press, because layout may have resized the button since: at 110
            // by 56 it scales about (55, 28), its centre.
            b->set_pivot_offset(b->size() * 0.5f);
            *press = Tween::create(*b);
            (*press)->tween_scale(*b, {0.97f, 0.97f}, 0.07);
            (*press)->tween_scale(*b, {1.0f, 1.0f}, 0.18).set_trans(Trans::Back).set_ease(Ease::Out);
        });
    }
}

Control& build_demo_page(Node& parent) {
    auto& page = parent.add<PanelContainer>();
    page.set_name("DemoPage");
    page.set_anchors_preset(AnchorPreset::FullRect);
    page.add_theme_stylebox_override("panel", StyleBox::flat(PAPER));
    auto& margin = page.add<MarginContainer>();
    margin.set_margins(24);
    auto& columns = margin.add<HBoxContainer>();
    columns.set_separation(24);
    // Only this column scrolls. The cards are added to columns, not to column, so they stay in
    // place while the text moves.
    auto& scroll = columns.add<ScrollContainer>();
    scroll.set_name("Scroll");
    scroll.set_size_flags_horizontal(size_flags::EXPAND_FILL);
    scroll.set_drag_to_scroll(true);
    scroll.set_deadzone(12);
    auto& column = scroll.add<VBoxContainer>();
    column.set_separation(14);
    add_paragraphs(column);
    add_controls(column);
    add_cards(columns);
    return page;
}

}  // namespace vaq::engine::demo
