/*
 * Tries the SDL device first and, if its start reports an error, starts and returns a
 * NullAudioDevice instead, so callers get a device either way.
 */
#include "engine/audio/audio_output.h"

#include "engine/audio/null_audio_device.h"
#include "engine/audio/sdl_audio_device.h"

namespace vaq::engine {

std::unique_ptr<AudioDevice> AudioOutput::open(AudioMixer& mixer, std::string* error) {
  auto sdl = std::make_unique<SdlAudioDevice>();
  std::string why = sdl->start(mixer);
  if (error) *error = why;
  if (why.empty()) return sdl;
  auto silent = std::make_unique<NullAudioDevice>();
  silent->start(mixer);
  return silent;
}

}  // namespace vaq::engine
