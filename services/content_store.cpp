/*
 * Writes a content reply as JSON text to a ".tmp" file beside the current copy, then renames it
 * over that copy, so a failed write leaves the current one untouched. prepare has to succeed
 * before commit or place, which move whatever the ".tmp" file holds. A failure in either half
 * discards that file and sets last_error.
 */
#include "services/content_store.h"

#include "engine/io/files.h"
#include "engine/io/paths.h"

namespace vaq::services {

content_store::content_store(std::string data_dir) : data_dir_(std::move(data_dir)) {}

std::string content_store::path() const {
  return (data_dir_.empty() ? vaq::engine::Paths::data_dir() : data_dir_) + "/content/content-current.json";
}

bool content_store::save_config(const vaq::engine::Json& reply) { return prepare(reply) && commit(); }

bool content_store::prepare(const vaq::engine::Json& reply, bool flushed) {
  const std::string target = path();
  // path() contains a '/' in every case, so cutting at the last one leaves the folder.
  if (!vaq::engine::Files::make_dirs(target.substr(0, target.rfind('/'))) ||
      !vaq::engine::Files::write(target + ".tmp", vaq::engine::to_json_text(reply), flushed).empty()) {
    discard();
    last_error = "无法保存卡牌数据，请检查设备存储空间。";
    return false;
  }
  last_error.clear();
  return true;
}

bool content_store::commit() {
  if (!place()) return false;
  vaq::engine::Files::sync_directory_of(path());
  return true;
}

bool content_store::place() {
  if (!vaq::engine::Files::rename_over(path() + ".tmp", path()).empty()) {
    discard();
    last_error = "无法保存卡牌数据，请检查设备存储空间。";
    return false;
  }
  last_error.clear();
  return true;
}

void content_store::discard() { vaq::engine::Files::remove(path() + ".tmp"); }

}  // namespace vaq::services
