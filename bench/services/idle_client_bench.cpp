// The client program with nothing moving: vaqcard runs in a headless window (software GL) on a
// warm data folder against the real backend in process (the build's content release) and settles
// on its first page. Two runs, a short and a long one, are stopped after a fixed time; the
// difference of their processor times over the difference of their lengths is the idle cost in %
// of one core (start-up cancels out), and the long run's peak resident size is the memory. With
// VAQ_BENCH_BEFORE_CLIENT naming another vaqcard binary (an older build), the same for it in the
// same repetition, as the reference.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "bench/support/spread_reporter.h"
#include "model/json.h"
#include "server/content/content_service.h"
#include "server/content/release.h"
#include "server/tests/support/test_server.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct Backend {
  vaq::server::testing::TestServer server{{}, false};

  Backend() {
    vaq::server::Release release;
    if (auto e = vaq::server::read_release_dir(VAQ_CONTENT_RELEASE_DIR, release); !e.empty()) throw std::runtime_error(e);
    if (auto e = vaq::server::ContentService::publish(server.app().db(), server.settings().data_dir, release,
                                                      VAQ_CONTENT_RELEASE_DIR, server.clock().unix_seconds());
        !e.empty())
      throw std::runtime_error(e);
    std::this_thread::sleep_for(std::chrono::milliseconds(1200));  // a publish is noticed within a second
  }
};

Backend& backend() {
  static Backend b;
  return b;
}

struct Usage {
  double cpu_seconds = 0;
  double wall_seconds = 0;
  double peak_mib = 0;
};

// Runs `program` on `data_dir` for `seconds`, then stops it.
Usage run_for(const std::string& program, const std::string& data_dir, double seconds) {
  fs::create_directories(data_dir);
  std::ofstream(data_dir + "/supabase_connection.json")
      << vaq::model::dump_json(vaq::model::Json{{"url", backend().server.base_url()},
                                                {"publishable_key", backend().server.settings().publishable_key}});
  const auto begun = Clock::now();
  const pid_t child = ::fork();
  if (child == 0) {
    std::freopen("/dev/null", "w", stdout);
    ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
    ::setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    // A frame count far past the run: the program is stopped from outside.
    ::execl(program.c_str(), program.c_str(), "--data-dir", data_dir.c_str(), "--frames", "100000000",
            static_cast<char*>(nullptr));
    ::_exit(127);
  }
  Usage usage;
  if (child < 0) return usage;
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  ::kill(child, SIGKILL);
  int status = 0;
  rusage used{};
  ::wait4(child, &status, 0, &used);
  usage.wall_seconds = std::chrono::duration<double>(Clock::now() - begun).count();
  auto seconds_of = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
  usage.cpu_seconds = seconds_of(used.ru_utime) + seconds_of(used.ru_stime);
  usage.peak_mib = static_cast<double>(used.ru_maxrss) / 1024.0;
  return usage;
}

constexpr double SHORT_RUN = 4.0;
constexpr double LONG_RUN = 14.0;

struct Idle {
  double percent_of_core = 0;
  double peak_mib = 0;
};

Idle idle_of(const std::string& program, const std::string& data_dir) {
  const Usage short_run = run_for(program, data_dir, SHORT_RUN);
  const Usage long_run = run_for(program, data_dir, LONG_RUN);
  Idle idle;
  idle.percent_of_core =
      100.0 * (long_run.cpu_seconds - short_run.cpu_seconds) / (long_run.wall_seconds - short_run.wall_seconds);
  idle.peak_mib = long_run.peak_mib;
  return idle;
}

void BM_IdleClient(benchmark::State& state) {
  backend();
  const std::string dir = vaq::server::testing::make_temp_dir("vaq-idle-bench-");
  const char* before_env = std::getenv("VAQ_BENCH_BEFORE_CLIENT");
  const std::string before = before_env && *before_env ? before_env : "";
  // The first runs fill the data folders (content and pictures), so the measured ones start warm.
  run_for(VAQ_CLIENT_PROGRAM, dir + "/after", 10.0);
  if (!before.empty()) run_for(before, dir + "/before", 10.0);
  for (auto _ : state) {
    const Idle after = idle_of(VAQ_CLIENT_PROGRAM, dir + "/after");
    state.counters["idle_cpu_percent"] = after.percent_of_core;
    state.counters["peak_resident_mib"] = after.peak_mib;
    if (before.empty()) continue;
    const Idle old = idle_of(before, dir + "/before");
    state.counters["before_idle_cpu_percent"] = old.percent_of_core;
    state.counters["before_peak_resident_mib"] = old.peak_mib;
  }
  fs::remove_all(dir);
}

}  // namespace

int main(int argc, char** argv) {
  vaq::bench::spread_reporter reporter;
  benchmark::RegisterBenchmark("client/idle", BM_IdleClient)
      ->Unit(benchmark::kSecond)
      ->UseRealTime()
      ->Iterations(1)
      ->Repetitions(3);
  return vaq::bench::run_with_spread(argc, argv, reporter);
}
