#include "shell/social_links.h"

#include "shell/main.h"

namespace vaq::shell::social_links {

void profile_open(main& shell, const std::string& code) {
  if (shell.cloud_busy) return;
  shell.profile_code = code;
  shell._go_to("个人空间");
}

void ranking_open(main& shell, const std::string& kind) {
  if (shell.cloud_busy) return;
  if (kind == "echo") {
    shell.auction_tab = "名人榜";
    shell._go_to("回响拍卖");
    return;
  }
  if ((kind != "coins" && kind != "level") || shell.ranking_loading) return;
  shell.ranking_kind = kind;
  shell.ranking_data = Json::object();
  shell.ranking_error.clear();
  shell.ranking_owner = shell.cloud ? shell.cloud->user_id : std::string();
  // The leaderboard poll loads the first page as soon as the page stands.
  shell.ranking_next = 0;
  shell._go_to("排行榜");
}

void live_open(main& shell) { shell._go_to("直播联动"); }

void mail_open(main& shell) {
  if (shell.cloud_busy) return;
  const std::string user = shell.cloud ? shell.cloud->user_id : std::string();
  // Another account's listing must not show for this one.
  if (shell.mail_owner != user) {
    shell.mail_data = Json::object();
    shell.mail_owner = user;
  }
  shell._go_to("邮箱");
}

void chat_inbox_open(main& shell) {
  shell._go_to("好友");
  shell.chat_next = 0;
}

}  // namespace vaq::shell::social_links
