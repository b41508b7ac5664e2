// The trial save: reading it at start (with the backup and read-only fallbacks) and writing a
// new player state as one transaction.
#include "model/foil_patterns.h"
#include "model/game_state.h"
#include "model/player_state.h"

namespace vaq::model {
namespace {

struct SaveRead {
  bool exists = false;
  std::optional<Json> state;
};

constexpr const char* RESTORED_FROM_BACKUP =
    "主存档异常，已恢复上一次备份；最近一次操作可能需要重做。";
constexpr const char* MAIN_UNREADABLE =
    "存档无法读取，已保留原文件。请先备份并移走存档后重启；当前禁止资产操作。";
constexpr const char* RECOVERED_MISSING_MAIN = "已从备份恢复进度。";
constexpr const char* BACKUP_UNREADABLE = "备份无法读取，已保留文件，当前禁止资产操作。";

}  // namespace

static SaveRead read_save(const game_state& game, const std::string& path) {
  SaveRead result;
  ReadResult file = game.store().read(path);
  result.exists = file.exists();
  if (!file.ok()) return result;
  auto parsed = parse_json(file.data);
  if (parsed) result.state = game.read_state(*parsed);
  return result;
}

void game_state::read_save_at_start() {
  SaveRead main = read_save(*this, save_path);
  if (main.state) {
    state = std::move(*main.state);
    FoilPatterns::normalize_names(state);
    return;
  }
  SaveRead backup = read_save(*this, save_path + ".bak");
  if (backup.state) {
    state = std::move(*backup.state);
    notice = main.exists ? RESTORED_FROM_BACKUP : RECOVERED_MISSING_MAIN;
    return;
  }
  if (main.exists) {
    notice = MAIN_UNREADABLE;
    writable = false;
  } else if (backup.exists) {
    notice = BACKUP_UNREADABLE;
    writable = false;
  }
}

std::string game_state::_commit(Json next) {
  if (server_mode) return "云端角色只能由服务器结算，请连接后重试。";
  if (!writable) return notice;
  record_acquisitions(state, next);

  const std::string temporary = save_path + ".tmp";
  // A first write on a new install may find no data folder yet.
  const auto slash = save_path.find_last_of('/');
  if (slash != std::string::npos && slash > 0) store().make_dirs(save_path.substr(0, slash));
  auto writer = store().open_write(temporary);
  if (!writer) return "存档写入失败，资源未改变。";
  const std::string text = dump_save_text(next);
  bool written = writer->write(text);
  bool closed = writer->close();
  writer.reset();
  if (!written || !closed || !read_save(*this, temporary).state) {
    return "存档校验失败，资源未改变。";
  }
  // Only a main file that reads as valid may replace the backup: a good backup must survive a
  // damaged main file.
  if (read_save(*this, save_path).state && !store().copy(save_path, save_path + ".bak")) {
    return "存档备份失败，资源未改变。";
  }
  if (!store().rename(temporary, save_path)) return "存档替换失败，资源未改变。";
  state = std::move(next);
  return {};
}

}  // namespace vaq::model
