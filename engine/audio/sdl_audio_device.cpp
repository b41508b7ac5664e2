/*
 * Plays a mixer through SDL, whose audio thread calls pull for each buffer. stop checks what start
 * acquired, so it also serves to clean up after a failed open. The mixer is held by raw pointer
 * and must outlive the open device.
 */
#include "engine/audio/sdl_audio_device.h"

#include <SDL2/SDL.h>

#include "engine/audio/audio_mixer.h"

namespace vaq::engine {
namespace {

// Runs on SDL's audio thread; an exception must not cross into SDL, so a failed mix is silence.
void pull(void* user, Uint8* stream, int len) {
  auto* mixer = static_cast<AudioMixer*>(user);
  try {
    // len is in bytes: 8192 bytes at 8 per stereo frame make 1024 frames.
    mixer->mix(reinterpret_cast<float*>(stream), len / static_cast<int>(sizeof(float) * 2));
  } catch (...) {
    SDL_memset(stream, 0, static_cast<std::size_t>(len));
  }
}

}  // namespace

SdlAudioDevice::~SdlAudioDevice() { stop(); }

std::string SdlAudioDevice::start(AudioMixer& mixer) {
  stop();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return std::string("audio unavailable: ") + SDL_GetError();
  m_subsystem = true;
  SDL_AudioSpec want{};
  want.freq = mixer.sample_rate();
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = 1024;
  want.callback = &pull;
  want.userdata = &mixer;
  SDL_AudioSpec have{};
  // Allowing no changes makes SDL convert from the requested format itself.
  m_device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (m_device == 0) {
    // Read before stop(), whose SDL calls could replace the error text.
    std::string why = std::string("cannot open audio device: ") + SDL_GetError();
    stop();
    return why;
  }
  SDL_PauseAudioDevice(m_device, 0);
  return {};
}

void SdlAudioDevice::stop() {
  if (m_device != 0) {
    SDL_CloseAudioDevice(m_device);
    m_device = 0;
  }
  if (m_subsystem) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    m_subsystem = false;
  }
}

}  // namespace vaq::engine
