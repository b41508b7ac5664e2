// The bodies of /auth/v1/* as the service reads them, on the whole service over a real SQLite
// store. The first line is the route's target ("/auth/v1/token?grant_type=password"; any other
// line picks one from its bytes); the rest is the body. A first line ending in " @" sends the
// body as the bearer token too (what logout reads).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/service_app.h"

namespace {

constexpr const char* kTargets[] = {
    "/auth/v1/token?grant_type=password",
    "/auth/v1/token?grant_type=refresh_token",
    "/auth/v1/signup",
    "/auth/v1/logout",
};
constexpr std::size_t kCount = sizeof(kTargets) / sizeof(kTargets[0]);

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static vaq::fuzz::ServiceApp service;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::size_t cut = text.find('\n');
    std::string_view head = text.substr(0, cut);
    std::string body(cut == std::string_view::npos ? std::string_view() : text.substr(cut + 1));

    bool bearer = false;
    if (head.size() >= 2 && head.substr(head.size() - 2) == " @") {
        bearer = true;
        head.remove_suffix(2);
    }
    std::string target;
    for (const char* t : kTargets)
        if (head == t) target = t;
    // Any other grant type is a target of its own.
    if (target.empty() && head.rfind("/auth/v1/token?", 0) == 0 && head.size() < 256) target = std::string(head);
    if (target.empty()) {
        std::size_t sum = 0;
        for (char c : head) sum += static_cast<unsigned char>(c);
        target = kTargets[sum % kCount];
    }
    std::string token = bearer ? body : std::string();
    auto reply = service.call("POST", target, std::move(body), token);
    vaq::fuzz::ServiceApp::check(reply, target);
    return 0;
}
