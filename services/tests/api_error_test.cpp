/*
 * Checks how api_error turns a refused request's path, HTTP status and reply body into the text
 * the player sees. The first test runs a table of replies, the second fixes the length limit of
 * routine refusals. The path matters as much as the status: a 401 means a wrong password on the
 * auth path but an expired sign-in on the RPC path.
 */
#include "services/api_error.h"

#include <gtest/gtest.h>

#include "services/json_text.h"

namespace vaq::services {
namespace {

using vaq::engine::Json;

constexpr const char* RPC = "/rest/v1/rpc/vaq_game";
constexpr const char* AUTH = "/auth/v1/token?grant_type=password";
constexpr const char* FUNCTION = "/functions/v1/vaq-tarot";

// Several rows would fit more than one rule and so fix which rule wins: 426 beats P0001 and 429
// beats 40001. Others feed bodies of an unexpected shape, such as null, plain text, an array or a
// numeric code, which must still give a message.
TEST(ApiErrorTest, RowsAreTriedInOrder) {
  struct Case {
    const char* path;
    int status;
    Json data;
    std::string message;
  };
  const Case cases[] = {
      {RPC, 426, {{"code", "P0001"}, {"message", "x"}}, "客户端版本过旧，请到设置 → 关于检查更新。"},
      {AUTH, 426, nullptr, "客户端版本过旧，请到设置 → 关于检查更新。"},
      {"/functions/v1/vaq-profile-upload", 503, {{"code", "profile_upload_unavailable"}}, "图片上传服务尚未配置，请稍后重试。"},
      {"/functions/v1/vaq-profile-upload", 400, {{"code", "profile_image_invalid"}}, "图片无效或过大，请换一张图片。"},
      {"/functions/v1/vaq-profile-upload", 409, {{"code", "profile_sync_required"}}, "空间图片已变化，请刷新后重新选择。"},
      {"/functions/v1/vaq-profile-upload", 502, {{"code", "profile_upload_failed"}}, "图床上传失败，原图片保留，请稍后重试。"},
      {FUNCTION, 503, {{"code", "tarot_unavailable"}}, "解牌服务暂未就绪，牌阵已保留，请稍后重试。"},
      {FUNCTION, 409, {{"code", "tarot_sync_required"}}, "请先同步占卜记录，再尝试解牌。"},
      {RPC, 400, {{"code", "P0001"}, {"message", "工匠的套卡不足"}}, "造梦师的回响不足"},
      {RPC, 400, {{"code", "P0001"}}, "操作未通过验证。"},
      {RPC, 429, {{"code", "40001"}}, "请求过于频繁，请稍后重试。"},
      {AUTH, 429, {{"error_code", "over_request_rate_limit"}}, "请求过于频繁，请稍后重试。"},
      {RPC, 409, {{"code", "40001"}}, "进度或配置已更新，请同步云端进度后重新操作。"},
      {RPC, 409, {{"code", 40001}}, "进度或配置已更新，请同步云端进度后重新操作。"},
      {AUTH, 500, {{"error_code", "unexpected_failure"}}, "账号服务暂时异常（HTTP 500，错误码 unexpected_failure），请稍后重试或联系管理员。"},
      {AUTH, 502, "not json", "账号服务暂时异常（HTTP 502，错误码 未知），请稍后重试或联系管理员。"},
      {AUTH, 400, {{"error_code", "email_not_confirmed"}}, "邮箱尚未验证，请先完成邮箱验证。"},
      {"/auth/v1/signup", 422, {{"code", 422}, {"error_code", "weak_password"}}, "密码不符合当前项目的密码强度要求，请使用更强的密码。"},
      {AUTH, 400, {{"code", 400}, {"error_code", "invalid_credentials"}}, "邮箱或密码不正确，请核对后重试。"},
      {AUTH, 401, nullptr, "邮箱或密码不正确，请核对后重试。"},
      {"/auth/v1/signup", 422, {{"error_code", "user_already_exists"}}, "账号请求未通过（HTTP 422，错误码 user_already_exists）。"},
      {"/auth/v1/signup", 422, Json::object(), "账号请求未通过（HTTP 422，错误码 未知）。"},
      // Without error_code the auth rows read `code`.
      {AUTH, 400, {{"code", "invalid_credentials"}}, "邮箱或密码不正确，请核对后重试。"},
      {RPC, 401, {{"code", "invalid_credentials"}}, "登录已过期，请重新登录后再操作。"},
      {RPC, 403, Json::object(), "当前账号没有执行此操作的权限，请检查云端接口权限。"},
      {RPC, 400, {{"code", "22P02"}}, "提交的参数格式不正确，请更新并重新运行游戏后重试（22P02）。"},
      {RPC, 404, {{"code", "PGRST202"}}, "云端接口尚未就绪，请检查数据库迁移是否已部署。"},
      {RPC, 500, {{"code", "XX000"}}, "云端操作失败（HTTP 500，错误码 XX000），请反馈此提示以便排查。"},
      {RPC, 502, Json::array({"code"}), "云端操作失败（HTTP 502，错误码 未知），请反馈此提示以便排查。"},
  };
  for (const auto& c : cases) {
    // The rows have no names, so path, status and body are printed to identify a failing one.
    EXPECT_EQ(api_error(c.path, c.status, c.data), c.message) << c.path << " " << c.status << " " << c.data.dump();
  }
}

TEST(ApiErrorTest, RoutineRefusalsAreCutToTwoHundredCharactersAfterTheReplacements) {
  std::string message;
  for (int i = 0; i < 150; ++i) message += "工匠";  // 300 characters, 450 after the replacement
  const std::string shown = api_error(RPC, 400, {{"code", "P0001"}, {"message", message}});
  std::string expected;
  // 66 whole replacements make 198 characters and two more fill the 200, so the cut falls inside
  // the 67th. Cutting before replacing would give 100 whole ones instead, 300 characters.
  for (int i = 0; i < 66; ++i) expected += "造梦师";
  expected += "造梦";
  EXPECT_EQ(shown, expected);
  EXPECT_EQ(first_code_points(shown, 1000), shown);

  // Exactly at the limit: nothing may be cut.
  const std::string short_text = api_error(RPC, 400, {{"code", "P0001"}, {"message", std::string(200, 'a')}});
  EXPECT_EQ(short_text.size(), 200u);
}

}  // namespace
}  // namespace vaq::services
