/*
 * Builds a complete shell on a fake clock for tests and drives it frame by frame. The constructor
 * prepares the data folder, the backend connection and the shared services, registers the pages
 * and only then adds the shell to the driver's tree. Waiting goes through step_until, which runs
 * frames until a condition holds or a limit in real time passes; the task, gate, settle and page
 * helpers are built on it. The backend process is shared by the rigs of one program, so sign-ins
 * use a fresh account to keep tests apart.
 */
#include "shell/tests/support/shell_rig.h"

#include <unistd.h>

#include <cstdlib>

#include "engine/gui/label.h"
#include "engine/io/paths.h"
#include "services/tests/support/art_release.h"
#include "services/tests/support/backend_process.h"
#include "services/card_art_cache.h"
#include "shell/selection_memory.h"
#include "shell/ui_motion.h"
#include "app/modules.h"
#include "ui/kit/kit_shell_ui.h"

namespace vaq::shell::testing {

namespace {

// A stand-in page: a full-window control with the title and a copy of the status line.
vaq::engine::Control* stand_in(main& host, const std::string& title) {
  auto& view = host.add<vaq::engine::Control>();
  view.set_name("Page " + title);
  view.set_anchors_preset(vaq::engine::AnchorPreset::FullRect);
  view.add<vaq::engine::Label>(title).set_name("PageTitle");
  return &view;
}

// The process id separates test programs running side by side, and the counter separates calls
// within one: in process 4242 the first two names carry 4242-1 and 4242-2.
std::string fresh_email() {
  static int counter = 0;
  return "shell-" + std::to_string(::getpid()) + "-" + std::to_string(++counter) + "@vaq.test";
}

}  // namespace

// One backend for the program, with a content release of real pictures published before it
// starts (the content step downloads and verifies every one).
std::string backend_url() {
  using vaq::services::testing::backend_process;
  if (!backend_process::available()) return "";
  // The static initialiser runs once, so a failed publish or start is remembered as null and later
  // calls return an empty address without trying again. On success the process object is not
  // deleted here and serves later rigs too.
  static backend_process* backend = [] {
    auto* made = new backend_process(vaq::services::testing::test_settings());
    const auto release = vaq::services::testing::write_art_release(made->data_dir() + "/art-release");
    if (made->command({"publish", release.dir}) != 0 || !made->start()) {
      delete made;
      return static_cast<backend_process*>(nullptr);
    }
    return made;
  }();
  return backend ? backend->url() : std::string();
}

std::string backend_key() { return vaq::services::testing::test_publishable_key(); }

// The data folder and the selection file are redirected before the shell is made, so it does not
// start on paths left by an earlier test.
shell_rig::shell_rig(rig_options options) : m_driver(options.window) {
  device_settings::reset_values();
  vaq::engine::Paths::set_data_dir(folder.path());
  selection_memory::use_file(folder.file(selection_memory::FILE_NAME));
  m_diagnostics = std::make_unique<vaq::services::login_diagnostics>(folder.file("login_diagnostics.json"),
                                                                     m_driver.clock());
  m_model_clock = std::make_unique<engine_model_clock>(m_driver.clock());
  shell_deps deps;
  deps.clock = &m_driver.clock();
  deps.model_clock = m_model_clock.get();
  deps.http = &m_http;
  deps.updates = &updates;
  deps.diagnostics = m_diagnostics.get();
  deps.session_store = options.session_store;
  deps.mixer = options.mixer;
  deps.browser = &browser;
  deps.files = &m_files;
  deps.seeds = &m_seeds;
  deps.data_dir = folder.path();
  deps.ui = vaq::ui::kit_shell_ui();
  const char* root = std::getenv("VAQ_RESOURCE_DIR");
  // An explicit option wins, then the environment variable, then the path compiled into the build.
  deps.resource_root = !options.resource_root.empty() ? options.resource_root : root ? root : VAQ_RESOURCE_DIR;
  // Address and key fall back separately: a given address with an empty key is used with the
  // shared test key.
  const std::string url = options.url.empty() ? backend_url() : options.url;
  deps.connection = vaq::services::connection_settings{url, options.key.empty() ? backend_key() : options.key};
  // Wired as the program wires them: the motion service and the shared services exist before the
  // shell, and the update service has its network parts.
  m_driver.root().add<ui_motion>([] { return device_settings::reduced(); });
  updates.attach(m_http, vaq::services::card_art_cache::service(m_driver.tree(), &m_http), &browser, folder.path());
  auto shell = std::make_unique<main>(std::move(deps));
  // The raw pointer is taken before ownership moves to the driver's root below; it is valid until
  // the destructor clears the root's children.
  m_shell = shell.get();
  if (options.pages != rig_pages::none) vaq::app::register_modules(*m_shell);
  // Has to follow register_modules, because it rewrites entries that are already in the registry.
  use_stand_ins(options.pages);
  m_driver.root().add_child(std::move(shell));
}

rig_options rig_options::stand_ins() {
  rig_options options;
  options.pages = rig_pages::stand_ins;
  return options;
}

rig_options rig_options::on(const vaq::services::testing::backend_process& backend, vaq::engine::Vec2 window) {
  rig_options options;
  options.url = backend.url();
  options.key = backend.publishable_key();
  options.window = window;
  return options;
}

// Stand-in views keep every flag and hook of their page; only the view is replaced.
void shell_rig::use_stand_ins(rig_pages pages) {
  if (pages != rig_pages::stand_ins && pages != rig_pages::unbuilt_stand_ins) return;
  for (const std::string& title : m_shell->pages.titles()) {
    page_entry* entry = m_shell->pages.entry_of(title);
    // A page that can already open keeps its real view in this mode.
    if (pages == rig_pages::unbuilt_stand_ins && entry->can_open()) continue;
    entry->portrait = [title](main& host) { return stand_in(host, title); };
    // With no wide builder the portrait one serves both shapes. The sync and resize hooks go too,
    // as they were registered for the real view and would be handed a plain control.
    entry->wide = {};
    entry->sync = {};
    entry->resize = {};
  }
}

shell_rig::~shell_rig() {
  // Tasks first: a dropped request still reaches its client on the way out.
  m_driver.tree().tasks().cancel_all();
  // Members die in reverse order of declaration, so the HTTP client, diagnostics, files, seeds and
  // model clock would go before the driver. Clearing the tree here removes the shell while the
  // objects it points to still exist.
  m_driver.root().clear_children();
  vaq::engine::Paths::set_data_dir("");
}

void shell_rig::step(int frames) {
  for (int i = 0; i < frames; ++i) {
    m_driver.frame();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

bool shell_rig::step_until(const std::function<bool()>& ready, double real_seconds) {
  // The limit uses the real clock because replies arrive in real time, while the fake clock moves
  // with the frames. A condition that already holds returns true without running a frame.
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::duration<double>(real_seconds);
  while (!ready()) {
    if (std::chrono::steady_clock::now() > give_up) return false;
    step();
  }
  return true;
}

void shell_rig::jump(double seconds) {
  m_driver.clock().advance_seconds(seconds);
  step();
}

bool shell_rig::run(vaq::engine::Task<void> task, double real_seconds) {
  // True means the task ended, not that it succeeded. On a timeout the task is not cancelled here.
  auto handle = m_shell->start(std::move(task));
  return step_until([&] { return handle.done(); }, real_seconds);
}

bool shell_rig::run_text(vaq::engine::Task<std::string> task, std::string& out, double real_seconds) {
  // The lambda captures nothing and takes its inputs as parameters, which are kept in the
  // coroutine's own frame; captures would be lost with the lambda when this function returns. The
  // output string has to outlive the task, even after a false result.
  auto wrapped = [](vaq::engine::Task<std::string> inner, std::string* into) -> vaq::engine::Task<void> {
    *into = co_await std::move(inner);
  };
  return run(wrapped(std::move(task), &out), real_seconds);
}

bool shell_rig::wait_for_gate() {
  step();
  // A failed content step leaves the gate on screen, so the wait runs its full 20 seconds and the
  // second test then still reports that the step ended. Callers check startup_ready to tell
  // success from failure.
  return step_until([&] { return !updates.syncing_content && m_shell->find_child("ContentGate", false) == nullptr; }, 20) ||
         !updates.syncing_content;
}

::testing::AssertionResult shell_rig::start_signed_in() {
  if (!wait_for_gate()) return ::testing::AssertionFailure() << "the content step did not end";
  if (!updates.startup_ready) return ::testing::AssertionFailure() << "content step: " << updates.content_message;
  sign_in_fresh();
  if (!m_shell->server_mode()) return ::testing::AssertionFailure() << "not signed in: " << m_shell->status();
  if (!settle()) return ::testing::AssertionFailure() << "the shell did not become idle";
  return ::testing::AssertionSuccess();
}

bool shell_rig::idle() {
  return !m_shell->busy() && !m_shell->mail_polling && !m_shell->chat_busy;
}

bool shell_rig::settle(double real_seconds) {
  // The shell can look idle right after an action whose work has not begun, so two frames pass
  // before the first check.
  step(2);
  return step_until([&] { return idle(); }, real_seconds);
}

vaq::engine::Control* shell_rig::open(const std::string& title, vaq::engine::Vec2 window) {
  // The resize gets its own frame before navigation, so the page is opened at the new size.
  if (m_driver.tree().window_size() != window) {
    m_driver.set_window_size(window);
    step();
  }
  m_shell->_go_to(title);
  // Being idle is not enough: if the shell ended on another page, the caller gets null instead of
  // the wrong view.
  if (!settle() || m_shell->page != title) return nullptr;
  const page_entry* entry = m_shell->pages.find(title);
  return entry ? m_shell->view(entry->field) : nullptr;
}

std::string shell_rig::sign_in_fresh() {
  const std::string email = fresh_email();
  // The first call registers the account and the second signs in to it, so the order matters.
  // Neither result is checked; start_signed_in looks at server_mode() afterwards.
  run(m_shell->_cloud_auth(email, PASSWORD, true));
  run(m_shell->_cloud_auth(email, PASSWORD, false));
  return email;
}

}  // namespace vaq::shell::testing
