/*
 * Tests the memory card alone on a small stage: its texts, foil shader, tilt, presses, focus ring
 * and picture sources. Stage joins a Driver window with a host whose art store fetches nothing; a
 * test plays the download by emitting the store's loaded signal itself. Cards come from the host's
 * CardScene and belong to the control tree once added. Several properties are set before a card
 * enters the tree, because they have to take effect either way.
 */
#include <gtest/gtest.h>

#include "engine/testing/driver.h"
#include "ui/kit/card_art.h"
#include "ui/kit/memory_card.h"
#include "ui/kit/tests/support/test_host.h"

namespace vaq::ui {
namespace {

using namespace vaq::engine;
using testing::test_host;

// A card art store that answers what the test tells it to.
class scripted_art : public card_art {
 public:
  // Addresses in the order they were requested, repeats included. Nothing is answered until a test
  // emits loaded.
  std::vector<std::string> asked;
  void request_art(const std::string& url) override { asked.push_back(url); }
};

class art_host : public test_host {
 public:
  scripted_art store;
  // Hands cards the scripted store in place of the one test_host would give.
  card_art& art() override { return store; }
};

struct Stage {
  Driver d{{800, 800}};
  art_host host;
  memory_card* make(Rect2 rect = {100, 100, 240, 240 * 16.0f / 9.0f}) {
    auto card = host.CardScene().instantiate();
    // Take the raw pointer before the move empties the owner. It stays valid for as long as the
    // card remains in the tree.
    memory_card* c = card.get();
    c->set_rect(rect);
    d.root().add_child(std::move(card));
    return c;
  }
};

TEST(MemoryCard, NameLosesItsFoilSuffixAndTheTooltipReadsNameAndValue) {
  Stage s;
  memory_card* c = s.make();
  c->set_card_name("起始 · 镭射 · 虹彩");
  EXPECT_EQ(c->card_name(), "起始");  // cleaned before the card enters the tree
  s.d.frame();
  // The value of 10 is the default, as the test has set none yet.
  EXPECT_EQ(c->tooltip_text(), "起始 · 面额 10");
  c->set_face_value(1000000);
  auto* value = dynamic_cast<Label*>(c->find_child("FaceValue"));
  ASSERT_NE(value, nullptr);
  EXPECT_EQ(value->text(), "1000000");
  EXPECT_NE(c->get_node("CardViewport/CardFace/Selection"), nullptr);
}

TEST(MemoryCard, FoilParametersFollowThePattern) {
  struct Case {
    const char* pattern;
    int kind;
  };
  // An unknown pattern falls back to kind 0, the same as "rainbow", instead of leaving the card
  // without a shader.
  for (const Case& k : {Case{"rainbow", 0}, Case{"stardust", 1}, Case{"ripple", 2}, Case{"lattice", 3},
                        Case{"no-such-pattern", 0}}) {
    Stage s;
    memory_card* c = s.make();
    c->set_foil_enabled(true);
    c->set_foil_pattern(k.pattern);
    s.d.frame(2);
    ASSERT_NE(c->foil_material(), nullptr);
    EXPECT_EQ(c->foil_material()->name(), "card_foil");
    const EffectParam* kind = c->foil_material()->param("pattern_kind");
    ASSERT_NE(kind, nullptr);
    EXPECT_EQ(std::get<int>(*kind), k.kind) << k.pattern;
    EXPECT_EQ(c->surface().effect(), c->foil_material());
    // The shader is told the surface's laid-out size, so frames must be drawn before the two can
    // agree.
    EXPECT_EQ(c->foil_material()->param_vec2("card_size"), c->surface().size());
    EXPECT_TRUE(c->find_child("FoilBadge")->visible());
  }
}

TEST(MemoryCard, NormalCardHasNoShaderAndNoFrameWork) {
  Stage s;
  memory_card* c = s.make();
  s.d.frame();
  EXPECT_EQ(c->surface().effect(), nullptr);
  EXPECT_FALSE(c->is_processing());
  EXPECT_FALSE(c->find_child("FoilBadge")->visible());
  c->set_foil_enabled(true);
  // Per-frame work starts as soon as the foil is switched on, with no frame in between.
  EXPECT_TRUE(c->is_processing());
}

TEST(MemoryCard, TiltFollowsThePointerAndEasesBack) {
  Stage s;
  memory_card* c = s.make();
  c->set_foil_enabled(true);
  s.d.frame();
  const Rect2 face = c->surface().global_rect();
  s.d.hover_at(face.position + Vec2(face.size.x * 0.99f, 1));  // top right corner
  // Two seconds let the tilt ease close to its end value. Near the top right corner both parts are
  // positive and must lie above 0.18 but not above 0.19.
  s.d.advance(2.0);
  const Vec2 tilt = c->current_tilt();
  EXPECT_GT(tilt.x, 0.18f);
  EXPECT_GT(tilt.y, 0.18f);
  EXPECT_LE(tilt.x, 0.19f);
  EXPECT_LE(tilt.y, 0.19f);
  EXPECT_EQ(c->foil_material()->param_vec2("tilt"), tilt);
  s.d.hover_at({5, 5});
  s.d.advance(2.0);
  EXPECT_NEAR(c->current_tilt().x, 0.0f, 1e-3);
}

TEST(MemoryCard, TiltStaysFlatWithTheFoilSwitchOffOrReducedMotion) {
  // Variant 0 turns the host's foil switch off, variant 1 turns reduced motion on. Either one
  // alone must keep the card flat.
  for (int variant = 0; variant < 2; ++variant) {
    Stage s;
    (variant == 0 ? s.host.foil_on : s.host.reduced) = variant == 0 ? false : true;
    memory_card* c = s.make();
    c->set_foil_enabled(true);
    s.d.frame();
    // Close to a corner, where a card that is free to tilt would lean clearly.
    s.d.hover_at(c->surface().global_rect().position + Vec2(2, 2));
    s.d.advance(0.5);
    EXPECT_EQ(c->current_tilt(), Vec2());
    EXPECT_EQ(c->surface().effect(), c->foil_material());  // the shader stays on
  }
}

TEST(MemoryCard, PointerPressEmitsAtOnceWithoutARingAndEnterShowsTheRing) {
  Stage s;
  memory_card* c = s.make();
  int presses = 0;
  c->pressed.connect([&] { ++presses; });
  s.d.frame();
  ASSERT_TRUE(s.d.press_down(*c));
  EXPECT_EQ(presses, 1);  // on the press, not on release
  s.d.release();
  EXPECT_TRUE(c->has_focus());
  // A click gives the card focus but marks it as coming from the pointer, which keeps the ring
  // hidden. Enter clears the mark.
  EXPECT_TRUE(c->pointer_focus());
  EXPECT_EQ(s.host.bounces, 1);
  s.d.key(Key::Enter);
  EXPECT_EQ(presses, 2);
  EXPECT_FALSE(c->pointer_focus());
  s.d.key(Key::Space);
  EXPECT_EQ(presses, 3);
  // One bounce for each press so far, whether by pointer or by key.
  EXPECT_EQ(s.host.bounces, 3);
  c->release_focus();
  EXPECT_FALSE(c->pointer_focus());
  ASSERT_TRUE(s.d.tap(*c));  // a tap on a touch screen is a press
  EXPECT_EQ(presses, 4);
}

// Looks for the ring among the drawn boxes by its border colour and width, so a change to either
// in the card must be made here too.
bool ring_drawn(Driver& d) {
  for (const DrawRecord& r : d.draw().records())
    if (r.kind == DrawKind::Box && r.border_color == Color::from_hex("555b55") && r.border_width == 2.0f) return true;
  return false;
}

TEST(MemoryCard, FocusRingShowsOnlyForKeyboardFocus) {
  Stage s;
  memory_card* c = s.make();
  memory_card* tiny = s.make({500, 100, 6, 10});
  s.d.frame();
  s.d.press(*c);
  EXPECT_FALSE(ring_drawn(s.d));
  s.d.key(Key::Enter);
  EXPECT_TRUE(ring_drawn(s.d));
  tiny->grab_focus();  // a surface of 6 wide or less gets no ring
  EXPECT_FALSE(ring_drawn(s.d));
}

TEST(MemoryCard, CardWithoutPointerInputNeverEmitsByItself) {
  Stage s;
  memory_card* c = s.make();
  c->set_mouse_filter(MouseFilter::Ignore);
  c->set_focus_mode(FocusMode::None);
  int presses = 0;
  c->pressed.connect([&] { ++presses; });
  s.d.frame();
  s.d.press(*c);
  EXPECT_EQ(presses, 0);
}

TEST(MemoryCard, ArtSourcesChooseThePicture) {
  Stage s;
  // Built by hand instead of with make, because the source has to be set before the card enters
  // the tree.
  auto made = s.host.CardScene().instantiate();
  memory_card* c = made.get();
  c->set_artwork_source("res://assets/cards/s1_platform_clock.png");
  EXPECT_EQ(c->artwork(), nullptr);  // applied when it enters
  s.d.root().add_child(std::move(made));
  s.d.frame();
  const TextureRef packaged = c->artwork();
  if (!packaged) GTEST_SKIP() << "packaged card art not built";
  EXPECT_FALSE(c->find_child("Placeholder")->visible());
  c->set_artwork_source("res://assets/cards/s1_platform_clock.png");
  EXPECT_EQ(c->artwork(), packaged);
  c->set_artwork_source("");
  EXPECT_EQ(c->artwork(), nullptr);
  EXPECT_TRUE(c->find_child("Placeholder")->visible());
  c->set_artwork_source("res://assets/cards/missing.png");
  EXPECT_EQ(c->artwork(), nullptr);
  // An address with an unsupported scheme leaves the card without a picture.
  c->set_artwork_source("ftp://example.com/a.png");
  EXPECT_EQ(c->artwork(), nullptr);
  // A record's source never reaches outside the packaged folder, even to a file that exists.
  c->set_artwork_source("res://../res/assets/cards/s1_platform_clock.png");
  EXPECT_EQ(c->artwork(), nullptr);
  c->set_artwork_source("res:///etc/hostname");
  EXPECT_EQ(c->artwork(), nullptr);
}

TEST(MemoryCard, RemotePicturesArriveByAddress) {
  Stage s;
  memory_card* a = s.make();
  memory_card* b = s.make({400, 100, 136, 241.8f});
  const std::string url = "https://example.supabase.co/storage/v1/object/public/card-art/ab.png";
  a->set_artwork_source(url);
  b->set_artwork_source(url);
  s.d.frame();
  // Both cards ask, even for the same address; the cards do not merge their requests.
  EXPECT_EQ(s.host.store.asked.size(), 2u);
  const TextureRef picture = Texture::from_pixels(RgbaPixels(4, 4, Color::white()));
  // A picture for another address must not be taken. The next one matches both cards, and a single
  // signal serves them together.
  s.host.store.loaded.emit("https://example.supabase.co/other.png", picture);
  EXPECT_EQ(a->artwork(), nullptr);
  s.host.store.loaded.emit(url, picture);
  EXPECT_EQ(a->artwork(), picture);
  EXPECT_EQ(b->artwork(), picture);
  // A source that changed while its picture was on the way keeps the new state.
  b->set_artwork_source("https://example.supabase.co/new.png");
  s.host.store.loaded.emit(url, picture);
  EXPECT_EQ(b->artwork(), nullptr);
  // A caller's shader and a switched-off update survive a late picture.
  a->set_foil_enabled(true);
  a->set_artwork_source("https://example.supabase.co/late.png");
  auto own = Effect::make("album_cover");
  // Set after the foil was enabled and before the picture arrives, so a card that refreshed its
  // shader on arrival would overwrite it.
  a->surface().set_effect(own);
  a->set_foil_updates(false);
  s.host.store.loaded.emit("https://example.supabase.co/late.png", picture);
  EXPECT_EQ(a->surface().effect(), own);
  EXPECT_FALSE(a->foil_updates());
}

}  // namespace
}  // namespace vaq::ui
