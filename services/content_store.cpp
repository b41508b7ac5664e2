#include "services/content_store.h"

#include "engine/io/files.h"
#include "engine/io/paths.h"

namespace vaq::services {

content_store::content_store(std::string data_dir) : data_dir_(std::move(data_dir)) {}

std::string content_store::path() const {
  return (data_dir_.empty() ? vaq::engine::Paths::data_dir() : data_dir_) + "/content/content-current.json";
}

bool content_store::save_config(const vaq::engine::Json& reply) {
  const std::string target = path();
  if (!vaq::engine::Files::make_dirs(target.substr(0, target.rfind('/')))) {
    last_error = "无法保存卡牌数据，请检查设备存储空间。";
    return false;
  }
  if (!vaq::engine::Files::write_atomic(target, vaq::engine::to_json_text(reply)).empty()) {
    last_error = "无法保存卡牌数据，请检查设备存储空间。";
    return false;
  }
  last_error.clear();
  return true;
}

}  // namespace vaq::services
