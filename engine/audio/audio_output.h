#pragma once
// Opens the system's sound output for a mixer, falling back to the silent device where there is
// none (a server without sound, a CI machine), so the client runs the same either way.
#include <memory>
#include <string>

#include "engine/audio/audio_device.h"

namespace vaq::engine {

class AudioMixer;

class AudioOutput {
 public:
  // The started device; error tells why the system output was not used (empty when it was).
  static std::unique_ptr<AudioDevice> open(AudioMixer& mixer, std::string* error = nullptr);
};

}  // namespace vaq::engine
