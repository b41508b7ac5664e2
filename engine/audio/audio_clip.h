#pragma once
// A piece of loaded audio. Ogg Vorbis clips keep their compressed bytes and are decoded while they
// play (music streams); short effects can be decoded once at load. Clips are shared, immutable.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/io/result.h"

namespace vaq::engine {

enum class ClipStorage { stream, decoded };

class AudioClip {
 public:
  // Refuses bytes that are not an Ogg Vorbis stream (truncated headers included).
  static IoResult<std::shared_ptr<const AudioClip>> load_ogg(std::string bytes, std::string name,
                                                             ClipStorage storage = ClipStorage::stream);
  static IoResult<std::shared_ptr<const AudioClip>> load_ogg_file(const std::string& path,
                                                                  ClipStorage storage = ClipStorage::stream);
  // Interleaved float samples, e.g. generated tones for tests.
  static std::shared_ptr<const AudioClip> from_pcm(std::vector<float> samples, int channels, int sample_rate,
                                                   std::string name);

  const std::string& name() const { return m_name; }
  int channels() const { return m_channels; }
  int sample_rate() const { return m_rate; }
  double length_seconds() const { return m_rate > 0 ? static_cast<double>(m_frames) / m_rate : 0.0; }
  long long frames() const { return m_frames; }
  bool is_decoded() const { return m_encoded.empty(); }
  const std::string& encoded() const { return m_encoded; }
  const std::vector<float>& pcm() const { return m_pcm; }

 private:
  std::string m_name;
  std::string m_encoded;
  std::vector<float> m_pcm;
  int m_channels = 0;
  int m_rate = 0;
  long long m_frames = 0;
};

}  // namespace vaq::engine
