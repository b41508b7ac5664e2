/*
 * Serves a clip as stereo frames, either from its sample vector or through an stb_vorbis handle
 * opened over its encoded bytes. read_stereo picks the source and advances m_position; seek moves
 * the handle and m_position together. Mono goes to both sides, and clips with more than two
 * channels are heard through their first two.
 */
#include "engine/audio/audio_decoder.h"

#define STB_VORBIS_HEADER_ONLY
#include <stb/stb_vorbis.h>

#include <algorithm>

namespace vaq::engine {

// The clip must not be null. The handle points into the clip's bytes, so m_clip has to stay held
// until the destructor closes it.
AudioDecoder::AudioDecoder(std::shared_ptr<const AudioClip> clip) : m_clip(std::move(clip)) {
  if (!m_clip->is_decoded()) {
    const auto& bytes = m_clip->encoded();
    int error = 0;
    m_vorbis = stb_vorbis_open_memory(reinterpret_cast<const unsigned char*>(bytes.data()),
                                      static_cast<int>(bytes.size()), &error, nullptr);
    m_failed = m_vorbis == nullptr;
  }
}

AudioDecoder::~AudioDecoder() {
  if (m_vorbis) stb_vorbis_close(m_vorbis);
}

int AudioDecoder::read_stereo(float* out, int frames) {
  if (m_failed || frames <= 0) return 0;
  int n = m_clip->is_decoded() ? read_pcm(out, frames) : read_vorbis(out, frames);
  m_position += n;
  return n;
}

bool AudioDecoder::seek(long long frame) {
  // Seeking to 500 in a 300-frame clip lands on 300, its end.
  frame = std::clamp<long long>(frame, 0, m_clip->frames());
  if (m_vorbis) {
    if (frame == 0 ? !stb_vorbis_seek_start(m_vorbis) : !stb_vorbis_seek(m_vorbis, static_cast<unsigned>(frame)))
      return false;
  }
  m_position = frame;
  return true;
}

int AudioDecoder::read_pcm(float* out, int frames) {
  const auto& pcm = m_clip->pcm();
  const int ch = m_clip->channels();
  long long left = m_clip->frames() - m_position;
  // At frame 900 of 1000, a request for 512 gives 100.
  int n = static_cast<int>(std::min<long long>(frames, std::max<long long>(left, 0)));
  const float* src = pcm.data() + m_position * ch;
  for (int i = 0; i < n; ++i) {
    float l = src[i * ch];
    float r = ch > 1 ? src[i * ch + 1] : l;
    out[2 * i] = l;
    out[2 * i + 1] = r;
  }
  return n;
}

int AudioDecoder::read_vorbis(float* out, int frames) {
  const int ch = m_clip->channels();
  // Sized in source channels, not stereo: 512 frames of six channels need 3072 floats.
  m_scratch.resize(static_cast<std::size_t>(frames) * ch);
  int done = 0;
  while (done < frames) {
    int n = stb_vorbis_get_samples_float_interleaved(m_vorbis, ch, m_scratch.data() + done * ch, (frames - done) * ch);
    if (n <= 0) break;  // end of stream, or a damaged/truncated page
    done += n;
  }
  for (int i = 0; i < done; ++i) {
    float l = m_scratch[static_cast<std::size_t>(i) * ch];
    float r = ch > 1 ? m_scratch[static_cast<std::size_t>(i) * ch + 1] : l;
    out[2 * i] = l;
    out[2 * i + 1] = r;
  }
  return done;
}

}  // namespace vaq::engine
