#pragma once
// The operator's `vaq-server live-feed` on the store (every process sees it at its next request):
//   live-feed open|close            the tie-in on or off
//   live-feed gifts on|off          popularity-ticket rewards on or off
//   live-feed link up|down          the link to the room works or not
//   live-feed state live|offline|unknown
//   live-feed chat ACCOUNT NICKNAME TEXT
//   live-feed gift ACCOUNT NICKNAME TICKETS
#include <string>
#include <vector>

#include "server/live/live_feed.h"

namespace vaq::server {

// The error text ("" on success); what was done goes to `done`.
std::string live_feed_command(StoreLiveFeed& feed, const std::vector<std::string>& args, std::string& done);

}  // namespace vaq::server
