// The settings page's handlers that are not preferences: gift-code redemption and the clipboard
// the page copies to and pastes from.
#include <cmath>

#include "engine/platform/clipboard.h"
#include "model/json.h"
#include "model/text.h"
#include "shell/main.h"

namespace vaq::shell {

namespace {

std::string upper_ascii(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

std::int64_t whole(const Json& record, const char* key) {
  const double value = vaq::model::get_number(record, key, 0);
  return std::isfinite(value) ? static_cast<std::int64_t>(std::floor(value)) : 0;
}

// "记忆碎片 × 20 / 车票 × 1 / 卡牌 × 3（可在随身记忆查看）" for a reply's reward bundle.
std::string reward_summary(const Json& rewards) {
  if (!rewards.is_object()) return "";
  std::string out;
  auto add = [&out](const std::string& part) { out += (out.empty() ? "" : " / ") + part; };
  const std::pair<const char*, const char*> amounts[] = {
      {"coins", "记忆碎片"}, {"tickets", "车票"}, {"echo_tickets", "回响名券"}};
  for (const auto& [key, label] : amounts) {
    const std::int64_t amount = whole(rewards, key);
    if (amount > 0) add(std::string(label) + " × " + std::to_string(amount));
  }
  std::int64_t cards = 0;
  const Json list = rewards.value("cards", Json::object());
  if (list.is_object())
    for (const auto& [id, count] : list.items())
      if (count.is_number()) cards += std::max<std::int64_t>(0, static_cast<std::int64_t>(count.get<double>()));
  if (cards > 0) add("卡牌 × " + std::to_string(cards) + "（可在随身记忆查看）");
  return out;
}

}  // namespace

vaq::engine::Clipboard& main::_clipboard() {
  // Headless runs have no system clipboard; an in-memory one keeps copy and paste working there.
  static vaq::engine::MemoryClipboard fallback;
  return clipboard ? *clipboard : fallback;
}

Task<void> main::_redeem_submit() {
  if (busy() || !server_mode() || cloud->user_id.empty()) co_return;
  const std::string code = upper_ascii(vaq::model::text::trim(redeem_input));
  const std::size_t length = vaq::model::text::length(code);
  if (length < 6 || length > 64) {
    redeem_message = "请输入 6～64 位兑换码。";
    _render();
    co_return;
  }
  const std::string owner = cloud->user_id;
  cloud_busy = true;
  redeem_message = "正在确认这份礼物…";
  _render();
  const auto reply = co_await cloud->_request("/rest/v1/rpc/vaq_redeem", "POST", fields("p_code", code), true);
  if (cloud->user_id != owner) {
    cloud_busy = false;
    redeem_message.clear();
    redeem_input.clear();
    co_return;
  }
  std::string error = reply.error;
  if (error.empty()) {
    if (!reply.data.is_object() || !reply.data.contains("error")) error = "兑换响应异常，请使用原码重试确认。";
    else if (reply.data["error"].is_string()) error = reply.data["error"].get<std::string>();
    else error = "兑换响应异常，请使用原码重试确认。";
  }
  if (!error.empty()) {
    redeem_message = error;
  } else {
    // A code may give echo-name tickets as well as what the game record carries.
    cloud->game_revision = -1;
    cloud->echo_needs_sync = true;
    std::string synced = co_await cloud->sync_game();
    // Another account signed in during the sync: this result is not theirs to see.
    if (cloud->user_id != owner) {
      cloud_busy = false;
      redeem_message.clear();
      redeem_input.clear();
      co_return;
    }
    if (synced.empty()) synced = apply_cloud_record();
    const bool already = reply.data.value("already", Json(false)).is_boolean() && reply.data.value("already", false);
    redeem_message = std::string(already ? "此兑换码已兑换过，奖励不会重复发放。" : "兑换成功！") + "\n" +
                     reward_summary(reply.data.value("rewards", Json::object()));
    if (!synced.empty()) redeem_message += "\n奖励已记录，请同步进度确认到账。";
    else redeem_input.clear();
  }
  cloud_busy = false;
  if (page == SETTINGS) _render();
  _show_reward_notice("兑换结果", redeem_message);
}

}  // namespace vaq::shell
