/*
 * Turns the words of one operator command into a single call on the live feed. Each branch matches
 * the command word together with its exact argument count, fills `done` and returns an empty
 * string. Whatever matches no branch, including an empty list or a surplus argument, falls through
 * to the usage text and leaves the feed untouched.
 */
#include "server/live/live_commands.h"

namespace vaq::server {

std::string live_feed_command(StoreLiveFeed& feed, const std::vector<std::string>& a, std::string& done)
{
    const std::string what = a.empty() ? "" : a[0];
    // The size is tested first, so a[1] is read only when it exists.
    auto one_of = [&](const char* yes, const char* no) { return a.size() == 2 && (a[1] == yes || a[1] == no); };
    if ((what == "open" || what == "close") && a.size() == 1) {
        feed.open(what == "open");
        done = what == "open" ? "live tie-in open" : "live tie-in closed";
        return {};
    }
    if (what == "gifts" && one_of("on", "off")) {
        feed.gifts(a[1] == "on");
        done = "gift rewards " + a[1];
        return {};
    }
    if (what == "link" && one_of("up", "down")) {
        feed.link(a[1] == "up");
        done = "link " + a[1];
        return {};
    }
    if (what == "state" && a.size() == 2) {
        feed.room_state(a[1]);
        done = "room " + a[1];
        return {};
    }
    if (what == "chat" && a.size() == 4) {
        feed.chat(a[1], a[2], a[3]);
        done = "chat from " + a[1];
        return {};
    }
    if (what == "gift" && a.size() == 4) {
        const std::string& n = a[3];
        // Ten digits at most, so stoll cannot overflow: 9999999999 passes, while "0", "-5" and
        // "1.5" are refused.
        if (n.empty() || n.size() > 10 || n.find_first_not_of("0123456789") != std::string::npos || std::stoll(n) <= 0)
            return "TICKETS must be a whole number from 1";
        feed.gift(a[1], a[2], std::stoll(n));
        done = "gift of " + n + " from " + a[1];
        return {};
    }
    return "live-feed takes: open | close | gifts on|off | link up|down | state live|offline|unknown | "
           "chat ACCOUNT NICKNAME TEXT | gift ACCOUNT NICKNAME TICKETS";
}

}  // namespace vaq::server
