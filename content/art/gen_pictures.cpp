// Draws the presentation pictures into the resource folder:
//   vaq-gen-pictures RES_DIR STAMP

#include <atomic>
#include <cstdio>
#include <thread>
#include <vector>

#include "content/art/png.h"
#include "content/art/presentation.h"
#include "content/files.h"
#include "content/sha256.h"

using namespace vaq::content;

// Returns 2 for a wrong argument count and 1 when a picture or the stamp cannot be written.
int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: vaq-gen-pictures RES_DIR STAMP\n");
    return 2;
  }
  const std::filesystem::path dir = std::filesystem::path(argv[1]) / "assets/presentation";
  const std::vector<std::string> files = presentation_files();
  // Sized before the threads start, so each worker assigns to its own element and the vector never
  // moves.
  std::vector<std::string> pngs(files.size());
  std::atomic<std::size_t> next{0};
  std::vector<std::thread> workers;
  for (int w = 0; w < 4; ++w) {
    workers.emplace_back([&] {
      // The atomic increment hands each index to one worker only.
      for (std::size_t i = next++; i < files.size(); i = next++) pngs[i] = encode_png(draw_presentation(files[i]));
    });
  }
  // The pictures may be read only after the join.
  for (std::thread& worker : workers) worker.join();
  std::string stamp;
  // Writing in list order keeps the stamp independent of thread timing.
  for (std::size_t i = 0; i < files.size(); ++i) {
    if (!write_if_changed(dir / files[i], pngs[i])) {
      std::fprintf(stderr, "vaq-gen-pictures: cannot write %s\n", files[i].c_str());
      return 1;
    }
    stamp += files[i] + " " + sha256_hex(pngs[i]) + "\n";
  }
  // Written last, so a failed picture leaves the stamp untouched.
  return write_file(argv[2], stamp) ? 0 : 1;
}
