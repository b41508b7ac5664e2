/*
 * Decodes the packaged music and effects to check their rate and length, then encodes small
 * synthetic tracks to check that the writer gives repeatable bytes and marks loops. Both halves
 * use decode, which keeps the stream's figures and drops the samples.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#define STB_VORBIS_HEADER_ONLY
#include <stb/stb_vorbis.h>

#include "content/audio/ogg_writer.h"
#include "content/resources.h"
#include "content/sha256.h"
#include "content/tests/scratch_dir.h"

namespace vaq::content {
namespace {

struct Decoded {
  int channels = 0;
  int rate = 0;
  int frames = 0;
  // A failed decode leaves the rate at 0, and the length is then 0 instead of a division by zero.
  double seconds() const { return rate ? static_cast<double>(frames) / rate : 0; }
};

Decoded decode(const std::string& bytes) {
  Decoded d;
  short* pcm = nullptr;
  // Returns the samples per channel, or a negative number on failure. The pointer then stays null,
  // which free accepts.
  d.frames = stb_vorbis_decode_memory(reinterpret_cast<const unsigned char*>(bytes.data()),
                                      static_cast<int>(bytes.size()), &d.channels, &d.rate, &pcm);
  std::free(pcm);
  return d;
}

TEST(Audio, EveryTrackAndEffectOfTheAudioFileDecodes) {
  const Json audio = testing::read_json_file(testing::source_data() / "audio.json");
  for (const auto& [key, track] : audio["bgm"].items()) {
    const Decoded d = decode(read_file(resolve_resource(testing::resources(), track["path"])).value_or(""));
    EXPECT_EQ(d.rate, SAMPLE_RATE) << key;
    EXPECT_GE(d.seconds(), 30.0) << key;
    EXPECT_TRUE(track["loop"].get<bool>()) << key;
  }
  for (const auto& [event, effect] : audio["sfx"].items()) {
    const Decoded d = decode(read_file(resolve_resource(testing::resources(), effect["path"])).value_or(""));
    // Needed beside the upper limit: a file that fails to decode has a length of 0 seconds and
    // would pass that check alone.
    EXPECT_GT(d.frames, 0) << event;
    EXPECT_LT(d.seconds(), 3.0) << event;
  }
  EXPECT_GT(audio["crossfade_seconds"].get<double>(), 0);
}

TEST(Audio, EncodingIsReproducibleWithTheFixedStreamSerial) {
  Track track(0.5);
  track.tone(0, 0.5, 440, 0.5f, {1.0f, 0.3f});
  const std::string first = encode_ogg(track, 0.5f, false);
  // Also keeps the reads at bytes 14 to 17 below within the text.
  ASSERT_GT(first.size(), 58u);
  EXPECT_EQ(encode_ogg(track, 0.5f, false), first);
  ASSERT_EQ(first.substr(0, 4), "OggS");
  // The stream serial of an Ogg page is the little-endian word at byte 14.
  const auto byte = [&](int i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(first[14 + i])); };
  EXPECT_EQ(byte(0) | byte(1) << 8 | byte(2) << 16 | byte(3) << 24, static_cast<std::uint32_t>(OGG_STREAM_SERIAL));
  // Pinned so a change of library, flags or machine that moves a single byte is noticed.
  EXPECT_EQ(sha256_hex(first), "a2d736e65cd9009cf766a0afa404ccbd40593f8f6f767871fae51f0fcf325132");
  const Decoded d = decode(first);
  EXPECT_EQ(d.channels, 1);
  EXPECT_NEAR(d.seconds(), 0.5, 0.01);
}

TEST(Audio, LoopingTracksCarryTheirLoopLength) {
  Track track(1.0, true);
  // The tone runs from 0.9 to 1.2 seconds, so its last 0.2 seconds land at the start. The sample
  // checked below, at 0.1 seconds, is in the middle of that tail and would be silent without
  // wrapping.
  track.tone(0.9, 0.3, 330, 0.5f, {1.0f});  // runs past the end and wraps to the start
  EXPECT_EQ(track.size(), static_cast<std::size_t>(SAMPLE_RATE));
  EXPECT_NE(track.samples()[SAMPLE_RATE / 10], 0.0f);
  const std::string bytes = encode_ogg(track, 0.3f, true);
  // The length is in samples, one second here. Vorbis comments are stored as plain text, so a byte
  // search finds the tag.
  EXPECT_NE(bytes.find("LOOPLENGTH=44100"), std::string::npos);
}

}  // namespace
}  // namespace vaq::content
