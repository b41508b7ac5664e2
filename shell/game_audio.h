#pragma once
// The sound player: one music track per page with crossfades, short effects on six voices, the
// automatic click of every button and card, the outcome sounds of game actions, the chat alert,
// slider previews and the duel's round, end and countdown cues. What plays comes from
// data/audio.json; how loud is the business of the audio buses.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_player.h"
#include "engine/core/clock.h"
#include "engine/core/node.h"
#include "engine/core/signal.h"
#include "engine/io/json.h"

namespace vaq::shell {

class game_audio : public vaq::engine::Node {
 public:
  using Json = vaq::engine::Json;

  static constexpr int VOICES = 6;
  static constexpr std::int64_t GAP_MS = 100;
  static constexpr std::int64_t MESSAGE_GAP_MS = 2500;
  static constexpr std::int64_t PREVIEW_GAP_MS = 350;
  static constexpr double SILENT_DB = -60.0;
  static constexpr const char* DUEL_PAGE = "梦境对战";
  // Controls other than buttons and cards that offer a pressed event of their own publish it
  // under this metadata key as a `vaq::engine::Signal<>*` (the card component does).
  static constexpr const char* PRESSED_SIGNAL_META = "pressed_signal";

  // `mixer` may be null (no sound output); `config` is the parsed audio file (null: silence).
  game_audio(vaq::engine::AudioMixer* mixer, const vaq::engine::Clock& clock, Json config);
  ~game_audio() override;
  std::string_view type_name() const override { return "game_audio"; }

  // Reads res://data/audio.json; an unreadable file gives an empty record (silence).
  static Json load_config();

  // --- What the player reads every frame from its host ---
  std::function<std::string()> read_page;
  // The duel cache's room record, or null.
  std::function<Json()> read_room;
  // dream_server and dream_received of the shell.
  std::function<double()> read_duel_server;
  std::function<double()> read_duel_received;
  // Buttons and cards are bound only under this node; the parent when not set.
  void set_scope(vaq::engine::Node& scope) { m_scope = scope.weak(); }

  // --- Calls of the shell ---
  void result(const std::string& action, const std::string& error, bool foil = false);
  void preview(const std::string& key);
  void inbox(const std::string& owner, const Json& items, bool sending);
  // At sign-out.
  void forget_account();

  // Plays one effect by event id, with its minimum gap; used by the calls above.
  void play(const std::string& event);
  // One frame's music and duel step (the frame loop calls it through processing).
  void step();

  // --- Reads for tests and the settings page ---
  const std::string& music_key() const { return m_key; }
  int active_music() const { return m_active; }
  vaq::engine::AudioPlayer* music_player(int index) const;
  vaq::engine::AudioPlayer* voice(int index) const;
  bool crossfading() const { return m_cross.running; }
  int last_unread() const { return m_last_unread; }

 protected:
  void on_enter_tree() override;
  void on_exit_tree() override;
  void on_process(double delta) override;

 private:
  struct Fade {
    int voice = -1;
    std::int64_t start_ms = 0;
    double from_db = 0.0;
    double seconds = 0.0;
  };
  struct Crossfade {
    bool running = false;
    std::int64_t start_ms = 0;
    double seconds = 0.0;
    double out_from = 0.0;
    double in_to = 0.0;
    int out = 0;
    int in = 1;
  };

  std::shared_ptr<const vaq::engine::AudioClip> clip(const std::string& path, bool loop);
  void route(const std::string& page, const Json& room);
  void music(const std::string& key);
  void advance_crossfade(std::int64_t now);
  void advance_fades(std::int64_t now);
  void check_track_end();
  void duel_step(const Json& room);
  void watch(vaq::engine::Node& node);
  void attach(vaq::engine::Node& node);
  static vaq::engine::Signal<>* pressed_signal(vaq::engine::Node& node);
  std::int64_t now_ms() const { return m_clock.monotonic_ms(); }
  double now_seconds() const { return m_clock.monotonic_seconds(); }

  vaq::engine::AudioMixer* m_mixer;
  const vaq::engine::Clock& m_clock;
  Json m_config;
  vaq::engine::Weak<vaq::engine::Node> m_scope;
  std::unique_ptr<vaq::engine::AudioPlayer> m_music[2];
  std::vector<std::unique_ptr<vaq::engine::AudioPlayer>> m_voices;
  std::map<std::string, std::shared_ptr<const vaq::engine::AudioClip>> m_clips;
  std::map<std::string, std::int64_t> m_played_at;
  std::vector<Fade> m_fades;
  Crossfade m_cross;
  std::string m_key;
  int m_active = 0;
  bool m_have_preview = false;
  std::int64_t m_preview_at = 0;
  std::string m_inbox_owner;
  std::int64_t m_last_unread = -1;
  std::map<std::string, std::size_t> m_room_seen;
  std::map<std::string, std::string> m_room_status;
  std::string m_last_mark;
  vaq::engine::ConnectionId m_watch = 0;
};

}  // namespace vaq::shell
