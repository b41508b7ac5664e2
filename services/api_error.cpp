/*
 * Picks one player-facing sentence for a failed reply by trying rows in order, and the first match
 * returns. The body's code is read once and outranks the status in the early rows; later rows mix
 * the two, and the last one prints both. Replies on /auth/ paths leave the shared table partway
 * and finish in their own, which may replace the code first.
 */
#include "services/api_error.h"

#include <array>
#include <utility>

#include "services/json_text.h"

namespace vaq::services {

namespace {

using vaq::engine::Json;

// Counted in code points, so the cut never splits a Chinese character's bytes.
constexpr std::size_t REFUSAL_LIMIT = 200;

// Edge-function refusals that carry their own code, tried right after the 426 row.
constexpr std::array<std::pair<std::string_view, std::string_view>, 6> FUNCTION_CODES{{
    {"profile_upload_unavailable", "图片上传服务尚未配置，请稍后重试。"},
    {"profile_image_invalid", "图片无效或过大，请换一张图片。"},
    {"profile_sync_required", "空间图片已变化，请刷新后重新选择。"},
    {"profile_upload_failed", "图床上传失败，原图片保留，请稍后重试。"},
    {"tarot_unavailable", "解牌服务暂未就绪，牌阵已保留，请稍后重试。"},
    {"tarot_sync_required", "请先同步占卜记录，再尝试解牌。"},
}};

std::string fill(std::string_view format_head, int status, std::string_view middle, const std::string& code,
                 std::string_view tail) {
  std::string text(format_head);
  text += std::to_string(status);
  text += middle;
  text += code.empty() ? std::string("未知") : code;
  text += tail;
  return text;
}

// A routine's own refusal is shown to the player, in the game's current wording.
std::string routine_refusal(const Json& data) {
  std::string message = "操作未通过验证。";
  if (data.is_object() && data.contains("message")) message = text_of(data["message"]);
  // Renaming comes before the cut because it can lengthen the text: 200 code points with one "工匠"
  // become 201, and the last is dropped.
  message = replace_all(std::move(message), "工匠", "造梦师");
  message = replace_all(std::move(message), "套卡", "回响");
  return first_code_points(message, REFUSAL_LIMIT);
}

std::string auth_error(int status, const Json& data, std::string code) {
  // error_code, when present, replaces the code passed in, even for the 5xx text below.
  if (data.is_object() && data.contains("error_code")) code = text_of(data["error_code"]);
  if (status >= 500) return fill("账号服务暂时异常（HTTP ", status, "，错误码 ", code, "），请稍后重试或联系管理员。");
  if (code == "email_not_confirmed") return "邮箱尚未验证，请先完成邮箱验证。";
  if (code == "weak_password") return "密码不符合当前项目的密码强度要求，请使用更强的密码。";
  // A bare 401 counts as bad credentials only after the named codes had their turn.
  if (code == "invalid_credentials" || status == 401) return "邮箱或密码不正确，请核对后重试。";
  return fill("账号请求未通过（HTTP ", status, "，错误码 ", code, "）。");
}

}  // namespace

std::string api_error(std::string_view path, int status, const Json& data) {
  const std::string code = member_text(data, "code");
  if (status == 426) return "客户端版本过旧，请到设置 → 关于检查更新。";
  for (const auto& [name, message] : FUNCTION_CODES) {
    if (code == name) return std::string(message);
  }
  if (code == "P0001") return routine_refusal(data);
  if (status == 429) return "请求过于频繁，请稍后重试。";
  if (code == "40001") return "进度或配置已更新，请同步云端进度后重新操作。";
  // Must stay above the 401 row, or a failed login would read as an expired session.
  if (path.starts_with("/auth/")) return auth_error(status, data, code);
  if (status == 401) return "登录已过期，请重新登录后再操作。";
  if (status == 403) return "当前账号没有执行此操作的权限，请检查云端接口权限。";
  if (code == "22P02") return "提交的参数格式不正确，请更新并重新运行游戏后重试（22P02）。";
  if (status == 404) return "云端接口尚未就绪，请检查数据库迁移是否已部署。";
  return fill("云端操作失败（HTTP ", status, "，错误码 ", code, "），请反馈此提示以便排查。");
}

}  // namespace vaq::services
