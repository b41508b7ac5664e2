// The client: opens the window, the sound output and the per-user data folder, and hands every
// service to the shell, which runs the program from there.
//   vaqcard [--data-dir DIR] [--frames N]
// The data folder is $XDG_DATA_HOME/vaqcard unless --data-dir or VAQ_DATA_DIR say otherwise.
// With --frames the run ends after N frames and prints the page, the start-up gate's state and
// the status line it ended on (smoke tests).
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_output.h"
#include "engine/core/clock.h"
#include "engine/core/scene_tree.h"
#include "engine/gui/gui_root.h"
#include "engine/io/paths.h"
#include "engine/net/http_client.h"
#include "engine/platform/browser.h"
#include "engine/platform/clipboard.h"
#include "engine/window/run_loop.h"
#include "engine/window/window.h"
#include "model/disk_store.h"
#include "app/modules.h"
#include "model/os_seed_source.h"
#include "services/card_art_cache.h"
#include "services/client_updates.h"
#include "services/login_diagnostics.h"
#include "shell/main.h"
#include "shell/ui_motion.h"
#include "ui/kit/kit_shell_ui.h"

using namespace vaq::engine;

namespace {

int frame_limit(int argc, char** argv) {
  for (int i = 1; i + 1 < argc; ++i)
    if (std::string(argv[i]) == "--frames") return std::atoi(argv[i + 1]);
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  Paths::apply_arguments(argc, argv);
  if (!Paths::ensure_data_dir()) std::fprintf(stderr, "cannot create the data folder %s\n", Paths::data_dir().c_str());
  const int frames = frame_limit(argc, argv);

  WindowOptions options;
  options.title = "VaqCard";
  options.vsync = frames < 0;
  std::string error;
  auto window = Window::create(options, &error);
  if (!window) {
    std::fprintf(stderr, "cannot open a window: %s\n", error.c_str());
    return 1;
  }
  SystemClock clock;
  SceneTree tree(clock);
  GuiRoot gui(tree);
  RunLoop loop(*window, tree, gui);

  AudioMixer mixer;
  std::string audio_error;
  auto audio = AudioOutput::open(mixer, &audio_error);
  if (!audio_error.empty()) std::fprintf(stderr, "sound output: %s\n", audio_error.c_str());

  HttpClient http;
  SdlBrowser browser;
  SdlClipboard clipboard;
  // The shared services reached from anywhere: the card art cache in the tree, the update service
  // with the manifest an earlier run kept.
  auto* art = vaq::services::card_art_cache::service(tree, &http);
  vaq::services::client_updates updates;
  updates.attach(http, art, &browser, Paths::data_dir());
  vaq::services::login_diagnostics diagnostics(vaq::services::login_diagnostics::default_path(), clock);
  vaq::model::DiskStore files;
  vaq::model::OsSeedSource seeds;
  vaq::shell::engine_model_clock model_clock(clock);

  // The motion service exists before the shell and serves every page.
  tree.root().add<vaq::shell::ui_motion>([] { return vaq::shell::device_settings::reduced(); });

  vaq::shell::shell_deps deps;
  deps.clock = &clock;
  deps.model_clock = &model_clock;
  deps.http = &http;
  deps.updates = &updates;
  deps.diagnostics = &diagnostics;
  deps.session_store = nullptr;  // the desktop build has no protected sign-in store
  deps.mixer = &mixer;
  deps.browser = &browser;
  deps.files = &files;
  deps.seeds = &seeds;
  deps.data_dir = Paths::data_dir();
  deps.ui = vaq::ui::kit_shell_ui();
  deps.resource_root = Paths::resource_root();
  deps.is_fullscreen = [&window] { return window->is_fullscreen(); };
  deps.set_fullscreen = [&window](bool on) { window->set_fullscreen(on); };
  // The families register before the shell enters the tree, where its start-up renders the first page.
  auto owned = std::make_unique<vaq::shell::main>(std::move(deps));
  auto& shell = *owned;
  shell.clipboard = &clipboard;
  vaq::app::register_modules(shell);
  tree.root().add_child(std::move(owned));
  window->focus_changed.connect([&shell](bool focused) {
    if (shell.preferences) shell.preferences->set_unfocused(!focused);
  });
  window->pause_changed.connect([&shell](bool paused) {
    if (shell.preferences) shell.preferences->set_suspended(paused);
  });

  if (frames < 0) return loop.run();
  for (int i = 0; i < frames && loop.step(); ++i) {
  }
  // What a smoke run ended on, so scripts can tell a start-up that stopped at the gate.
  std::printf("page %s; gate %s; status \"%s\"\n", shell.page.c_str(),
              shell.find_child("ContentGate", false) ? "shown" : "gone", shell.status().c_str());
  return 0;
}
