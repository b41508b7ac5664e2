// A routine's p_* parameters through /rest/v1/rpc/ (and /functions/v1/) on the whole service over
// a real SQLite store. The first line names the routine ("vaq_chat", or "vaq_chat@1" for the
// second player; a name the service lacks picks one from its bytes); the rest is the body, in
// which "%FRIEND%" stands for the other player's friend code, "%REV%" for the caller's current
// game revision, "%CONTENT%" for the release's version and "%REQ%" for a request id not used
// before, so changes get past their checks.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "fuzz/service_app.h"

namespace {

struct Routine {
    const char* name;
    const char* prefix;
};
constexpr Routine kRoutines[] = {
    {"vaq_game", "/rest/v1/rpc/"},
    {"vaq_market_v3", "/rest/v1/rpc/"},
    {"vaq_social", "/rest/v1/rpc/"},
    {"vaq_chat", "/rest/v1/rpc/"},
    {"vaq_mailbox", "/rest/v1/rpc/"},
    {"vaq_claim_delivery", "/rest/v1/rpc/"},
    {"vaq_friend_note", "/rest/v1/rpc/"},
    {"vaq_echo_hub", "/rest/v1/rpc/"},
    {"vaq_auction", "/rest/v1/rpc/"},
    {"vaq_dream", "/rest/v1/rpc/"},
    {"vaq_tarot", "/rest/v1/rpc/"},
    {"vaq_profile", "/rest/v1/rpc/"},
    {"vaq_leaderboard", "/rest/v1/rpc/"},
    {"vaq_live", "/rest/v1/rpc/"},
    {"vaq_friend_workshop", "/rest/v1/rpc/"},
    {"vaq_share_recipes", "/rest/v1/rpc/"},
    {"vaq_redeem", "/rest/v1/rpc/"},
    {"vaq_content_bootstrap", "/rest/v1/rpc/"},
    {"vaq_content_resources", "/rest/v1/rpc/"},
    {"vaq_client_update", "/rest/v1/rpc/"},
    {"vaq-tarot", "/functions/v1/"},
    {"vaq-profile-upload", "/functions/v1/"},
};
constexpr std::size_t kCount = sizeof(kRoutines) / sizeof(kRoutines[0]);

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static vaq::fuzz::ServiceApp service;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::size_t cut = text.find('\n');
    std::string_view head = text.substr(0, cut);
    std::string body(cut == std::string_view::npos ? std::string_view() : text.substr(cut + 1));

    int player = 0;
    if (head.size() >= 2 && head[head.size() - 2] == '@') {
        player = head.back() == '1' ? 1 : 0;
        head.remove_suffix(2);
    }
    const Routine* routine = nullptr;
    for (const Routine& r : kRoutines)
        if (head == r.name) routine = &r;
    if (!routine) {
        std::size_t sum = 0;
        for (char c : head) sum += static_cast<unsigned char>(c);
        routine = &kRoutines[sum % kCount];
    }
    auto fill = [&body](const char* mark, const auto& value) {
        const std::size_t n = std::char_traits<char>::length(mark);
        for (std::size_t at = 0; (at = body.find(mark, at)) != std::string::npos;) {
            const std::string v = value();
            body.replace(at, n, v);
            at += v.size();
        }
    };
    fill("%FRIEND%", [&] { return service.codes[1 - player]; });
    fill("%CONTENT%", [&] { return service.content_version; });
    fill("%REV%", [&] { return std::to_string(service.revision(player)); });
    static std::uint64_t requests = 0;
    fill("%REQ%", [&] {
        char id[40];
        std::snprintf(id, sizeof id, "00000000-0000-4000-8000-%012llx", static_cast<unsigned long long>(++requests));
        return std::string(id);
    });

    const std::string target = std::string(routine->prefix) + routine->name;
    auto reply = service.call("POST", target, std::move(body), service.tokens[player]);
    vaq::fuzz::ServiceApp::check(reply, target);
    return 0;
}
