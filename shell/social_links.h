#pragma once
// The ways into the social pages from the home page: the player's space, the leaderboards, the
// live tie-in, the mailbox and the friends' messages. They set what the page opens on and
// navigate; the pages themselves (and the shell's own handlers of the same names, once the
// social module brings them) load their data.
#include <string>

namespace vaq::shell {

class main;

namespace social_links {

// The space of the friend with `code`, or the player's own with an empty code.
void profile_open(main& shell, const std::string& code);
// "coins" and "level" open the leaderboard, "echo" the auction's hall of fame; others do nothing.
void ranking_open(main& shell, const std::string& kind);
void live_open(main& shell);
void mail_open(main& shell);
// The friends page with the chat poll due at once.
void chat_inbox_open(main& shell);

}  // namespace social_links
}  // namespace vaq::shell
