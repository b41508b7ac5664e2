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

namespace vaq::shell::testing {

namespace {

const char* const TITLES[] = {"主页", "定型屋", "随身记忆", "余忆台", "好友余忆台", "记忆集卡册", "神秘车站", "好友",
                              "好友聊天", "印象集市", "回响名", "回响拍卖", "梦境对战", "每日占卜", "个人空间",
                              "排行榜", "邮箱", "直播联动", "联网测试", "设置"};

const char* field_of(const std::string& title) {
  static const std::map<std::string, const char*> fields = {
      {"主页", "home_view"},       {"定型屋", "shop_view"},       {"随身记忆", "bag_view"},
      {"余忆台", "workshop_view"}, {"好友余忆台", "workshop_view"}, {"记忆集卡册", "album_view"},
      {"神秘车站", "station_view"}, {"好友", "friends_view"},     {"好友聊天", "friends_view"},
      {"印象集市", "market_view"}, {"回响名", "name_view"},       {"回响拍卖", "name_view"},
      {"梦境对战", "dream_view"},  {"每日占卜", "tarot_view"},     {"个人空间", "profile_view"},
      {"排行榜", "ranking_view"},  {"邮箱", "mail_view"},         {"直播联动", "live_view"},
      {"联网测试", "login_view"},  {"设置", "settings_view"}};
  return fields.at(title);
}

// A stand-in page: a full-window control with the title and a copy of the status line.
vaq::engine::Control* stand_in(main& host, const std::string& title) {
  auto& view = host.add<vaq::engine::Control>();
  view.set_name("Page " + title);
  view.set_anchors_preset(vaq::engine::AnchorPreset::FullRect);
  view.add<vaq::engine::Label>(title).set_name("PageTitle");
  return &view;
}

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
  deps.files = &m_files;
  deps.seeds = &m_seeds;
  deps.data_dir = folder.path();
  const char* root = std::getenv("VAQ_RESOURCE_DIR");
  deps.resource_root = !options.resource_root.empty() ? options.resource_root : root ? root : VAQ_RESOURCE_DIR;
  const std::string url = options.url.empty() ? backend_url() : options.url;
  deps.connection = vaq::services::connection_settings{url, options.key.empty() ? backend_key() : options.key};
  // Wired as the program wires them: the motion service and the shared services exist before the
  // shell, and the update service has its network parts.
  m_driver.root().add<ui_motion>([] { return device_settings::reduced(); });
  updates.attach(m_http, vaq::services::card_art_cache::service(m_driver.tree(), &m_http), &browser, folder.path());
  auto shell = std::make_unique<main>(std::move(deps));
  m_shell = shell.get();
  if (options.register_pages) {
    for (const char* title : TITLES) {
      const std::string t = title;
      m_shell->pages.add(t, page_entry{field_of(t), [t](main& host) { return stand_in(host, t); }, {}, {}});
    }
  }
  m_driver.root().add_child(std::move(shell));
}

shell_rig::~shell_rig() {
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
  auto handle = m_shell->start(std::move(task));
  return step_until([&] { return handle.done(); }, real_seconds);
}

bool shell_rig::run_text(vaq::engine::Task<std::string> task, std::string& out, double real_seconds) {
  auto wrapped = [](vaq::engine::Task<std::string> inner, std::string* into) -> vaq::engine::Task<void> {
    *into = co_await std::move(inner);
  };
  return run(wrapped(std::move(task), &out), real_seconds);
}

bool shell_rig::wait_for_gate() {
  step();
  return step_until([&] { return !updates.syncing_content && m_shell->find_child("ContentGate", false) == nullptr; }, 20) ||
         !updates.syncing_content;
}

std::string shell_rig::sign_in_fresh() {
  const std::string email = fresh_email();
  run(m_shell->_cloud_auth(email, PASSWORD, true));
  run(m_shell->_cloud_auth(email, PASSWORD, false));
  return email;
}

}  // namespace vaq::shell::testing
