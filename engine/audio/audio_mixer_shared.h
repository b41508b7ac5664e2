#pragma once
// The mixer's state shared with its players (kept alive by whichever is freed last).
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/audio/audio_event.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_voice.h"

namespace vaq::engine {

struct AudioBus {
  std::string name;
  double volume_db = 0.0;
  bool mute = false;
  int send = -1;  // index of the bus it feeds; -1 for Master
  std::vector<float> buffer;
  float peak = 0.0f;
};

struct AudioMixer::Shared {
  std::mutex mutex;
  int rate = kDefaultRate;
  std::vector<AudioBus> buses;
  std::vector<std::shared_ptr<AudioVoice>> voices;
  std::function<void(const AudioEvent&)> observer;

  int find_bus(const std::string& name) const;
  int ensure_bus(const std::string& name);
  void notify(const AudioEvent& e) const;
};

}  // namespace vaq::engine
