#pragma once
// Where mixed sound goes: the system's output (SDL) or nowhere (tests, machines without sound).
#include <string>

namespace vaq::engine {

class AudioMixer;

class AudioDevice {
 public:
  virtual ~AudioDevice() = default;
  // Starts pulling from the mixer; returns the error, empty on success.
  virtual std::string start(AudioMixer& mixer) = 0;
  virtual void stop() = 0;
  virtual bool running() const = 0;
};

}  // namespace vaq::engine
