// Generates the card pictures into the resource folder:
//   vaq-gen-card-art CATALOG MOTIFS PALETTES RES_DIR STAMP
// Each base card's "res://" artwork gets its picture, and assets/cards/content/ gets a copy named
// by the SHA-256 of its bytes, where the card art cache looks for packaged copies.

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <set>
#include <thread>
#include <vector>

#include "content/art/card_art.h"
#include "content/art/png.h"
#include "content/files.h"
#include "content/resources.h"
#include "content/sha256.h"

using namespace vaq::content;
namespace fs = std::filesystem;

namespace {

std::optional<Json> load(const char* path) {
  auto text = read_file(path);
  return text ? parse_json(*text) : std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 6) {
    std::fprintf(stderr, "usage: vaq-gen-card-art CATALOG MOTIFS PALETTES RES_DIR STAMP\n");
    return 2;
  }
  auto catalog = load(argv[1]), motif_map = load(argv[2]), palettes = load(argv[3]);
  if (!catalog || !motif_map || !palettes || !palettes->is_object() || palettes->empty()) {
    std::fprintf(stderr, "vaq-gen-card-art: cannot read the inputs\n");
    return 1;
  }
  const fs::path root = argv[4];
  struct Job {
    Json card;
    Json palette;
    std::string motif;
    fs::path target;
    std::string png;
  };
  std::vector<Job> jobs;
  std::set<std::string> done;
  for (const Json& card : (*catalog)["cards"]) {
    const std::string address = text_or(card, "artwork", "");
    const fs::path target = resolve_resource(root, address);
    if (target.empty() || (card.contains("foil") && card["foil"] == true) || !done.insert(address).second) continue;
    const std::string set_id = text_or(card, "set_id", "");
    const Json palette = palettes->contains(set_id) ? (*palettes)[set_id] : palettes->begin().value();
    jobs.push_back({card, palette, text_or(*motif_map, text_or(card, "id", ""), "sparkle"), target, ""});
  }
  // Each picture depends only on its own card, so drawing them side by side changes no byte.
  std::atomic<std::size_t> next{0};
  std::vector<std::thread> workers;
  const unsigned count = std::max(1u, std::min(4u, std::thread::hardware_concurrency()));
  for (unsigned w = 0; w < count; ++w) {
    workers.emplace_back([&] {
      for (std::size_t i = next++; i < jobs.size(); i = next++)
        jobs[i].png = encode_png(render_card(jobs[i].card, jobs[i].palette, jobs[i].motif));
    });
  }
  for (std::thread& worker : workers) worker.join();
  std::set<std::string> produced;
  std::string stamp;
  for (const Job& job : jobs) {
    const std::string name = sha256_hex(job.png) + ".png";
    if (!write_if_changed(job.target, job.png) || !write_if_changed(root / "assets/cards/content" / name, job.png)) {
      std::fprintf(stderr, "vaq-gen-card-art: cannot write %s\n", job.target.c_str());
      return 1;
    }
    produced.insert(name);
    stamp += text_or(job.card, "id", "") + " " + name + "\n";
  }
  // Pictures of earlier art stay out of the packaged copies.
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(root / "assets/cards/content", ec)) {
    if (!produced.count(entry.path().filename().string())) fs::remove(entry.path(), ec);
  }
  return write_file(argv[5], stamp) ? 0 : 1;
}
