// vaq-content-step: runs the client's start-up content step once against a backend service and
// prints each step and the picture progress. Exit status 0 when the content was installed.
//
//   vaq-content-step [--url http://127.0.0.1:54321] [--key KEY] [--data-dir DIR] [--android]
//
// Without --url/--key the client's connection files are read. --android writes the encrypted
// copy instead of the desktop store.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include "engine/core/clock.h"
#include "engine/core/scene_tree.h"
#include "engine/io/paths.h"
#include "engine/net/http_client.h"
#include "model/disk_store.h"
#include "model/os_seed_source.h"
#include "model/system_clock.h"
#include "services/card_art_cache.h"
#include "services/client_updates.h"
#include "services/connection_file.h"
#include "services/content_bootstrap.h"
#include "services/content_store.h"

namespace {

using namespace vaq;

struct options {
  services::connection_settings connection;
  bool android = false;
};

// Starts from the connection files and lets the command line override them, so one of the two
// values can be given alone. Unknown arguments are skipped, and so is `--url` or `--key` as the
// last word with no value after it.
options read_options(int argc, char** argv) {
  options out;
  out.connection = services::read_connection_file(engine::Paths::user_file("supabase_connection.json"),
                                                  engine::Paths::resolve("res://config/supabase.json"));
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // The increment consumes the value, so it is not read as an option in the next round.
    if (arg == "--url" && i + 1 < argc) out.connection.project_url = argv[++i];
    else if (arg == "--key" && i + 1 < argc) out.connection.public_key = argv[++i];
    else if (arg == "--android") out.android = true;
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  // Must come before `read_options`, which asks `Paths` where the connection files are.
  engine::Paths::apply_arguments(argc, argv);
  const options chosen = read_options(argc, argv);
  engine::Paths::ensure_data_dir();
  std::printf("项目地址 %s\n数据目录 %s\n", chosen.connection.project_url.c_str(), engine::Paths::data_dir().c_str());

  engine::SystemClock clock;
  engine::SceneTree tree(clock);
  engine::HttpClient http;
  services::client_updates updates;
  services::card_art_cache* art = services::card_art_cache::service(tree, &http);
  model::DiskStore disk;
  model::SystemClock model_clock;
  model::OsSeedSource seeds;
  services::content_store store;
  // Stays empty in this tool, so `current_model` below returns null throughout the run.
  std::unique_ptr<model::game_state> game;

  services::content_host host;
  host.project_url = chosen.connection.project_url;
  host.public_key = chosen.connection.public_key;
  host.http = &http;
  host.clock = &clock;
  host.art = art;
  // Builds a model on request and hands back its initialisation error beside it. The dependencies
  // are addresses of locals in `main`, which therefore have to outlive every model made here.
  host.new_model = [&](const std::string& save_path) {
    model::ModelDeps deps{&disk, &model_clock, &seeds, engine::Paths::resource_root(), engine::Paths::data_dir()};
    services::content_model out{std::make_unique<model::game_state>(std::move(deps)), {}};
    out.error = out.model->initialize(save_path);
    return out;
  };
  host.current_model = [&] { return game.get(); };
  // A null store selects the Android path.
  host.store = chosen.android ? nullptr : &store;
  host.on_step = [](const std::string& step) { std::printf("%s\n", step.c_str()); };

  std::string last_progress;
  // The signal can fire without the text changing; comparing with the last line prints each change
  // once.
  art->progress_changed.connect([&] {
    const std::string line = art->progress_text();
    if (line != last_progress) std::printf("  %s\n", line.c_str());
    last_progress = line;
  });

  const auto started = std::chrono::steady_clock::now();
  bool finished = false;
  bool ok = false;
  // The coroutine takes its inputs as parameters because they are kept in its frame, while
  // captures would die with the temporary lambda at the end of this statement. The two flags are
  // references to locals of `main`, which stay valid since the loop below runs until `done` is
  // set.
  tree.tasks().spawn(
      [](services::content_host h, services::client_updates& u, bool& done, bool& result) -> engine::Task<void> {
        result = co_await services::content_bootstrap::run(std::move(h), u);
        done = true;
      }(host, updates, finished, ok));
  // The task advances only through the tree's frames, so this loop stands in for the client's main
  // loop. The short sleep keeps it from taking a whole processor core while the network is slow.
  while (!finished) {
    tree.frame();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  // The update service holds the reason for a failure, so it is printed before the summary line.
  if (!ok) std::printf("%s\n", updates.content_message.c_str());
  std::printf("%s（%.2f 秒，内容版本 %s，下载 %lld 个文件）\n", ok ? "完成" : "失败", seconds, updates.content_version.c_str(),
              static_cast<long long>(art->downloads_started));
  return ok ? 0 : 1;
}
