#pragma once
// One playing stream inside the mixer: decoding, resampling to the output rate, looping.
// Only the mixer touches it, under its lock.
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_decoder.h"

namespace vaq::engine {

class AudioVoice {
 public:
  void set_clip(std::shared_ptr<const AudioClip> clip);
  const std::shared_ptr<const AudioClip>& clip() const { return m_clip; }
  bool start(double from_seconds);
  void stop() { m_playing = false; }
  bool playing() const { return m_playing; }
  double position_seconds() const;

  // Adds frames of output (stereo, at rate) multiplied by gain into out; stops at the clip's end
  // unless looping.
  void mix_into(float* out, int frames, int rate, float gain);

  bool loop = false;
  double volume_db = 0.0;
  std::string bus = "Master";

 private:
  bool next_frame(float& l, float& r);
  bool refill();

  std::shared_ptr<const AudioClip> m_clip;
  std::unique_ptr<AudioDecoder> m_decoder;
  std::vector<float> m_chunk;
  int m_chunk_at = 0;
  int m_chunk_len = 0;
  float m_prev[2] = {0, 0};
  float m_cur[2] = {0, 0};
  double m_frac = 1.0;
  double m_source_pos = 0.0;
  bool m_playing = false;
  bool m_at_end = false;
};

}  // namespace vaq::engine
