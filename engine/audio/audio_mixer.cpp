/*
 * Sums the playing voices into their buses, then folds the buses into one stereo output. The state
 * lives in Shared under one mutex, which mix holds while it walks voices and buses, so no setting
 * changes midway. Buses are found by name but routed by index, and a bus may feed only a lower
 * index: ensure_bus starts it at 0 and set_bus_send keeps the rule. Buses are appended and not
 * removed here, so an index stays valid.
 */
#include "engine/audio/audio_mixer.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_math.h"
#include "engine/audio/audio_mixer_shared.h"

namespace vaq::engine {

// Takes no lock, like the other Shared methods: the caller must already hold the mutex, which is
// not recursive. Returns -1 for an unknown name.
int AudioMixer::Shared::find_bus(const std::string& name) const {
  for (std::size_t i = 0; i < buses.size(); ++i)
    if (buses[i].name == name) return static_cast<int>(i);
  return -1;
}

int AudioMixer::Shared::ensure_bus(const std::string& name) {
  int i = find_bus(name);
  if (i >= 0) return i;
  AudioBus bus;
  bus.name = name;
  bus.send = 0;
  buses.push_back(std::move(bus));
  return static_cast<int>(buses.size()) - 1;
}

void AudioMixer::Shared::notify(const AudioEvent& e) const {
  // Calling an empty std::function would throw, so no observer means no call.
  if (observer) observer(e);
}

AudioMixer::AudioMixer(int sample_rate) : m_rate(sample_rate), m_shared(std::make_shared<Shared>()) {
  m_shared->rate = sample_rate;
  AudioBus master;
  master.name = "Master";
  // Pushed directly, not through ensure_bus, so that its send stays -1. It must be first, since
  // new buses and voices on unknown buses go to index 0.
  m_shared->buses.push_back(std::move(master));
}

AudioMixer::~AudioMixer() = default;

bool AudioMixer::has_bus(const std::string& name) const {
  std::lock_guard lock(m_shared->mutex);
  return m_shared->find_bus(name) >= 0;
}

int AudioMixer::bus_count() const {
  std::lock_guard lock(m_shared->mutex);
  return static_cast<int>(m_shared->buses.size());
}

std::string AudioMixer::bus_name(int index) const {
  std::lock_guard lock(m_shared->mutex);
  if (index < 0 || index >= static_cast<int>(m_shared->buses.size())) return {};
  return m_shared->buses[static_cast<std::size_t>(index)].name;
}

void AudioMixer::add_bus(const std::string& name) { ensure_bus(name); }

int AudioMixer::ensure_bus(const std::string& name) {
  std::lock_guard lock(m_shared->mutex);
  return m_shared->ensure_bus(name);
}

void AudioMixer::set_bus_volume_db(const std::string& name, double db) {
  std::lock_guard lock(m_shared->mutex);
  // Unknown buses and non-finite values are ignored; a NaN volume would turn the mixed samples
  // into NaN.
  if (int i = m_shared->find_bus(name); i >= 0 && std::isfinite(db)) m_shared->buses[static_cast<std::size_t>(i)].volume_db = db;
}

double AudioMixer::bus_volume_db(const std::string& name) const {
  std::lock_guard lock(m_shared->mutex);
  int i = m_shared->find_bus(name);
  return i >= 0 ? m_shared->buses[static_cast<std::size_t>(i)].volume_db : 0.0;
}

void AudioMixer::set_bus_mute(const std::string& name, bool mute) {
  std::lock_guard lock(m_shared->mutex);
  if (int i = m_shared->find_bus(name); i >= 0) m_shared->buses[static_cast<std::size_t>(i)].mute = mute;
}

bool AudioMixer::bus_mute(const std::string& name) const {
  std::lock_guard lock(m_shared->mutex);
  int i = m_shared->find_bus(name);
  return i >= 0 && m_shared->buses[static_cast<std::size_t>(i)].mute;
}

bool AudioMixer::set_bus_send(const std::string& name, const std::string& target) {
  std::lock_guard lock(m_shared->mutex);
  int i = m_shared->find_bus(name), t = m_shared->find_bus(target);
  // With Master 0, Music 1 and Voice 2, Voice may feed Music but Music may not feed Voice. Master
  // itself cannot be routed.
  if (i <= 0 || t < 0 || t >= i) return false;
  m_shared->buses[static_cast<std::size_t>(i)].send = t;
  return true;
}

std::string AudioMixer::bus_send(const std::string& name) const {
  std::lock_guard lock(m_shared->mutex);
  int i = m_shared->find_bus(name);
  // Covers Master as well as a missing bus, as Master's send of -1 is no valid index.
  if (i <= 0) return {};
  return m_shared->buses[static_cast<std::size_t>(m_shared->buses[static_cast<std::size_t>(i)].send)].name;
}

float AudioMixer::bus_peak(const std::string& name) const {
  std::lock_guard lock(m_shared->mutex);
  int i = m_shared->find_bus(name);
  return i >= 0 ? m_shared->buses[static_cast<std::size_t>(i)].peak : 0.0f;
}

void AudioMixer::mix(float* out, int frames) {
  std::fill(out, out + static_cast<std::size_t>(frames) * 2, 0.0f);
  std::lock_guard lock(m_shared->mutex);
  auto& buses = m_shared->buses;
  for (auto& bus : buses) bus.buffer.assign(static_cast<std::size_t>(frames) * 2, 0.0f);
  for (auto& voice : m_shared->voices) {
    if (!voice->playing()) continue;
    // Looked up by name for each block, so a changed bus name takes effect at the next mix.
    int b = m_shared->find_bus(voice->bus);
    if (b < 0) b = 0;  // a player on an unknown bus plays through Master
    voice->mix_into(buses[static_cast<std::size_t>(b)].buffer.data(), frames, m_rate, db_to_gain(voice->volume_db));
  }
  // Later buses feed earlier ones, so one pass from the back reaches Master.
  for (std::size_t i = buses.size(); i-- > 0;) {
    auto& bus = buses[i];
    // Gains multiply along the route: a sample of 0.8 on a bus at -20 dB (factor 0.1) reaches
    // Master as 0.08, and a Master at -20 dB leaves 0.008.
    float gain = bus.mute ? 0.0f : db_to_gain(bus.volume_db);
    float peak = 0.0f;
    float* target = i == 0 ? out : buses[static_cast<std::size_t>(bus.send)].buffer.data();
    for (std::size_t s = 0; s < bus.buffer.size(); ++s) {
      float v = bus.buffer[s] * gain;
      peak = std::max(peak, std::fabs(v));
      target[s] += v;
    }
    // Measured before the final clamp, so a Master peak can read 1.5 while the output is held at
    // 1.0.
    bus.peak = peak;
  }
  for (std::size_t s = 0; s < static_cast<std::size_t>(frames) * 2; ++s) out[s] = std::clamp(out[s], -1.0f, 1.0f);
}

void AudioMixer::set_observer(std::function<void(const AudioEvent&)> observer) {
  // Observers are called under this same lock, so once this returns the previous one is no longer
  // running.
  std::lock_guard lock(m_shared->mutex);
  m_shared->observer = std::move(observer);
}

}  // namespace vaq::engine
