/*
 * Runs the real service as a child process for tests. The constructor registers the object and
 * writes the settings, command runs one-off jobs on the same data folder, and start spawns the
 * server and polls until that very child listens; stop ends and reaps it. pid_ is -1 while no
 * server runs, and stop, suspend and resume then do nothing. Objects nobody destroyed are stopped
 * at program exit through a locked set of live backends.
 */
#include "services/tests/support/backend_process.h"

#include "server/tests/support/listening_socket.h"
#include "services/tests/support/refused_port.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <thread>

#include "engine/io/files.h"

#ifdef VAQ_FIXTURE_RELEASE
#include "server/tests/support/fixture_release.h"
#endif

namespace vaq::services::testing {

namespace {

#ifdef VAQ_SERVER_EXE
constexpr const char* SERVER_EXE = VAQ_SERVER_EXE;
#else
constexpr const char* SERVER_EXE = "";
#endif

// The port is free only at the moment its socket is closed; start copes with another program
// taking it.
int free_port() {
  int port = 0;
  ::close(bound_loopback_socket(port));
  return port;
}

// True says only that something listens there, not who. If no socket can be made, connect fails on
// it and the answer is false.
bool accepts_connections(int port) {
  const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  const bool ok = ::connect(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  ::close(probe);
  return ok;
}

// Returns the child's pid, or -1 when fork fails. Linux ties the death signal to the thread that
// forked, so the calling thread must live as long as the service is needed.
int spawn(const std::vector<std::string>& arguments) {
  // Built before the fork: in a program with several threads the child may not safely allocate
  // memory. The pointers borrow from arguments.
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(SERVER_EXE));
  for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  const pid_t parent = ::getpid();
  const pid_t pid = ::fork();
  if (pid == 0) {
    // The service must not outlive a test program that dies.
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    // If the parent died before prctl took effect, no signal will come; a changed parent pid shows
    // this.
    if (::getppid() != parent) ::_exit(1);
    ::execv(SERVER_EXE, argv.data());
    ::_exit(127);
  }
  return pid;
}

// Backends a test program keeps to its end (held in statics, never destroyed): stopped and their
// folders removed when the program exits, so runs leave nothing behind.
std::mutex& live_guard() {
  // Allocated and never freed, so the exit handler can still lock it.
  static auto* guard = new std::mutex;
  return *guard;
}

std::set<backend_process*>& live_backends() {
  static auto* live = [] {
    // Registered while the first backend is being constructed, so a static backend is destroyed
    // before this runs and has already left the set.
    std::atexit([] {
      std::lock_guard lock(live_guard());
      for (backend_process* backend : live_backends()) {
        // stop does not take live_guard, so calling it under the lock cannot deadlock.
        backend->stop();
        std::error_code ignored;
        // The overload with an error code does not throw for file errors; an exception leaving an
        // exit handler would terminate the program.
        std::filesystem::remove_all(backend->data_dir(), ignored);
      }
      live_backends().clear();
    });
    return new std::set<backend_process*>;
  }();
  return *live;
}

}  // namespace

backend_process::backend_process(const vaq::engine::Json& settings) {
  {
    std::lock_guard lock(live_guard());
    live_backends().insert(this);
  }
  port_ = free_port();
  if (!settings.empty()) vaq::engine::Files::write(data_.file("settings.json"), settings.dump());
}

backend_process::~backend_process() {
  {
    std::lock_guard lock(live_guard());
    // Leaves the set first, so the exit handler cannot reach an object that is being destroyed.
    // data_ goes after this body, when the service has ended.
    live_backends().erase(this);
  }
  stop();
}

bool backend_process::available() { return SERVER_EXE[0] != '\0'; }

// Waits without a time limit. -1 means that fork failed or a signal ended the command; 127 is what
// the child returns when the executable cannot be run.
int backend_process::command(const std::vector<std::string>& arguments) const {
  std::vector<std::string> full = arguments;
  full.push_back("--data");
  full.push_back(data_.path());
  const int pid = spawn(full);
  if (pid < 0) return -1;
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool backend_process::publish_fixture_release() const {
#ifdef VAQ_FIXTURE_RELEASE
  const std::string release = vaq::server::testing::write_fixture_release(data_.file("fixture-release"));
  return command({"publish", release}) == 0;
#else
  return false;
#endif
}

namespace {

// Every thread of `pid` has stopped: a thread busy on another core when the signal came may still
// answer a request in flight.
bool all_threads_stopped(pid_t pid) {
  const std::filesystem::path tasks = "/proc/" + std::to_string(pid) + "/task";
  std::error_code ec;
  for (const auto& task : std::filesystem::directory_iterator(tasks, ec)) {
    std::ifstream in(task.path() / "stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The command name stands in parentheses and may itself contain spaces or a closing one, so
    // the last one counts: in "12 (a) b) T 1" the state T is two characters after it.
    const auto close = stat.rfind(')');
    if (close == std::string::npos || close + 2 >= stat.size()) return false;
    const char state = stat[close + 2];
    if (state != 'T' && state != 't') return false;
  }
  // A task folder that cannot be opened counts as not stopped.
  return !ec;
}

}  // namespace

bool backend_process::start() {
  if (!available()) return false;
  // Another program may take the free port between the probe and the bind: try a new one.
  for (int attempt = 0; attempt < 3; ++attempt) {
    if (attempt > 0) port_ = free_port();
    // url() is built from port_, so the public address follows the port of this attempt.
    pid_ = spawn({"serve", "--data", data_.path(), "--listen", "127.0.0.1:" + std::to_string(port_),
                  "--public-url", url()});
    if (pid_ < 0) return false;
    // On failure the child has already been reaped, so the next attempt leaves no process behind.
    if (wait_until_serving()) return true;
  }
  return false;
}

bool backend_process::wait_until_serving() {
  // 500 polls with 20 ms between them give each attempt about ten seconds.
  for (int poll = 0; poll < 500; ++poll) {
    // The second check rules out another program that took the port and accepts connections in the
    // child's place.
    if (accepts_connections(port_) && vaq::server::testing::listens_on(pid_, port_)) return true;
    int status = 0;
    // A child that has already exited, for instance because it could not bind, ends the wait at
    // once.
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  stop();
  return false;
}

void backend_process::suspend() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGSTOP);
  // The stop signal takes effect some time after kill returns, so this waits for it, but gives up
  // silently after ten seconds.
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!all_threads_stopped(pid_) && std::chrono::steady_clock::now() < give_up)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void backend_process::resume() {
  if (pid_ > 0) ::kill(pid_, SIGCONT);
}

void backend_process::stop() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGCONT);  // a suspended service cannot take the SIGTERM otherwise
  ::kill(pid_, SIGTERM);
  int status = 0;
  // 250 polls of 20 ms leave the service about five seconds to end by itself before it is killed.
  for (int attempt = 0; attempt < 250; ++attempt) {
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ::kill(pid_, SIGKILL);
  ::waitpid(pid_, &status, 0);
  pid_ = -1;
}

// Read back from the settings file; a missing file, bad JSON or a key that is not a string all
// give an empty result.
std::string backend_process::publishable_key() const {
  const auto text = vaq::engine::Files::read(data_.file("settings.json"));
  if (text.ok()) {
    const auto parsed = vaq::engine::parse_json(text.value);
    if (parsed && parsed->is_object() && parsed->contains("publishable_key") &&
        (*parsed)["publishable_key"].is_string()) {
      return (*parsed)["publishable_key"].get<std::string>();
    }
  }
  return {};
}

std::string test_publishable_key() {
  // {"iss":"vaq-test","role":"anon"}
  return "eyJhbGciOiJIUzI1NiIsInR5cCI6IkpXVCJ9.eyJpc3MiOiJ2YXEtdGVzdCIsInJvbGUiOiJhbm9uIn0.dGVzdA";
}

vaq::engine::Json test_settings(const vaq::engine::Json& extra) {
  vaq::engine::Json settings = {{"publishable_key", test_publishable_key()},
                                {"argon2_opslimit", 1},
                                {"argon2_memlimit", 8 * 1024 * 1024},
                                {"auth_rate_limit", 10000},
                                {"threads", 2}};
  // Assigned after the defaults, so a member of the same name replaces the default.
  for (const auto& [key, value] : extra.items()) settings[key] = value;
  return settings;
}

backend_process& shared_backend() {
  static backend_process shared(test_settings());
  // Initialised once and from left to right, which puts publishing before serving. Neither result
  // is checked here, so a failed start shows up in the tests that use the service.
  static const bool started = shared.publish_fixture_release(), serving = shared.start();
  (void)serving;
  (void)started;
  return shared;
}

}  // namespace vaq::services::testing
