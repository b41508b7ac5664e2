/*
 * Drives the tarot page in a real shell against a test server, both owned by one fixture. The
 * server comes up first, with a card release written for it, and its address and key go to the
 * shell. `open()` must come before the other calls: it signs a fresh player in, opens the page and
 * waits for the first overview. After that `draw()` and `press()` work by control name, scrolling
 * the control into view and stepping frames until no request is running.
 */
#include "features/tarot/tests/support/tarot_page_rig.h"

#include <algorithm>

#include "engine/gui/scroll_container.h"
#include "engine/gui/text_edit.h"
#include "engine/io/crypto.h"
#include "engine/io/files.h"
#include "services/tests/support/art_release.h"
#include "shell/main.h"

namespace vaq::features::testing {

using vaq::engine::Json;

std::string write_tarot_art_release(const std::string& dir) {
  return vaq::services::testing::write_art_release(dir, "tarot", [&dir](Json& body) {
           static const char* names[] = {"雨夜", "旧信", "灯塔", "白猫", "纸鹤", "远山"};
           for (int i = 0; i < 6; ++i) {
             // Ids run from c5 to c10, values from 10 to 15.
             const std::string id = "c" + std::to_string(5 + i);
             const std::string bytes = vaq::services::testing::tiny_png(id + "tarot");
             // The file is named after its content's hash, and the list and the card's artwork use
             // the same name, so the three agree.
             const std::string sha = vaq::engine::Crypto::sha256_hex(bytes);
             vaq::engine::Files::write(dir + "/files/" + sha + ".png", bytes);
             body["files"].push_back({{"name", sha + ".png"}, {"sha256", sha}, {"size", bytes.size()}});
             body["catalog"]["cards"].push_back({{"id", id},
                                                 {"name", names[i]},
                                                 {"value", 10 + i},
                                                 {"set_id", "s2"},
                                                 {"artwork", "{card_art}/" + sha + ".png"},
                                                 {"description", "占卜用的记忆"}});
           }
           // No foil by chance: the spreads show the normal cards.
           body["economy"]["foil_chance_ppm"] = 0;
         }).dir;
}

tarot_page_rig::tarot_page_rig(vaq::engine::Vec2 window, const std::function<void(vaq::server::Settings&)>& tweak)
    : m_server(std::make_unique<vaq::server::tarot::testing::TarotRig>(tweak, write_tarot_art_release)) {
  vaq::shell::testing::rig_options options;
  options.url = m_server->base_url();
  options.key = m_server->publishable_key();
  options.window = window;
  m_rig = std::make_unique<vaq::shell::testing::shell_rig>(options);
}

::testing::AssertionResult tarot_page_rig::open() {
  if (!m_rig->wait_for_gate() || !m_rig->updates.startup_ready)
    return ::testing::AssertionFailure() << "content step: " << m_rig->updates.content_message;
  email = m_rig->sign_in_fresh();
  if (!shell().server_mode() || !m_rig->settle())
    return ::testing::AssertionFailure() << "not signed in: " << shell().status();
  if (!m_rig->open(vaq::shell::titles::TAROT, m_rig->driver().tree().window_size()))
    return ::testing::AssertionFailure() << "the tarot page did not open: " << shell().status();
  if (!view()) return ::testing::AssertionFailure() << "no tarot view";
  return overview_arrived();
}

::testing::AssertionResult tarot_page_rig::overview_arrived() {
  // Both conditions are needed: before the first request starts the shell can be idle with nothing
  // fetched yet.
  if (!step_until([&] { return !shell().cloud->tarot_needs_sync && idle(); }))
    return ::testing::AssertionFailure() << "no tarot overview: " << shell().status();
  return ::testing::AssertionSuccess();
}

tarot_view* tarot_page_rig::view() { return dynamic_cast<tarot_view*>(shell().view("tarot_view")); }

// A background overview marks `tarot_refreshing` and not `cloud_busy`, so it is asked about
// separately.
bool tarot_page_rig::idle() { return m_rig->idle() && !shell().tarot_refreshing; }

Json tarot_page_rig::today() {
  const Json& data = shell().cloud->tarot_data;
  return data.is_object() && data.contains("today") ? data["today"] : Json();
}

std::string tarot_page_rig::today_status() {
  const Json reading = today();
  return reading.is_object() ? reading.value("status", "") : std::string();
}

void tarot_page_rig::reveal(vaq::engine::Control& control) {
  tarot_view* page = view();
  if (!page) return;
  // Innermost first: the detail panel's own column, then the page.
  for (vaq::engine::Node* n = control.parent(); n; n = n->parent()) {
    auto* scroll = dynamic_cast<vaq::engine::ScrollContainer*>(n);
    if (!scroll) continue;
    // Measured anew for each scroller, since the inner one may just have moved the control.
    const vaq::engine::Rect2 shown = control.global_rect(), area = scroll->global_rect();
    // Screen size per unit of the scroller's own size. At scale 0.5 a control 120 below the area's
    // top needs 240 units; the 10 taken off leave a margin above it. A control above the area
    // gives a negative shift, and the result stops at 0.
    const float scale = area.size.y / std::max(scroll->size().y, 1.0f);
    if (shown.position.y < area.position.y || shown.end().y > area.end().y)
      scroll->set_scroll_vertical(
          std::max(0.0f, scroll->scroll_vertical() + (shown.position.y - area.position.y) / scale - 10));
    m_rig->step();
  }
}

bool tarot_page_rig::press(const std::string& name) {
  vaq::engine::Control* control = driver().by_name(name);
  if (!control || control->is_disabled()) return false;
  reveal(*control);
  // Scrolling took frames, in which another feature's background request may have started: the
  // press comes in the frame that finds the backend client free.
  if (!step_until([&] { return idle(); })) return false;
  // Looked up again: the frames stepped meanwhile may have rebuilt the page and freed the first
  // control.
  control = driver().by_name(name);
  if (!control || control->is_disabled()) return false;
  return driver().press(*control);
}

// True means that the button was pressed, not that the cards have arrived.
bool tarot_page_rig::draw(const std::string& question) {
  if (!step_until([&] { return idle(); })) return false;
  auto* field = dynamic_cast<vaq::engine::TextEdit*>(driver().by_name("TarotQuestion"));
  if (!field) return false;
  reveal(*field);
  if (!driver().type(*field, question)) return false;
  return press("DrawTarot");
}

}  // namespace vaq::features::testing
