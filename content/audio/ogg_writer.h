#pragma once
// Ogg Vorbis encoding of a mono track with a fixed stream serial: the same samples give the
// same bytes, so the build's sound files never change unless the sounds do.

#include <string>

#include "content/audio/synth.h"

namespace vaq::content {

constexpr int OGG_STREAM_SERIAL = 0x56415143;

// `loop` adds LOOPSTART/LOOPLENGTH comments covering the whole track.
std::string encode_ogg(const Track& track, float quality, bool loop);

}  // namespace vaq::content
