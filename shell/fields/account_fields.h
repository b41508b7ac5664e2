#pragma once
// The shell fields of the sign-in and settings pages ("联网测试", "设置").
#include <string>

namespace vaq::shell {

struct account_fields {
  std::string login_email;
  bool login_restoring = false;
  std::string settings_tab = "声音";
  std::string settings_return = "联网测试";
  // The gift-code form's text, its result and the user for whom both are kept.
  std::string redeem_input, redeem_message, redeem_owner;
};

}  // namespace vaq::shell
