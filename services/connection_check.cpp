/*
 * Decides whether a project address and key have an accepted form, by looking at the text alone
 * and without any network call. validate_config tests the address first, as a hosted project or
 * the loopback service, and then the key, as a publishable key or an older anonymous token. The
 * request builders also use the loopback test to decide whether plain http is allowed.
 */
#include "services/connection_check.h"

#include <algorithm>

#include "engine/io/base64.h"
#include "engine/io/json.h"
#include "engine/io/utf8.h"

#ifndef VAQ_HOSTING_DOMAIN
#define VAQ_HOSTING_DOMAIN "supabase.co"
#endif
#ifndef VAQ_PUBLISHABLE_KEY_PREFIX
#define VAQ_PUBLISHABLE_KEY_PREFIX "sb_publishable_"
#endif

namespace vaq::services {

namespace {

bool is_project_char(char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-'; }

bool is_hosted_project(std::string_view url) {
  constexpr std::string_view scheme = "https://";
  const std::string suffix = "." + std::string(hosting_domain());
  if (!url.starts_with(scheme) || !url.ends_with(suffix)) return false;
  if (url.size() <= scheme.size() + suffix.size()) return false;
  const std::string_view project = url.substr(scheme.size(), url.size() - scheme.size() - suffix.size());
  return std::all_of(project.begin(), project.end(), is_project_char);
}

// The vendor's older anonymous key: a token whose middle part says role "anon". Its signature is
// the server's business, not ours.
bool is_legacy_anon_key(std::string_view key) {
  // Exactly two dots mean three parts, so both searches below succeed.
  if (std::count(key.begin(), key.end(), '.') != 2) return false;
  const std::size_t first = key.find('.');
  const std::size_t second = key.find('.', first + 1);
  std::string middle(key.substr(first + 1, second - first - 1));
  // Tokens use the URL-safe base64 alphabet without padding; this restores the standard one, and a
  // 6-character part then gains two "=".
  std::replace(middle.begin(), middle.end(), '-', '+');
  std::replace(middle.begin(), middle.end(), '_', '/');
  while (middle.size() % 4 != 0) middle += '=';
  const auto decoded = vaq::engine::Base64::decode(middle);
  if (!decoded || !vaq::engine::is_valid_utf8(*decoded)) return false;
  const auto claims = vaq::engine::parse_json(*decoded);
  if (!claims || !claims->is_object()) return false;
  const auto role = claims->find("role");
  return role != claims->end() && role->is_string() && role->get<std::string>() == "anon";
}

}  // namespace

std::string_view hosting_domain() { return VAQ_HOSTING_DOMAIN; }
std::string_view publishable_key_prefix() { return VAQ_PUBLISHABLE_KEY_PREFIX; }

bool is_loopback_project(std::string_view url) {
  constexpr std::string_view head = "http://127.0.0.1:";
  if (!url.starts_with(head)) return false;
  const std::string_view port = url.substr(head.size());
  // At most five digits keeps stoi in range, and refusing a leading zero also rules out port 0.
  if (port.empty() || port.size() > 5 || port.front() == '0') return false;
  if (!std::all_of(port.begin(), port.end(), [](char c) { return c >= '0' && c <= '9'; })) return false;
  return std::stoi(std::string(port)) <= 65535;
}

std::string validate_config(std::string_view url, std::string_view key) {
  if (!is_hosted_project(url) && !is_loopback_project(url)) {
    return "请填写 https://项目编号." + std::string(hosting_domain()) + " 格式的 Project URL。";
  }
  // The default prefix has 15 characters, so at least six must follow it.
  if (key.starts_with(publishable_key_prefix()) && key.size() > 20) return {};
  if (is_legacy_anon_key(key)) return {};
  return "只能填写 Publishable key 或旧版 anon key，不能使用 secret/service_role 密钥。";
}

}  // namespace vaq::services
