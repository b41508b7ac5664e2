/*
 * Records play and stop events and mixes only when render is called. The observer set by start
 * captures this, so stop, which the destructor also runs, must remove it while the mixer still
 * exists.
 */
#include "engine/audio/null_audio_device.h"

#include "engine/audio/audio_mixer.h"

namespace vaq::engine {

NullAudioDevice::~NullAudioDevice() { stop(); }

std::string NullAudioDevice::start(AudioMixer& mixer) {
  stop();
  m_mixer = &mixer;
  mixer.set_observer([this](const AudioEvent& e) {
    std::lock_guard lock(m_mutex);
    m_events.push_back(e);
  });
  return {};
}

void NullAudioDevice::stop() {
  if (m_mixer) m_mixer->set_observer({});
  m_mixer = nullptr;
}

std::vector<float> NullAudioDevice::render(int frames) {
  // When stopped, this returns silence of the requested length.
  std::vector<float> out(static_cast<std::size_t>(frames > 0 ? frames : 0) * 2, 0.0f);
  if (m_mixer && frames > 0) m_mixer->mix(out.data(), frames);
  return out;
}

std::vector<AudioEvent> NullAudioDevice::events() const {
  std::lock_guard lock(m_mutex);
  return m_events;
}

void NullAudioDevice::clear_events() {
  std::lock_guard lock(m_mutex);
  m_events.clear();
}

}  // namespace vaq::engine
