// vaq-content: checks the game content and publishes it as a release for the backend service.
//   vaq-content lint [--data DIR] [--res DIR]
//   vaq-content publish OUT [--data DIR] [--res DIR]
//   vaq-content contact-sheet OUT.png [--data DIR] [--res DIR]
//   vaq-content grow OUT --bases N [--data DIR]   (a larger data folder for benchmarks only)

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "content/contact_sheet.h"
#include "content/content_traps.h"
#include "content/fixture_builder.h"
#include "content/linter.h"
#include "content/release_builder.h"
#include "content/resources.h"

namespace fs = std::filesystem;
using namespace vaq::content;

namespace {

// The command line after parsing. Zero bases stands for "not given", which run_grow refuses; the
// two folders are filled in by parse when their flags are absent.
struct Options {
  std::string command;
  std::vector<std::string> positional;
  fs::path data_dir;
  fs::path res_dir;
  int bases = 0;
};

// Flags and plain arguments may come in any order after the command, and a repeated flag keeps its
// last value. False means that usage should be shown; the command's name isn't checked here but in
// main.
bool parse(int argc, char** argv, Options& options) {
  if (argc < 2) return false;
  options.command = argv[1];
  for (int i = 2; i < argc; ++i) {
    const std::string arg = argv[i];
    if ((arg == "--data" || arg == "--res") && i + 1 < argc) {
      (arg == "--data" ? options.data_dir : options.res_dir) = argv[++i];
    } else if (arg == "--bases" && i + 1 < argc) {
      // atoi gives 0 for text that doesn't start with a number, so such input ends up refused like
      // a missing count.
      options.bases = std::atoi(argv[++i]);
    } else if (arg.rfind("--", 0) == 0) {
      // Catches unknown flags and also a known flag that comes last without its value, as in
      // "publish out --data".
      return false;
    } else {
      options.positional.push_back(arg);
    }
  }
  // The resource folder has to be settled first, as the data folder derives from it: "--res r"
  // alone reads r/data, while "--data d" alone keeps the default resources.
  if (options.res_dir.empty()) options.res_dir = resource_root();
  if (options.data_dir.empty()) options.data_dir = options.res_dir / "data";
  return true;
}

// Returns the exit status 2, so callers can return it directly and scripts can tell a wrong call
// from failed work, which gives 1.
int usage() {
  std::fprintf(stderr,
               "usage: vaq-content lint [--data DIR] [--res DIR]\n"
               "       vaq-content publish OUT [--data DIR] [--res DIR]\n"
               "       vaq-content contact-sheet OUT.png [--data DIR] [--res DIR]\n"
               "       vaq-content grow OUT --bases N [--data DIR]\n");
  return 2;
}

// Problems go to standard output, one per line, and any problem makes the exit status 1. The
// record size is worked out only for content that passed.
int run_lint(const Options& options) {
  const LintReport report = lint(options.data_dir, options.res_dir);
  for (const std::string& problem : report.problems) std::printf("%s\n", problem.c_str());
  if (report.ok()) {
    const std::size_t record = game_record_size(DataSet::load(options.data_dir));
    // Whole-number division rounds down, so 2047 bytes print as 1 KiB.
    std::printf("content ok: %s (full game record %zu KiB)\n", options.data_dir.c_str(), record / 1024);
  }
  return report.ok() ? 0 : 1;
}

int run_publish(const Options& options) {
  // Exactly one output folder is required; the check comes before any data is loaded.
  if (options.positional.size() != 1) return usage();
  const std::string error = publish_release(DataSet::load(options.data_dir), options.res_dir, options.positional[0]);
  if (!error.empty()) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  std::printf("published %s\n", options.positional[0].c_str());
  return 0;
}

int run_contact_sheet(const Options& options) {
  if (options.positional.size() != 1) return usage();
  const std::string error = write_contact_sheet(DataSet::load(options.data_dir), options.res_dir, options.positional[0]);
  if (!error.empty()) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  std::printf("wrote %s\n", options.positional[0].c_str());
  return 0;
}

int run_grow(const Options& options) {
  // A count below 1 covers both a missing --bases and an unreadable one.
  if (options.positional.size() != 1 || options.bases < 1) return usage();
  // Takes the data folder itself, where publish and contact-sheet pass a loaded DataSet.
  const std::string error = write_grown_data(options.data_dir, options.positional[0], options.bases);
  if (!error.empty()) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  std::printf("wrote %s\n", options.positional[0].c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  // The defaults are filled in before any command runs, so the run functions can use both folders
  // without checking for empty paths.
  if (!parse(argc, argv, options)) return usage();
  if (options.command == "lint") return run_lint(options);
  if (options.command == "publish") return run_publish(options);
  if (options.command == "contact-sheet") return run_contact_sheet(options);
  if (options.command == "grow") return run_grow(options);
  return usage();
}
