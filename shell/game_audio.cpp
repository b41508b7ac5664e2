/*
 * Plays the shell's sound effects and background music, driven by a configuration record and by
 * the page and room it reads each frame. Effects go through `play`, which limits repeats and takes
 * a free voice from a fixed pool. Music alternates between two players, so that one fades out
 * while the other fades in. `step` advances fades, picks the track for the page, moves the
 * crossfade and then gives the duel cues. Buttons, menus and card-like nodes added to the tree get
 * their press sounds attached automatically.
 */
#include "shell/game_audio.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene_tree.h"
#include "engine/core/signal.h"
#include "engine/gui/base_button.h"
#include "engine/gui/popup_menu.h"
#include "engine/io/paths.h"

namespace vaq::shell {

using vaq::engine::AudioClip;
using vaq::engine::AudioPlayer;
using vaq::engine::ClipStorage;
using vaq::engine::Node;

namespace {

constexpr const char* BOUND_META = "sound_bound";

double gain_of(const game_audio::Json& entry) {
  const auto it = entry.find("gain_db");
  return it != entry.end() && it->is_number() ? it->get<double>() : 0.0;
}

std::string text_of(const game_audio::Json& entry, const char* key) {
  const auto it = entry.find(key);
  return it != entry.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// A switch of the audio file; anything but true counts as off, so a malformed file cannot throw.
bool flag_of(const game_audio::Json& entry, const char* key) {
  const auto it = entry.find(key);
  return it != entry.end() && it->is_boolean() && it->get<bool>();
}

double crossfade_of(const game_audio::Json& config) {
  const auto it = config.find("crossfade_seconds");
  return it != config.end() && it->is_number() ? std::max(0.0, it->get<double>()) : 0.0;
}

// Returns a pointer into `record`, so it is valid only while that record is unchanged. A missing
// group, a missing key or a value that is not an object gives null.
const game_audio::Json* member(const game_audio::Json& record, const char* group, const std::string& key) {
  const auto g = record.find(group);
  if (g == record.end() || !g->is_object()) return nullptr;
  const auto it = g->find(key);
  return it != g->end() && it->is_object() ? &*it : nullptr;
}

// Tails after which an effect fades out (its sound rings on in the file).
double tail_after(const std::string& event) {
  if (event == "magic") return 1.2;
  if (event == "collection") return 1.8;
  return 0.0;
}

// Null means the action has no sound of its own; `result` then plays nothing for it unless the
// card is foil.
const char* outcome_event(const std::string& action) {
  if (action == "collect") return "collection";
  if (action == "open_pack") return "pack";
  if (action == "buy" || action == "workshop_claim") return "gain";
  if (action == "workshop_upgrade" || action == "pick") return "confirm";
  if (action == "sell" || action == "buy_pack" || action == "trade") return "trade";
  if (action == "draw" || action == "fuse" || action == "tarot") return "magic";
  return nullptr;
}

}  // namespace

game_audio::game_audio(vaq::engine::AudioMixer* mixer, const vaq::engine::Clock& clock, Json config)
    : m_mixer(mixer), m_clock(clock), m_config(config.is_object() ? std::move(config) : Json::object()) {
  set_name("sound");
  // Without a mixer the music players stay null and the voice list stays empty. Code that uses
  // either must test `m_mixer` first; `advance_fades` needs no test because fades are only queued
  // once a voice plays.
  if (m_mixer) {
    for (auto& player : m_music) {
      player = std::make_unique<AudioPlayer>(*m_mixer);
      player->set_bus("Music");
    }
    for (int i = 0; i < VOICES; ++i) {
      m_voices.push_back(std::make_unique<AudioPlayer>(*m_mixer));
      m_voices.back()->set_bus("SFX");
    }
  }
  set_process(true);
}

game_audio::~game_audio() = default;

game_audio::Json game_audio::load_config() {
  auto record = vaq::engine::read_json_file(vaq::engine::Paths::resolve("res://data/audio.json"));
  return record && record->is_object() ? *record : Json::object();
}

AudioPlayer* game_audio::music_player(int index) const {
  return index >= 0 && index < 2 ? m_music[index].get() : nullptr;
}

AudioPlayer* game_audio::voice(int index) const {
  return index >= 0 && index < static_cast<int>(m_voices.size()) ? m_voices[index].get() : nullptr;
}

std::shared_ptr<const AudioClip> game_audio::clip(const std::string& path, bool loop) {
  if (path.empty()) return nullptr;
  // The same file can be held twice, for example as "a.ogg|loop" and "a.ogg|once", because the two
  // uses need different storage.
  const std::string key = path + (loop ? "|loop" : "|once");
  if (const auto it = m_clips.find(key); it != m_clips.end()) return it->second;
  const std::string file = vaq::engine::Paths::resolve(path);
  if (file.empty()) return nullptr;
  // Music streams from its compressed bytes; short effects are decoded once.
  auto loaded = AudioClip::load_ogg_file(file, loop ? ClipStorage::stream : ClipStorage::decoded);
  if (!loaded.ok() || !loaded.value) return nullptr;  // tried again at its next use
  m_clips[key] = loaded.value;
  return loaded.value;
}

// --- Effects ---

void game_audio::play(const std::string& event) {
  const Json* entry = member(m_config, "sfx", event);
  if (!entry) return;
  const std::int64_t now = now_ms();
  const std::int64_t gap = event == "message" ? MESSAGE_GAP_MS : GAP_MS;
  if (const auto it = m_played_at.find(event); it != m_played_at.end() && now - it->second < gap) return;
  // The gap starts even when no voice is free.
  m_played_at[event] = now;
  if (!m_mixer) return;
  int chosen = -1;
  for (int i = 0; i < VOICES; ++i) {
    if (!m_voices[i]->playing()) {
      chosen = i;
      break;
    }
  }
  if (chosen < 0) return;
  // A free voice may still have a fade waiting from an effect that ended before its tail. Left in
  // the list, it would turn down and stop the new sound.
  std::erase_if(m_fades, [chosen](const Fade& f) { return f.voice == chosen; });
  auto audio = clip(text_of(*entry, "path"), false);
  if (!audio) return;
  AudioPlayer& voice = *m_voices[chosen];
  voice.set_bus(event == "message" ? "Notification" : "SFX");
  voice.set_clip(audio);
  voice.set_loop(false);
  voice.set_volume_db(gain_of(*entry));
  voice.play();
  // For "magic" started at 10000 ms the fade begins at 11200 ms and, lasting half a second, stops
  // the voice at 11700 ms.
  if (const double tail = tail_after(event); tail > 0.0) {
    m_fades.push_back({chosen, now + static_cast<std::int64_t>(tail * 1000.0), gain_of(*entry), 0.5});
  }
}

void game_audio::result(const std::string& action, const std::string& error, bool foil) {
  // Leaves before the error test, so a failed sync is silent too.
  if (action == "sync") return;
  if (!error.empty()) {
    play("error");
    return;
  }
  if (const char* event = outcome_event(action)) play(event);
  if (foil) play("magic");
}

void game_audio::preview(const std::string& key) {
  const std::int64_t now = now_ms();
  // This gap covers all keys together and comes on top of the per-event gap in `play`.
  if (m_have_preview && now - m_preview_at < PREVIEW_GAP_MS) return;
  m_have_preview = true;
  m_preview_at = now;
  play(key == "notification" ? "message" : "click");
}

void game_audio::inbox(const std::string& owner, const Json& items, bool sending) {
  std::int64_t total = 0;
  if (items.is_array()) {
    for (const Json& item : items) {
      if (!item.is_object()) continue;
      const auto it = item.find("unread");
      if (it != item.end() && it->is_number()) total += std::max<std::int64_t>(0, it->get<std::int64_t>());
    }
  }
  // The first count for an owner only sets the baseline. After that a rise from 2 to 5 sounds,
  // while a fall from 5 to 3 is just stored.
  if (owner == m_inbox_owner && m_last_unread >= 0 && total > m_last_unread && !sending) play("message");
  m_inbox_owner = owner;
  m_last_unread = total;
}

void game_audio::forget_account() {
  // A negative count makes the next `inbox` call a new baseline, even when the same owner signs in
  // again.
  m_last_unread = -1;
  m_room_seen.clear();
  m_room_status.clear();
}

void game_audio::advance_fades(std::int64_t now) {
  // The predicate does the fading as well as the test: it returns true, and so removes the entry,
  // only once the voice has been stopped. The volume moves linearly in decibels.
  std::erase_if(m_fades, [&](const Fade& fade) {
    if (now < fade.start_ms) return false;
    AudioPlayer& voice = *m_voices[fade.voice];
    const double t = std::min(1.0, static_cast<double>(now - fade.start_ms) / (fade.seconds * 1000.0));
    voice.set_volume_db(fade.from_db + (SILENT_DB - fade.from_db) * t);
    if (t < 1.0) return false;
    voice.stop();
    return true;
  });
}

// --- Music ---

void game_audio::route(const std::string& page, const Json& room) {
  // Settings and the leaderboard keep whatever plays; they choose only when nothing does.
  if ((page == "设置" || page == "排行榜") && !m_key.empty()) return;
  // Used for a page that the configuration does not list.
  std::string key = "gentle";
  if (const auto pages = m_config.find("pages"); pages != m_config.end() && pages->is_object()) {
    if (const auto it = pages->find(page); it != pages->end() && it->is_string()) key = it->get<std::string>();
  }
  // Comes after the configured choice, so the duel page's track depends on the room's status
  // whatever the "pages" table says.
  if (page == DUEL_PAGE) {
    const bool playing = room.is_object() && text_of(room, "status") == "playing";
    key = playing ? "battle" : "calm";
  }
  // `route` runs every frame; without this test the track would restart each time.
  if (key != m_key) music(key);
}

void game_audio::music(const std::string& key) {
  const std::int64_t now = now_ms();
  m_cross.running = false;  // a running crossfade stops where it stands
  const int previous = m_active;
  m_active = 1 - m_active;
  // Stored even when the key has no track or its file does not load, so `route` does not ask for
  // it again on the next frame.
  m_key = key;
  const Json* track = member(m_config, "bgm", key);
  const bool loop = track && flag_of(*track, "loop");
  const double gain = track ? gain_of(*track) : 0.0;
  if (m_mixer) {
    AudioPlayer& next = *m_music[m_active];
    // This player may still be sounding as the outgoing side of a crossfade that was just cut
    // short.
    next.stop();
    auto audio = track ? clip(text_of(*track, "path"), loop) : nullptr;
    next.set_clip(audio);
    next.set_loop(loop);
    next.set_volume_db(SILENT_DB);
    if (audio) next.play();
  }
  const double seconds = crossfade_of(m_config);
  // The outgoing side starts from its present volume, so changing tracks in the middle of a
  // crossfade causes no jump in level.
  m_cross = {true, now, seconds, m_mixer ? m_music[previous]->volume_db() : SILENT_DB, gain, previous, m_active};
  // Applies the starting levels at once; with a crossfade of 0 seconds it also completes the
  // change and stops the old player.
  advance_crossfade(now);
}

void game_audio::advance_crossfade(std::int64_t now) {
  if (!m_cross.running) return;
  // With a crossfade of 2 seconds, 500 ms after the start gives t = 0.25: each side has covered a
  // quarter of its way in decibels. The zero case is split off to avoid a division by zero.
  const double t = m_cross.seconds <= 0.0
                       ? 1.0
                       : std::min(1.0, static_cast<double>(now - m_cross.start_ms) / (m_cross.seconds * 1000.0));
  if (m_mixer) {
    m_music[m_cross.out]->set_volume_db(m_cross.out_from + (SILENT_DB - m_cross.out_from) * t);
    m_music[m_cross.in]->set_volume_db(SILENT_DB + (m_cross.in_to - SILENT_DB) * t);
  }
  if (t < 1.0) return;
  m_cross.running = false;
  if (m_mixer) m_music[m_cross.out]->stop();
}

void game_audio::check_track_end() {
  if (m_key.empty() || !m_mixer) return;
  const Json* track = member(m_config, "bgm", m_key);
  if (!track || flag_of(*track, "loop")) return;
  const AudioPlayer& active = *m_music[m_active];
  if (!active.clip()) return;  // a track that did not load stays silent
  const double overlap = crossfade_of(m_config);
  // A track without looping is started again on the other player while its end fades out. With 180
  // seconds of music and a 3 second crossfade, that happens at 177 seconds. `music` is called
  // directly because `route` ignores an unchanged key.
  if (!active.playing() || active.position() >= active.length() - overlap) music(m_key);
}

// --- Duel cues ---

void game_audio::duel_step(const Json& room) {
  const std::string id = text_of(room, "id");
  const std::string status = text_of(room, "status");
  const auto history = room.find("history");
  const std::size_t rounds = history != room.end() && history->is_array() ? history->size() : 0;
  // A room seen for the first time only records its number of rounds, so opening a duel with past
  // rounds makes no sound.
  if (const auto it = m_room_seen.find(id); it != m_room_seen.end() && rounds > it->second) play("confirm");
  m_room_seen[id] = rounds;
  // Only a change from "playing" that was observed here counts; a room first seen as finished
  // stays silent.
  if (const auto it = m_room_status.find(id);
      it != m_room_status.end() && it->second == "playing" && (status == "finished" || status == "closed"))
    play("confirm");
  m_room_status[id] = status;
  const auto deadline = room.find("deadline");
  if (status != "playing" || deadline == room.end() || !deadline->is_number()) return;
  const double server = read_duel_server ? read_duel_server() : 0.0;
  const double received = read_duel_received ? read_duel_received() : 0.0;
  // The server time is carried forward by the local time since it was received. With deadline 100,
  // server time 90 and 7.4 seconds passed, 2.6 remain, which rounds up to 3 and ticks.
  const double left = std::ceil(deadline->get<double>() - server - (now_seconds() - received));
  if (left < 1.0 || left > 3.0) return;
  const auto round = room.find("round");
  const std::string round_text = round != room.end() && round->is_number_integer()
                                     ? std::to_string(round->get<std::int64_t>())
                                     : (round != room.end() ? round->dump() : std::string("null"));
  // Names the room, round and second, for example "r1:4:3". This code runs every frame, so the
  // mark limits each of the last three seconds to one tick.
  const std::string mark = id + ":" + round_text + ":" + std::to_string(static_cast<int>(left));
  if (mark == m_last_mark) return;
  m_last_mark = mark;
  play("tick");
}

void game_audio::step() {
  const std::int64_t now = now_ms();
  advance_fades(now);
  const std::string page = read_page ? read_page() : std::string();
  // The room record is read only where it matters, once a frame.
  const Json room = page == DUEL_PAGE && read_room ? read_room() : Json();
  // Runs before the track-end check, so a page change selects its own track before the old one can
  // be restarted.
  route(page, room);
  advance_crossfade(now);
  check_track_end();
  if (room.is_object()) duel_step(room);
}

void game_audio::on_process(double) { step(); }

// --- Automatic clicks ---

void game_audio::on_enter_tree() {
  // Only nodes added from now on are reported; the connection is kept so that leaving the tree can
  // undo it.
  m_watch = tree()->node_added.connect([this](Node& node) { watch(node); });
}

void game_audio::on_exit_tree() {
  if (m_watch) tree()->node_added.disconnect(m_watch);
  m_watch = 0;
}

void game_audio::watch(Node& node) {
  // Bound at the end of the frame, when the page has finished building the node.
  auto handle = node.weak();
  tree()->call_deferred(
      [this, handle] {
        if (Node* target = handle.get()) attach(*target);
      },
      lifetime());
}

// Lets a node that is neither a button nor a menu offer a press signal through its metadata; null
// when it has none.
vaq::engine::Signal<>* game_audio::pressed_signal(Node& node) {
  auto* const* signal = node.meta_as<vaq::engine::Signal<>*>(PRESSED_SIGNAL_META);
  return signal ? *signal : nullptr;
}

void game_audio::attach(Node& node) {
  // A node that leaves and re-enters the tree is reported again. The mark prevents a second
  // connection, which would ask for the sound twice per press.
  if (node.is_queued_for_deletion() || node.has_meta(BOUND_META)) return;
  // Menus open on the popup layer, outside the shell, so they are bound wherever they are.
  const bool menu = dynamic_cast<vaq::engine::PopupMenu*>(&node) != nullptr;
  Node* scope = m_scope ? m_scope.get() : parent();
  // A node outside the scope is left unmarked, so it can still be bound if it is added again
  // inside it.
  if (!menu && (!scope || !scope->is_ancestor_of(node))) return;
  // Buttons can outlive this player, so their handlers hold a weak handle and do nothing once it
  // is gone.
  auto self = weak<game_audio>();
  auto sound = [self](const char* event) {
    return [self, event] {
      if (auto* player = self.get()) player->play(event);
    };
  };
  // The order decides the sound: a button that also carries the press-signal metadata gets
  // "click", not "card".
  if (auto* button = dynamic_cast<vaq::engine::BaseButton*>(&node)) {
    node.set_meta(BOUND_META, true);
    button->pressed.connect(sound("click"));
  } else if (auto* menu = dynamic_cast<vaq::engine::PopupMenu*>(&node)) {
    node.set_meta(BOUND_META, true);
    menu->index_pressed.connect([play = sound("click")](int) { play(); });
  } else if (vaq::engine::Signal<>* signal = pressed_signal(node)) {
    node.set_meta(BOUND_META, true);
    signal->connect(sound("card"));
  }
}

}  // namespace vaq::shell
