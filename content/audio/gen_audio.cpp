// Synthesizes the music and sound effects into the resource folder:
//   vaq-gen-audio RES_DIR STAMP
// writes assets/audio/<name>.ogg for every track data/audio.json names.

#include <cstdio>
#include <thread>
#include <vector>

#include "content/audio/effects.h"
#include "content/audio/music.h"
#include "content/audio/ogg_writer.h"
#include "content/files.h"
#include "content/sha256.h"

using namespace vaq::content;

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: vaq-gen-audio RES_DIR STAMP\n");
    return 2;
  }
  const std::filesystem::path dir = std::filesystem::path(argv[1]) / "assets/audio";
  std::vector<Sound> music, effects;
  // The worker assigns only music and this thread only effects, so neither needs a lock; music may
  // be read only after the join.
  std::thread music_worker([&] { music = music_tracks(); });
  effects = effect_sounds();
  music_worker.join();  // the music takes longest; the effects are made meanwhile

  // Sized before any encoder starts, so the vector never reallocates and each thread fills its own
  // element. Music takes the first slots: with 3 tracks, effect 0 lands in files[3].
  std::vector<std::pair<std::string, std::string>> files(music.size() + effects.size());
  std::vector<std::thread> encoders;
  for (std::size_t i = 0; i < music.size(); ++i)
    encoders.emplace_back([&, i] { files[i] = {music[i].name, encode_ogg(music[i].track, 0.3f, true)}; });
  for (std::size_t i = 0; i < effects.size(); ++i)
    files[music.size() + i] = {effects[i].name, encode_ogg(effects[i].track, 0.5f, false)};
  for (std::thread& encoder : encoders) encoder.join();

  std::string stamp;
  // Empty bytes mean that encoding failed. Any failure returns before the stamp is written, so a
  // new stamp is written only after every sound has been handled successfully.
  for (const auto& [name, bytes] : files) {
    if (bytes.empty() || !write_if_changed(dir / (name + ".ogg"), bytes)) {
      std::fprintf(stderr, "vaq-gen-audio: cannot write %s\n", name.c_str());
      return 1;
    }
    stamp += name + ".ogg " + sha256_hex(bytes) + "\n";
  }
  return write_file(argv[2], stamp) ? 0 : 1;
}
