/*
 * Opens, re-reads and changes a player's space through the cloud and keeps the shell's profile
 * fields in step. The coroutines share one pattern: check the shell, raise cloud_busy, render,
 * await the call, lower cloud_busy and report through _result. Changes carry the revision the
 * player was looking at. Edits live in shell.profile_draft, apart from the stored reply, until a
 * save succeeds.
 */
#include "features/space/profile_runner.h"

#include "shell/main.h"

namespace vaq::features {

using vaq::engine::Json;
using vaq::engine::Task;
using vaq::shell::main;
namespace titles = vaq::shell::titles;

namespace {

bool signed_in(const main& shell) { return shell.cloud && !shell.cloud->user_id.empty() && shell.server_mode(); }

// An empty showcase place has no key and becomes null, the draft's mark for an empty slot.
Json key_of(const Json& entry) { return entry.is_object() && entry.contains("key") ? entry["key"] : Json(); }

}  // namespace

const Json& profile_reply(const main& shell) { return shell.cloud->profile_data; }

bool profile_mine(const main& shell) {
  const Json& reply = profile_reply(shell);
  return reply.is_object() && reply.value("mine", false) == true;
}

void _profile_open(main& shell, const std::string& code) {
  if (shell.busy()) return;
  // Going from one space to another keeps the earlier return page, so the way back does not lead
  // to a space.
  if (shell.page != titles::PROFILE) shell.set_meta(PROFILE_RETURN_PAGE, shell.page);
  shell.profile_editing = false;
  shell.profile_preview = false;
  shell.profile_draft = Json::object();
  shell.profile_code = code;
  // Emptied before the page change, so the page shows its loading state and not the previous
  // player's space.
  shell.cloud->profile_data = Json::object();
  shell._go_to(titles::PROFILE);
  shell.start(_profile_refresh(shell));
}

Task<void> _profile_refresh(main& shell) {
  if (shell.busy() || !signed_in(shell)) co_return;
  shell.cloud_busy = true;
  shell._render();
  const std::string error = co_await shell.cloud->profile_action(shell.profile_code);
  shell.cloud_busy = false;
  shell._result(error, "个人空间已刷新。");
}

Task<void> _profile_save(main& shell, std::int64_t revision_before) {
  if (shell.busy() || !profile_mine(shell)) co_return;
  shell.cloud_busy = true;
  shell._render();
  const std::string error =
      co_await shell.cloud->profile_action("", "save", shell.profile_draft.dump(), revision_before);
  shell.cloud_busy = false;
  // After a failure the draft and the editing state stay, so nothing typed or chosen is lost.
  if (error.empty()) {
    shell.profile_editing = false;
    shell.profile_draft = Json::object();
  }
  shell._result(error, "空间已保存，好友可以看到你的珍藏展台。");
}

namespace {

Task<void> clear_picture(main& shell, std::string kind, std::int64_t revision) {
  shell.cloud_busy = true;
  shell._render();
  const std::string error = co_await shell.cloud->profile_action("", "clear", kind, revision);
  shell.cloud_busy = false;
  shell._result(error, "已恢复默认图片。");
}

}  // namespace

void _profile_clear(main& shell, const std::string& kind) {
  if (!profile_mine(shell)) return;
  const std::int64_t revision = profile_reply(shell).value("media_revision", std::int64_t{0});
  main* host = &shell;
  shell._confirm("恢复默认图片？这只解除空间中的显示，不会删除图床原图。", [host, kind, revision] {
    // The shell may have become busy while the question was open, so this is asked again on
    // confirmation.
    if (host->busy()) return;
    host->start(clear_picture(*host, kind, revision));
  });
}

Task<void> _profile_friend(main& shell, std::string action) {
  const Json& reply = profile_reply(shell);
  const Json relation = reply.is_object() ? reply.value("relation", Json()) : Json();
  if (!relation.is_object() || shell.busy()) co_return;
  // Copied out of the reply before the await; the relation's revision tells the server which state
  // the player acted on.
  Json args = {{"p_code", reply.value("code", std::string())}, {"p_expected", relation.value("revision", std::int64_t{0})}};
  shell.cloud_busy = true;
  shell._render();
  const std::string error = co_await shell.cloud->social_action(action, args);
  shell.cloud_busy = false;
  const char* success = action == "request" ? "好友申请已发送。" : action == "accept" ? "已成为好友。" : "申请已撤回。";
  shell._result(error, success);
  // The re-read's report then stands in the status line.
  if (shell.page == titles::PROFILE) co_await _profile_refresh(shell);
}

void profile_start_edit(main& shell) {
  if (!profile_mine(shell)) return;
  const Json& reply = profile_reply(shell);
  shell.profile_preview = false;
  shell.profile_editing = true;
  Json draft = {{"signature", reply.value("signature", std::string())},
                {"cards", Json::array({nullptr, nullptr, nullptr})},
                {"books", Json::array({nullptr, nullptr, nullptr})}};
  const Json showcase = reply.value("showcase", Json::object());
  for (const char* kind : {"cards", "books"}) {
    const Json list = showcase.is_object() ? showcase.value(kind, Json::array()) : Json::array();
    // Starts from three nulls and copies at most three keys, so a showcase with one card drafts as
    // key, null, null.
    for (std::size_t i = 0; i < 3 && list.is_array() && i < list.size(); ++i) draft[kind][i] = key_of(list[i]);
  }
  shell.profile_draft = draft;
  shell._render();
}

}  // namespace vaq::features
