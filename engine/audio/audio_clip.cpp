/*
 * Builds clips from Ogg Vorbis bytes, from a file, or from ready samples. load_ogg_file reads the
 * bytes and hands them to load_ogg, which opens the stream to check its layout, then either
 * decodes it all into m_pcm or keeps the compressed bytes in m_encoded. An empty m_encoded is what
 * marks a clip as decoded for its readers. Each return after a successful open closes the
 * stb_vorbis handle first.
 */
#include "engine/audio/audio_clip.h"

#define STB_VORBIS_HEADER_ONLY
#include <stb/stb_vorbis.h>

#include "engine/io/files.h"

namespace vaq::engine {
namespace {

// 67,108,864 bytes, which also keeps the size within the int that stb_vorbis takes.
constexpr std::int64_t kMaxFileBytes = 64LL * 1024 * 1024;
constexpr long long kMaxDecodedFrames = 48000LL * 60;  // decoded effects: one minute at most

}  // namespace

IoResult<std::shared_ptr<const AudioClip>> AudioClip::load_ogg(std::string bytes, std::string name,
                                                               ClipStorage storage) {
  using R = IoResult<std::shared_ptr<const AudioClip>>;
  if (bytes.empty() || static_cast<std::int64_t>(bytes.size()) > kMaxFileBytes) return R::failure("bad audio size");
  int error = 0;
  stb_vorbis* v = stb_vorbis_open_memory(reinterpret_cast<const unsigned char*>(bytes.data()),
                                         static_cast<int>(bytes.size()), &error, nullptr);
  if (!v) return R::failure("not an Ogg Vorbis stream (" + std::to_string(error) + ")");
  stb_vorbis_info info = stb_vorbis_get_info(v);
  auto clip = std::make_shared<AudioClip>();
  clip->m_name = std::move(name);
  clip->m_channels = info.channels;
  clip->m_rate = static_cast<int>(info.sample_rate);
  unsigned int length = stb_vorbis_stream_length_in_samples(v);
  // Must come before the decode branch, which sizes its buffer by the channel count and divides by
  // it.
  if (info.channels < 1 || info.channels > 8 || info.sample_rate < 8000 || info.sample_rate > 192000) {
    stb_vorbis_close(v);
    return R::failure("unsupported audio layout");
  }
  if (storage == ClipStorage::decoded) {
    std::vector<float> chunk(4096 * static_cast<std::size_t>(info.channels));
    for (;;) {
      int n = stb_vorbis_get_samples_float_interleaved(v, info.channels, chunk.data(), static_cast<int>(chunk.size()));
      if (n <= 0) break;
      // n counts frames per channel, so 100 stereo frames append 200 floats.
      clip->m_pcm.insert(clip->m_pcm.end(), chunk.begin(), chunk.begin() + n * info.channels);
      if (static_cast<long long>(clip->m_pcm.size()) / info.channels > kMaxDecodedFrames) {
        stb_vorbis_close(v);
        return R::failure("audio too long to decode at once");
      }
    }
    clip->m_frames = static_cast<long long>(clip->m_pcm.size()) / info.channels;
    stb_vorbis_close(v);
    if (clip->m_frames == 0) return R::failure("audio stream has no samples");
    return R::success(clip);
  }
  stb_vorbis_close(v);
  // stb_vorbis gives 0 here when it cannot tell the length.
  clip->m_frames = length;
  // Moved only after the close, because the handle reads straight from this buffer.
  clip->m_encoded = std::move(bytes);
  return R::success(clip);
}

IoResult<std::shared_ptr<const AudioClip>> AudioClip::load_ogg_file(const std::string& path, ClipStorage storage) {
  auto bytes = Files::read(path, kMaxFileBytes);
  if (!bytes.ok()) return IoResult<std::shared_ptr<const AudioClip>>::failure(bytes.error);
  return load_ogg(std::move(bytes.value), path, storage);
}

std::shared_ptr<const AudioClip> AudioClip::from_pcm(std::vector<float> samples, int channels, int sample_rate,
                                                     std::string name) {
  auto clip = std::make_shared<AudioClip>();
  clip->m_name = std::move(name);
  clip->m_channels = channels < 1 ? 1 : channels;
  clip->m_rate = sample_rate;
  // Whole frames only: 5 samples in 2 channels count as 2 frames. The channel count was raised to
  // at least 1 above, so this cannot divide by zero.
  clip->m_frames = static_cast<long long>(samples.size()) / clip->m_channels;
  clip->m_pcm = std::move(samples);
  return clip;
}

}  // namespace vaq::engine
