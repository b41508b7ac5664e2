/*
 * Checks Ogg clips from two sides: the shape a loaded clip reports is compared with the frames a
 * decoder really delivers, for streamed and decoded storage alike. The same loader then gets
 * empty, non-Ogg, truncated and corrupted bytes. Both tests drain clips through decode_all, whose
 * frame count is what they measure.
 */
#include "engine/audio/audio_clip.h"

#include <gtest/gtest.h>

#include "engine/audio/audio_decoder.h"
#include "engine/io/files.h"

namespace vaq::engine {
namespace {

std::string fixture_path(const std::string& name) {
  return std::string(VAQ_SOURCE_DIR) + "/engine/audio/tests/data/" + name;
}

// Counts frames, not floats: the buffer holds 1000 stereo frames of two floats each. A zero or
// negative read ends the loop, so a decoding error looks the same as the end of the clip.
long long decode_all(const std::shared_ptr<const AudioClip>& clip) {
  AudioDecoder d(clip);
  std::vector<float> buf(2 * 1000);
  long long total = 0;
  for (int n; (n = d.read_stereo(buf.data(), 1000)) > 0;) total += n;
  return total;
}

TEST(AudioClipTest, LoadsOggStreamsAndReportsTheirShape) {
  struct Case { const char* file; ClipStorage storage; int channels, rate; double seconds; };
  const Case cases[] = {
      {"tone-mono-22050.ogg", ClipStorage::stream, 1, 22050, 0.5},
      {"tone-mono-22050.ogg", ClipStorage::decoded, 1, 22050, 0.5},
      {"tone-stereo-44100.ogg", ClipStorage::stream, 2, 44100, 1.0},
  };
  for (const auto& c : cases) {
    auto clip = AudioClip::load_ogg_file(fixture_path(c.file), c.storage);
    ASSERT_TRUE(clip.ok()) << c.file << ": " << clip.error;
    EXPECT_EQ(clip.value->channels(), c.channels);
    EXPECT_EQ(clip.value->sample_rate(), c.rate);
    EXPECT_NEAR(clip.value->length_seconds(), c.seconds, 0.01) << c.file;
    EXPECT_EQ(clip.value->is_decoded(), c.storage == ClipStorage::decoded);
    // Allows 1 % of a second's frames: for the mono file 22050 × 0.5 = 11025 frames are expected,
    // give or take about 220.
    EXPECT_NEAR(static_cast<double>(decode_all(clip.value)), c.seconds * c.rate, c.rate * 0.01) << c.file;
  }
}

TEST(AudioClipTest, DamagedStreamsFailOrEndEarlyWithoutCrashing) {
  auto bytes = Files::read(fixture_path("tone-stereo-44100.ogg")).value;
  EXPECT_FALSE(AudioClip::load_ogg("", "empty").ok());
  EXPECT_FALSE(AudioClip::load_ogg("definitely not an ogg file", "text").ok());
  EXPECT_FALSE(AudioClip::load_ogg(bytes.substr(0, 100), "headers cut").ok());
  EXPECT_FALSE(AudioClip::load_ogg_file(fixture_path("missing.ogg")).ok());
  // Cut inside the audio pages (the setup header takes the first half of this small file): it loads, and decoding stops early instead of failing hard.
  auto half = AudioClip::load_ogg(bytes.substr(0, bytes.size() * 4 / 5), "half");
  ASSERT_TRUE(half.ok()) << half.error;
  {
    long long frames = decode_all(half.value);
    EXPECT_LT(frames, 44100);
  }
  auto half_decoded = AudioClip::load_ogg(bytes.substr(0, bytes.size() * 4 / 5), "half", ClipStorage::decoded);
  ASSERT_TRUE(half_decoded.ok());
  EXPECT_LT(half_decoded.value->frames(), 44100);
  // Random damage inside the stream.
  std::string damaged = bytes;
  // XOR with a non-zero constant changes every byte it touches, so each hit is real damage. The
  // first third stays intact.
  for (std::size_t i = damaged.size() / 3; i < damaged.size(); i += 97) damaged[i] = static_cast<char>(damaged[i] ^ 0x5a);
  auto broken = AudioClip::load_ogg(damaged, "damaged");
  // Refusing the damaged data is as good as loading it. If it loads, decoding may not yield much
  // more than the original second of 44100 frames.
  if (broken.ok()) EXPECT_LE(decode_all(broken.value), 44100 + 4096);
}

}  // namespace
}  // namespace vaq::engine
