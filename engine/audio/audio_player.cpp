/*
 * Controls one AudioVoice under the mixer's mutex, because the audio thread may be mixing that
 * voice. The constructor adds the voice to the mixer's list and the destructor takes it out. play
 * and stop also build an AudioEvent for the observer under the same lock.
 */
#include "engine/audio/audio_player.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_mixer_shared.h"

namespace vaq::engine {

AudioPlayer::AudioPlayer(AudioMixer& mixer) : m_shared(mixer.shared()), m_voice(std::make_shared<AudioVoice>()) {
  std::lock_guard lock(m_shared->mutex);
  m_shared->voices.push_back(m_voice);
}

AudioPlayer::~AudioPlayer() {
  std::lock_guard lock(m_shared->mutex);
  auto& v = m_shared->voices;
  // m_voice still holds a reference, so erasing does not free the voice while the lock is held.
  v.erase(std::remove(v.begin(), v.end(), m_voice), v.end());
}

void AudioPlayer::set_clip(std::shared_ptr<const AudioClip> clip) {
  std::lock_guard lock(m_shared->mutex);
  m_voice->set_clip(std::move(clip));
}

std::shared_ptr<const AudioClip> AudioPlayer::clip() const {
  std::lock_guard lock(m_shared->mutex);
  return m_voice->clip();
}

void AudioPlayer::set_loop(bool loop) {
  std::lock_guard lock(m_shared->mutex);
  m_voice->loop = loop;
}

bool AudioPlayer::loop() const {
  std::lock_guard lock(m_shared->mutex);
  return m_voice->loop;
}

void AudioPlayer::set_volume_db(double db) {
  std::lock_guard lock(m_shared->mutex);
  if (std::isfinite(db)) m_voice->volume_db = db;
}

double AudioPlayer::volume_db() const {
  std::lock_guard lock(m_shared->mutex);
  return m_voice->volume_db;
}

void AudioPlayer::set_bus(const std::string& bus) {
  std::lock_guard lock(m_shared->mutex);
  m_voice->bus = bus;
}

std::string AudioPlayer::bus() const {
  std::lock_guard lock(m_shared->mutex);
  return m_voice->bus;
}

bool AudioPlayer::play(double from_seconds) {
  std::lock_guard lock(m_shared->mutex);
  // Negative and NaN starts become 0.0. The argument order matters: with NaN first, max would
  // return it.
  bool ok = m_voice->start(std::max(0.0, from_seconds));
  if (ok) {
    // Carries the second as asked for, so play(-2) starts at 0 but reports -2.
    m_shared->notify({AudioEvent::Kind::play, m_voice->clip()->name(), m_voice->bus, m_voice->volume_db,
                      m_voice->loop, from_seconds});
  }
  return ok;
}

void AudioPlayer::stop() {
  std::lock_guard lock(m_shared->mutex);
  // A second stop, or one after the clip ran out, sends no event. For a stop, from_seconds holds
  // the position reached.
  if (m_voice->playing() && m_voice->clip()) {
    m_shared->notify({AudioEvent::Kind::stop, m_voice->clip()->name(), m_voice->bus, m_voice->volume_db,
                      m_voice->loop, m_voice->position_seconds()});
  }
  // The position is kept, so position() still tells where it halted, but play() does not resume
  // from there.
  m_voice->stop();
}

bool AudioPlayer::playing() const {
  std::lock_guard lock(m_shared->mutex);
  return m_voice->playing();
}

double AudioPlayer::position() const {
  std::lock_guard lock(m_shared->mutex);
  return m_voice->position_seconds();
}

double AudioPlayer::length() const {
  std::lock_guard lock(m_shared->mutex);
  return m_voice->clip() ? m_voice->clip()->length_seconds() : 0.0;
}

}  // namespace vaq::engine
