#pragma once
// Our mixer: named buses with a volume in decibels and a mute, each routed into another bus
// (every bus but "Master" ends up in "Master"), and the players that feed them. Thread-safe: the
// audio device's thread pulls mix() while the frame loop changes buses and players.
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/audio/audio_event.h"

namespace vaq::engine {

class AudioVoice;

class AudioMixer {
 public:
  static constexpr int kDefaultRate = 48000;

  explicit AudioMixer(int sample_rate = kDefaultRate);
  ~AudioMixer();
  AudioMixer(const AudioMixer&) = delete;
  AudioMixer& operator=(const AudioMixer&) = delete;

  int sample_rate() const { return m_rate; }

  // Buses. "Master" always exists (index 0). A new bus is appended and routed into "Master".
  bool has_bus(const std::string& name) const;
  int bus_count() const;
  std::string bus_name(int index) const;
  void add_bus(const std::string& name);
  // Adds the bus when missing (routed into "Master"); returns its index.
  int ensure_bus(const std::string& name);
  void set_bus_volume_db(const std::string& name, double db);
  double bus_volume_db(const std::string& name) const;
  void set_bus_mute(const std::string& name, bool mute);
  bool bus_mute(const std::string& name) const;
  // Routes a bus into an earlier bus (so routing never loops); false when not allowed.
  bool set_bus_send(const std::string& name, const std::string& target);
  std::string bus_send(const std::string& name) const;
  // Peak amplitude that left the bus (after its gain) in the last mix() call.
  float bus_peak(const std::string& name) const;

  // Fills frames of interleaved stereo float output.
  void mix(float* out, int frames);

  // Told about every play and stop request, on the caller's thread and under the mixer's lock:
  // the observer must not call back into the mixer or its players.
  void set_observer(std::function<void(const AudioEvent&)> observer);

  // Used by AudioPlayer.
  struct Shared;
  std::shared_ptr<Shared> shared() const { return m_shared; }

 private:
  int m_rate;
  std::shared_ptr<Shared> m_shared;
};

}  // namespace vaq::engine
