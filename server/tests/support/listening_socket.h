#pragma once
// Which process listens on a loopback port: a probe that gets an answer may have reached another
// test's server that took the port our child then failed to bind.
#include <sys/types.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace vaq::server::testing {

// `pid` holds the socket listening on `port`; with pid 0, any process does.
inline bool listens_on(pid_t pid, int port)
{
    std::ifstream table("/proc/net/tcp");
    std::string line, inode;
    std::getline(table, line);
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string slot, local, remote, state, queues, timer, retransmits, uid, timeout;
        fields >> slot >> local >> remote >> state >> queues >> timer >> retransmits >> uid >> timeout >> inode;
        const auto colon = local.find(':');
        if (state != "0A" || colon == std::string::npos) continue;
        if (std::stoi(local.substr(colon + 1), nullptr, 16) != port) continue;
        if (pid == 0) return true;
        const std::string wanted = "socket:[" + inode + "]";
        std::error_code ec;
        for (const auto& fd : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", ec)) {
            std::error_code link_error;
            if (std::filesystem::read_symlink(fd.path(), link_error).string() == wanted) return true;
        }
    }
    return false;
}

}  // namespace vaq::server::testing
