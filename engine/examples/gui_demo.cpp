// The engine demonstration program: opens a window showing the demo page.
//   vaq_gui_demo [--frames N] [--screenshot out.png]
// With --frames it stops after N frames; with --screenshot it saves the last frame.

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/core/clock.h"
#include "engine/core/scene_tree.h"
#include "engine/examples/demo_page.h"
#include "engine/gui/gui_root.h"
#include "engine/window/run_loop.h"
#include "engine/window/window.h"

using namespace vaq::engine;

int main(int argc, char** argv) {
    // Below 0 means no frame limit.
    int frames = -1;
    std::string screenshot;
    // Options are read in pairs, so a last option without its value is ignored: with --frames 10
    // --screenshot only the count takes effect.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string arg = argv[i];
        if (arg == "--frames") frames = std::atoi(argv[i + 1]);
        else if (arg == "--screenshot") screenshot = argv[i + 1];
    }
    WindowOptions options;
    options.title = "VaqCard engine demo";
    options.size = {960, 640};
    // A counted run asks for no vsync, so the display's refresh does not pace it.
    options.vsync = frames < 0;
    std::string error;
    auto window = Window::create(options, &error);
    if (!window) {
        std::fprintf(stderr, "cannot open a window: %s\n", error.c_str());
        return 1;
    }
    // Locals are destroyed in reverse order, so the loop goes before the objects it was given, and
    // the clock outlives the tree.
    SystemClock clock;
    SceneTree tree(clock);
    GuiRoot gui(tree);
    RunLoop loop(*window, tree, gui);
    demo::build_demo_page(tree.root());
    // An open-ended run ends here with the loop's own exit code; the screenshot code below serves
    // counted runs.
    if (frames < 0) return loop.run();
    for (int i = 0; i < frames && loop.step(); ++i) {
    }
    if (!screenshot.empty()) {
        const RgbaPixels pixels = window->renderer().read_pixels({});
        const std::string failed = pixels.empty() ? "no pixels" : pixels.save_png(screenshot);
        // save_png() returns an empty string on success, otherwise the reason.
        if (!failed.empty()) {
            std::fprintf(stderr, "screenshot failed: %s\n", failed.c_str());
            return 1;
        }
    }
    return 0;
}
