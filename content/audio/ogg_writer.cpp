/*
 * Encodes a mono Track into a complete Ogg Vorbis file held in a string, using libvorbis and
 * libogg. encode_ogg() emits the header packets, then feeds the samples in chunks and calls
 * drain() after each one to move finished blocks through packets into pages. A zero-length write
 * ends the stream, after which the last blocks and the last partial page are pushed out.
 */
#include "content/audio/ogg_writer.h"

#include <string>

#include <vorbis/vorbisenc.h>

namespace vaq::content {

namespace {

void append_page(std::string& out, const ogg_page& page) {
  out.append(reinterpret_cast<const char*>(page.header), static_cast<std::size_t>(page.header_len));
  out.append(reinterpret_cast<const char*>(page.body), static_cast<std::size_t>(page.body_len));
}

// Takes whatever the encoder has ready, which may be nothing. ogg_stream_pageout() yields a page
// only once enough data has gathered, so a remainder stays in the stream for a later call or the
// final flush.
void drain(vorbis_dsp_state& dsp, vorbis_block& block, ogg_stream_state& stream, std::string& out) {
  ogg_packet packet;
  ogg_page page;
  while (vorbis_analysis_blockout(&dsp, &block) == 1) {
    vorbis_analysis(&block, nullptr);
    vorbis_bitrate_addblock(&block);
    while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
      ogg_stream_packetin(&stream, &packet);
      while (ogg_stream_pageout(&stream, &page)) append_page(out, page);
    }
  }
}

}  // namespace

std::string encode_ogg(const Track& track, float quality, bool loop) {
  vorbis_info info;
  vorbis_info_init(&info);
  // On failure only info exists yet, so only it is cleared; the empty string tells the caller that
  // encoding failed.
  if (vorbis_encode_init_vbr(&info, 1, SAMPLE_RATE, quality) != 0) {
    vorbis_info_clear(&info);
    return {};
  }
  vorbis_comment comment;
  vorbis_comment_init(&comment);
  vorbis_comment_add_tag(&comment, "TITLE", "VaqCard");
  if (loop) {
    vorbis_comment_add_tag(&comment, "LOOPSTART", "0");
    // The length is in samples, not seconds: a loop of 32 s gives 1411200.
    vorbis_comment_add_tag(&comment, "LOOPLENGTH", std::to_string(track.size()).c_str());
  }
  vorbis_dsp_state dsp;
  vorbis_block block;
  vorbis_analysis_init(&dsp, &info);
  vorbis_block_init(&dsp, &block);
  ogg_stream_state stream;
  ogg_stream_init(&stream, OGG_STREAM_SERIAL);

  std::string out;
  ogg_packet header, header_comment, header_code;
  vorbis_analysis_headerout(&dsp, &comment, &header, &header_comment, &header_code);
  // Vorbis requires these three packets first and in this order. The flush that follows closes
  // their page, so audio data begins on a fresh one.
  ogg_stream_packetin(&stream, &header);
  ogg_stream_packetin(&stream, &header_comment);
  ogg_stream_packetin(&stream, &header_code);
  ogg_page page;
  while (ogg_stream_flush(&stream, &page)) append_page(out, page);

  const std::vector<float>& samples = track.samples();
  constexpr std::size_t CHUNK = 4096;
  for (std::size_t offset = 0; offset < samples.size(); offset += CHUNK) {
    // The last chunk may be shorter: 10000 samples go in as 4096, 4096 and 1808.
    const std::size_t n = std::min(CHUNK, samples.size() - offset);
    float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(n));
    for (std::size_t i = 0; i < n; ++i) buffer[0][i] = samples[offset + i];
    vorbis_analysis_wrote(&dsp, static_cast<int>(n));
    drain(dsp, block, stream, out);
  }
  // Writing zero samples marks the end of the stream, which lets the encoder release the blocks it
  // was still holding back for more input.
  vorbis_analysis_wrote(&dsp, 0);
  drain(dsp, block, stream, out);
  while (ogg_stream_flush(&stream, &page)) append_page(out, page);

  // The encoder state refers to info, so info is cleared last.
  ogg_stream_clear(&stream);
  vorbis_block_clear(&block);
  vorbis_dsp_clear(&dsp);
  vorbis_comment_clear(&comment);
  vorbis_info_clear(&info);
  return out;
}

}  // namespace vaq::content
