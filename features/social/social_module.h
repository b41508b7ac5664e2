#pragma once
#include "shell/feature_registry.h"

namespace vaq::features {

// The social family's friends, chat and mailbox: "好友", "好友聊天" and "邮箱", the chat and
// mailbox-badge polls, the chat reset at sign-in and sign-out, and the links the home page and
// the bag follow in ("_mail_open", "_chat_inbox_open", "_open_gift", "gift_confirm").
vaq::shell::feature_module social_module();

}  // namespace vaq::features
