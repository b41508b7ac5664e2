// Frame costs of the renderer. The foil frame is 60 cards, each with its own tilt (so 60 effect
// batches) and a name label, drawn into a 1280x720 off-screen target on the GL backend and
// waited for with glFinish. Run headless with SDL_VIDEODRIVER=offscreen.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/render/gl_context.h"
#include "engine/render/gl_renderer.h"
#include "engine/render/null_renderer.h"
#include "engine/render/painter.h"
#include "engine/text/font.h"
#include "engine/text/text_painter.h"
#include "engine/text/text_shaper.h"

using namespace vaq::engine;

namespace {

// Times three kinds of work: drawing foil cards and text labels on the GL backend, recording the
// same cards with no GPU behind them, and measuring text with a warm or an emptied cache. The
// drawing benchmarks build their textures, effects and layouts before the timed loop. Each
// iteration then clears one DrawList, records into it through a Painter and hands it to a
// renderer. The GL benchmarks share a single lazily created context and skip themselves when there
// is none.
constexpr int CARDS = 60;
constexpr Vec2 TARGET{1280, 720};
// 120 * 16 / 9 is 213.3, kept as 213.
constexpr Vec2 CARD{120, 213};  // width x width * 16/9

// All cards share one face texture, while foils and names run in parallel: entry i of each belongs
// to card i. paint_cards indexes both up to CARDS, so both must hold that many entries.
struct Scene {
    TextureRef face;
    std::vector<EffectRef> foils;
    std::vector<TextLayoutRef> names;
};

Scene make_scene() {
    Scene s;
    RgbaPixels px(240, 427, Color::from_hex("ece6d6"));
    for (int y = 40; y < 300; ++y)
        for (int x = 20; x < 220; ++x) px.set_pixel(x, y, Color(0.5f + 0.4f * x / 240.0f, 0.6f, 0.7f));
    s.face = Texture::from_pixels(std::move(px));
    TextOptions o;
    o.size = 18;
    o.width = CARD.x - 12;
    o.overrun = TextOverrun::Ellipsis;
    for (int i = 0; i < CARDS; ++i) {
        auto e = Effect::make(effects::CARD_FOIL);
        // Cycles through kinds 0 to 3, giving 15 of the 60 cards each kind.
        e->set_param("pattern_kind", i % 4);
        e->set_param("card_size", CARD);
        s.foils.push_back(e);
        s.names.push_back(layout_text("记忆卡 " + std::to_string(i + 1), Font::default_font(), o));
    }
    return s;
}

void paint_cards(Painter& p, Scene& s, int frame, bool foil = true) {
    for (int i = 0; i < CARDS; ++i) {
        // Ten cards per row, six rows. Columns step by 126 and rows by about 117, less than the
        // card height of 213, so each row overlaps the one above. Card 59 lands at x 1144, y about
        // 596.
        const Vec2 at(10.0f + (i % 10) * (CARD.x + 6), 10.0f + (i / 10) * (CARD.y * 0.55f));
        // Runs from 0 to 0.1805 in 20 steps and moves one step per frame, so the effect parameters
        // change between frames. Card 5 in frame 0 gets 0.19 * 5 / 20 = 0.0475.
        const float t = 0.19f * static_cast<float>((frame + i) % 20) / 20.0f;
        s.foils[static_cast<std::size_t>(i)]->set_param("tilt", Vec2(t, -t * 0.5f));
        Painter::Scope scope(p);
        if (foil) p.set_effect(s.foils[static_cast<std::size_t>(i)]);
        p.draw_texture(s.face, {at, CARD});
        // Drops the foil before the label, so the name is drawn without the effect.
        p.set_effect(nullptr);
        draw_text(p, *s.names[static_cast<std::size_t>(i)], at + Vec2(6, CARD.y - 30), Color::black());
    }
}

// Members are destroyed in reverse order, so the renderer goes before the context it was built on.
// Keep context declared first.
struct Gl {
    std::unique_ptr<GlContext> context;
    std::unique_ptr<GlRenderer> renderer;
};

// The first call creates the context and later calls reuse it. Without a context the renderer
// stays null, which callers must check before use.
Gl& gl() {
    static Gl g = [] {
        Gl out;
        out.context = GlContext::create_headless();
        if (out.context) out.renderer = std::make_unique<GlRenderer>(*out.context);
        return out;
    }();
    return g;
}

// state.range(0): 1 draws the foil effect, 0 the same cards plainly (the baseline).
void BM_FoilCardsFrameGl(benchmark::State& state) {
    if (!gl().renderer) {
        state.SkipWithError("no OpenGL context");
        return;
    }
    Scene scene = make_scene();
    auto target = Texture::render_target(static_cast<int>(TARGET.x), static_cast<int>(TARGET.y));
    DrawList list;
    int frame = 0;
    for (auto _ : state) {
        list.clear();
        Painter p(list, TARGET);
        paint_cards(p, scene, frame++, state.range(0) != 0);
        gl().renderer->render(list, target, TARGET, Color::white());
        // GL may queue commands and return early; waiting inside the loop charges the drawing
        // itself to the iteration.
        gl().renderer->finish();
    }
    // The list is cleared only at the start of an iteration, so after the loop it still holds the
    // last frame.
    state.counters["batches"] = static_cast<double>(list.batches().size());
    state.counters["vertices"] = static_cast<double>(list.vertices().size());
}
BENCHMARK(BM_FoilCardsFrameGl)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// A text-heavy page: 300 wrapped labels (about 9,000 glyphs) painted and drawn per frame.
void BM_LabelsFrameGl(benchmark::State& state) {
    if (!gl().renderer) {
        state.SkipWithError("no OpenGL context");
        return;
    }
    TextOptions o;
    o.size = 17;
    o.width = 240;
    o.wrap = TextWrap::Smart;
    std::vector<TextLayoutRef> labels;
    for (int i = 0; i < 300; ++i)
        labels.push_back(layout_text("第 " + std::to_string(i) + " 张记忆卡：集齐一整套即可收录进卡册，获得 20 记忆碎片。",
                                     Font::default_font(), o));
    auto target = Texture::render_target(static_cast<int>(TARGET.x), static_cast<int>(TARGET.y));
    DrawList list;
    for (auto _ : state) {
        list.clear();
        Painter p(list, TARGET);
        for (int i = 0; i < 300; ++i)
            draw_text(p, *labels[static_cast<std::size_t>(i)], {5.0f + (i % 5) * 255.0f, 2.0f + (i / 5) * 12.0f},
                      Color::black());
        gl().renderer->render(list, target, TARGET, Color::white());
        gl().renderer->finish();
    }
    // Counts four vertices as one quad.
    state.counters["glyph_quads"] = static_cast<double>(list.vertices().size() / 4);
}
BENCHMARK(BM_LabelsFrameGl)->Unit(benchmark::kMillisecond);

// Needs no GL context, so it still gives a figure where the GL benchmarks skip. Set beside the
// foil frame, it shows how much of the cost is recording.
void BM_FoilCardsPaintOnly(benchmark::State& state) {
    Scene scene = make_scene();
    DrawList list;
    NullRenderer null;
    int frame = 0;
    for (auto _ : state) {
        list.clear();
        Painter p(list, TARGET);
        paint_cards(p, scene, frame++);
        null.render(list, {}, TARGET, Color::white());
    }
}
BENCHMARK(BM_FoilCardsPaintOnly)->Unit(benchmark::kMicrosecond);

// A page build typesets a few hundred labels; after the first build they come from the cache.
void BM_MeasureLabelsCached(benchmark::State& state) {
    std::vector<std::string> labels;
    for (int i = 0; i < 300; ++i) labels.push_back("第 " + std::to_string(i) + " 张记忆卡 · 收录奖励 20 碎片");
    TextOptions o;
    o.size = 26;
    o.width = 300;
    o.wrap = TextWrap::Smart;
    // Uses the same strings, font and options as the timed loop, so even its first iteration finds
    // them already measured.
    for (const auto& l : labels) measure_text(l, Font::default_font(), o);
    for (auto _ : state)
        for (const auto& l : labels) benchmark::DoNotOptimize(measure_text(l, Font::default_font(), o));
}
BENCHMARK(BM_MeasureLabelsCached)->Unit(benchmark::kMicrosecond);

// Uses its own shaper and empties it before each pass. The 300 strings differ by their number, so
// none can reuse another's result within a pass.
void BM_MeasureLabelsUncached(benchmark::State& state) {
    std::vector<std::string> labels;
    for (int i = 0; i < 300; ++i) labels.push_back("第 " + std::to_string(i) + " 张记忆卡 · 收录奖励 20 碎片");
    TextOptions o;
    o.size = 26;
    o.width = 300;
    o.wrap = TextWrap::Smart;
    TextShaper shaper(1);
    for (auto _ : state) {
        shaper.clear_cache();
        for (const auto& l : labels) benchmark::DoNotOptimize(shaper.measure(l, Font::default_font(), o));
    }
}
BENCHMARK(BM_MeasureLabelsUncached)->Unit(benchmark::kMillisecond);

}  // namespace
