#pragma once
// Reads a clip frame by frame while it plays: from the decoded samples, or by decoding the Ogg
// stream in small steps. Not shared between players.
#include <memory>
#include <vector>

#include "engine/audio/audio_clip.h"

struct stb_vorbis;

namespace vaq::engine {

class AudioDecoder {
 public:
  explicit AudioDecoder(std::shared_ptr<const AudioClip> clip);
  ~AudioDecoder();
  AudioDecoder(const AudioDecoder&) = delete;
  AudioDecoder& operator=(const AudioDecoder&) = delete;

  // Up to frames stereo frames into out (interleaved L R); returns how many were written.
  // Fewer than asked means the end of the clip (or a damaged stream) was reached.
  int read_stereo(float* out, int frames);
  bool seek(long long frame);
  long long position() const { return m_position; }
  const AudioClip& clip() const { return *m_clip; }

 private:
  int read_pcm(float* out, int frames);
  int read_vorbis(float* out, int frames);

  std::shared_ptr<const AudioClip> m_clip;
  stb_vorbis* m_vorbis = nullptr;
  std::vector<float> m_scratch;
  long long m_position = 0;
  bool m_failed = false;
};

}  // namespace vaq::engine
