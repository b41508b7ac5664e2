/*
 * Resamples a clip to the output rate by linear interpolation. start makes a fresh decoder and
 * primes one frame; mix_into then draws source frames through next_frame, which has refill fetch
 * the next chunk and rewind when looping. m_prev and m_cur are the source frames around the play
 * point, and m_frac is how far it lies between them.
 */
#include "engine/audio/audio_voice.h"

namespace vaq::engine {
namespace {
constexpr int kChunkFrames = 512;
}

void AudioVoice::set_clip(std::shared_ptr<const AudioClip> clip) {
  m_playing = false;
  m_decoder.reset();
  m_clip = std::move(clip);
}

bool AudioVoice::start(double from_seconds) {
  m_playing = false;
  // Zero frames rules out only decoded clips; for a streamed one the length may be unknown, and
  // priming below shows whether it has samples.
  if (!m_clip || (m_clip->is_decoded() && m_clip->frames() <= 0)) return false;
  m_decoder = std::make_unique<AudioDecoder>(m_clip);
  long long frame = static_cast<long long>(from_seconds * m_clip->sample_rate());
  if (frame > 0 && !m_decoder->seek(frame)) {
    frame = 0;
    m_decoder->seek(0);
  }
  m_source_pos = static_cast<double>(frame);
  m_chunk.assign(kChunkFrames * 2, 0.0f);
  m_chunk_at = m_chunk_len = 0;
  m_prev[0] = m_prev[1] = m_cur[0] = m_cur[1] = 0.0f;
  m_frac = 1.0;
  m_at_end = false;
  // Prime the interpolation with the first frame.
  if (!next_frame(m_cur[0], m_cur[1])) return false;
  // m_prev is still zero, so the output rises from silence to the first frame over one source
  // step.
  m_frac = 0.0;
  m_playing = true;
  return true;
}

double AudioVoice::position_seconds() const {
  if (!m_clip || m_clip->sample_rate() <= 0) return 0.0;
  return m_source_pos / m_clip->sample_rate();
}

bool AudioVoice::refill() {
  m_chunk_len = m_decoder->read_stereo(m_chunk.data(), kChunkFrames);
  m_chunk_at = 0;
  if (m_chunk_len > 0) return true;
  // Rewinds once per refill, so a looping clip that yields nothing ends instead of spinning.
  if (!loop || !m_decoder->seek(0)) return false;
  m_source_pos = 0.0;
  m_chunk_len = m_decoder->read_stereo(m_chunk.data(), kChunkFrames);
  return m_chunk_len > 0;
}

bool AudioVoice::next_frame(float& l, float& r) {
  if (m_chunk_at >= m_chunk_len && !refill()) return false;
  l = m_chunk[static_cast<std::size_t>(m_chunk_at) * 2];
  r = m_chunk[static_cast<std::size_t>(m_chunk_at) * 2 + 1];
  ++m_chunk_at;
  return true;
}

void AudioVoice::mix_into(float* out, int frames, int rate, float gain) {
  if (!m_playing || !m_clip || rate <= 0) return;
  // Source frames per output frame: 44100 Hz into 48000 Hz gives 0.91875, while 96000 Hz gives 2,
  // so the loop below draws two frames each time.
  const double step = static_cast<double>(m_clip->sample_rate()) / rate;
  for (int i = 0; i < frames; ++i) {
    while (m_frac >= 1.0) {
      m_prev[0] = m_cur[0];
      m_prev[1] = m_cur[1];
      if (!next_frame(m_cur[0], m_cur[1])) {
        if (m_at_end) {
          m_playing = false;
          return;
        }
        // Hold the last frame for one step so the tail is not cut mid-interpolation.
        m_at_end = true;
      }
      m_frac -= 1.0;
      m_source_pos += 1.0;
    }
    float t = static_cast<float>(m_frac);
    out[2 * i] += (m_prev[0] + (m_cur[0] - m_prev[0]) * t) * gain;
    out[2 * i + 1] += (m_prev[1] + (m_cur[1] - m_prev[1]) * t) * gain;
    m_frac += step;
  }
  if (m_clip->frames() > 0 && m_source_pos > static_cast<double>(m_clip->frames()))
    m_source_pos = static_cast<double>(m_clip->frames());
}

}  // namespace vaq::engine
