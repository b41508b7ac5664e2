/*
 * Collects problems from three stages into one report: the model's start-up message, the content
 * traps, then the named files. A problem in one stage does not stop the next, so a single run can
 * show several kinds.
 */
#include "content/linter.h"

#include "content/content_traps.h"
#include "content/model_check.h"
#include "content/resources.h"

namespace vaq::content {

namespace fs = std::filesystem;

namespace {

void check_files(const DataSet& data, const fs::path& root, std::vector<std::string>& out) {
  auto need = [&](const std::string& what, const std::string& address) {
    const fs::path path = resolve_resource(root, address);
    std::error_code ec;
    // An empty file counts as missing, and so does an address that resolves to no path. The
    // error-code overloads keep a failed file query from throwing.
    if (path.empty() || !fs::is_regular_file(path, ec) || fs::file_size(path, ec) == 0)
      out.push_back(what + "的文件不存在：" + address);
  };
  // contains is false for anything but an object, so a catalog of another shape is passed over
  // here.
  if (data.catalog && data.catalog->contains("cards") && (*data.catalog)["cards"].is_array()) {
    for (const Json& card : (*data.catalog)["cards"])
      need("卡牌「" + text_or(card, "id", "") + "」", text_or(card, "artwork", ""));
  }
  if (data.audio && data.audio->is_object()) {
    for (const char* group : {"bgm", "sfx"}) {
      if (!data.audio->contains(group) || !(*data.audio)[group].is_object()) continue;
      for (const auto& [key, entry] : (*data.audio)[group].items())
        need(std::string("音频「") + key + "」", text_or(entry, "path", ""));
    }
  }
}

}  // namespace

LintReport lint(const fs::path& data_dir, const fs::path& resource_dir) {
  LintReport report;
  const DataSet data = DataSet::load(data_dir);
  if (auto message = model_initialize(data_dir); !message.empty()) report.problems.push_back(message);
  for (auto& problem : check_traps(data)) report.problems.push_back(std::move(problem));
  // An empty resource_dir leaves the file stage out.
  if (!resource_dir.empty()) check_files(data, resource_dir, report.problems);
  return report;
}

}  // namespace vaq::content
