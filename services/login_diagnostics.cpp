#include "services/login_diagnostics.h"

#include <ctime>
#include <fstream>
#include <sstream>

#include "engine/io/json.h"
#include "engine/io/paths.h"
#include "model/json.h"

namespace vaq::services {

namespace {

using vaq::engine::Json;

std::string read_whole(const std::string& path, bool& found) {
  std::ifstream in(path, std::ios::binary);
  found = static_cast<bool>(in);
  if (!found) return {};
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

login_diagnostics::login_diagnostics(std::string file_path, const vaq::engine::Clock& clock)
    : file_path_(std::move(file_path)), clock_(clock) {}

std::string login_diagnostics::local_time_text() const {
  const std::time_t now = static_cast<std::time_t>(clock_.unix_seconds());
  std::tm local{};
  if (!localtime_r(&now, &local)) return "1970-01-01T00:00:00";
  char buffer[32];
  std::strftime(buffer, sizeof buffer, "%Y-%m-%dT%H:%M:%S", &local);
  return buffer;
}

void login_diagnostics::record(std::string_view event) const {
  bool found = false;
  const std::string text = read_whole(file_path_, found);
  Json lines = Json::array();
  if (found) {
    // A damaged file, or one holding anything but a list, is replaced; so is one nested deeper
    // than the writer below could walk.
    auto parsed = vaq::model::parse_json(text);
    if (parsed && parsed->is_array()) lines = std::move(*parsed);
  }
  lines.push_back(local_time_text() + " " + std::string(event));
  while (lines.size() > MAX_LINES) lines.erase(lines.begin());

  // Rewritten in place: a lost line matters less here than for any other file.
  std::ofstream out(file_path_, std::ios::binary | std::ios::trunc);
  if (!out) return;
  out << vaq::engine::to_json_text(lines);
  out.flush();
}

std::string login_diagnostics::default_path() { return vaq::engine::Paths::user_file("login_diagnostics.json"); }

std::string login_diagnostics::report() const {
  bool found = false;
  std::string text = read_whole(file_path_, found);
  if (!found) return "无本机记录";
  return text;
}

}  // namespace vaq::services
