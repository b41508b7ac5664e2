// The whole service on a real SQLite store in a folder of its own, with the small test release
// published and two signed-in players who are friends, for harnesses that call its routes in process.
#pragma once
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "server/app/server_app.h"
#include "server/content/content_service.h"
#include "server/content/release.h"
#include "server/core/clock.h"
#include "server/core/json.h"
#include "server/core/settings.h"
#include "server/tests/support/fixture_release.h"

namespace vaq::fuzz {

using namespace vaq::server;

struct ServiceApp {
    std::string dir = "/tmp/fuzz-service-" + std::to_string(getpid());
    FakeClock clock{1767225600};
    std::unique_ptr<ServerApp> app;
    std::string tokens[2];
    std::string codes[2];  // the players' friend codes
    std::string release_dir;
    std::string content_version;  // the published release's

    ServiceApp()
    {
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir + "/data");
        Settings s;
        s.data_dir = dir + "/data";
        s.token_secret = "fuzz-secret-0123456789abcdef0123456789abcdef";
        s.public_url = "http://127.0.0.1:54321";
        s.threads = 1;
        // Cheap hashes: the harness is after the readers, not the hashing.
        s.argon2_opslimit = 1;
        s.argon2_memlimit = 8192;
        s.auth_rate_limit = 1 << 30;
        app = std::make_unique<ServerApp>(s, clock);
        release_dir = server::testing::write_fixture_release(dir + "/release");
        Release rel;
        std::string e = read_release_dir(release_dir, rel);
        if (e.empty()) e = ContentService::publish(app->db(), app->settings().files_root(), rel, release_dir, clock.unix_seconds());
        if (!e.empty()) fail(e);
        content_version = rel.content_version;
        for (int i = 0; i < 2; ++i) {
            const std::string email = "player" + std::to_string(i) + "@example.com";
            const Json account = {{"email", email}, {"password", "correct horse"}};
            call("POST", "/auth/v1/signup", account.dump());
            HttpResponse in = call("POST", "/auth/v1/token?grant_type=password", account.dump());
            Json j = Json::parse(in.body, nullptr, false);
            if (in.status != 200 || !j.is_object()) fail("sign-in: " + in.body);
            tokens[i] = j["access_token"].get<std::string>();
            call("POST", "/rest/v1/rpc/vaq_game", R"({"p_action":"sync"})", tokens[i]);
            Json social = Json::parse(call("POST", "/rest/v1/rpc/vaq_social", "{}", tokens[i]).body, nullptr, false);
            codes[i] = social.is_object() ? social.value("my_code", "") : "";
        }
        // Friends, so the routines between friends get past their first check.
        call("POST", "/rest/v1/rpc/vaq_social", Json{{"p_action", "request"}, {"p_code", codes[1]}}.dump(), tokens[0]);
        call("POST", "/rest/v1/rpc/vaq_social", Json{{"p_action", "accept"}, {"p_code", codes[0]}}.dump(), tokens[1]);
    }
    ~ServiceApp()
    {
        app.reset();
        std::filesystem::remove_all(dir);
    }

    HttpResponse call(const std::string& method, const std::string& target, std::string body,
                      const std::string& token = {}) const
    {
        HttpRequest r;
        r.method = method;
        r.target = target;
        std::size_t q = target.find('?');
        r.path = target.substr(0, q);
        if (q != std::string::npos) r.query = target.substr(q + 1);
        r.headers["apikey"] = app->settings().publishable_key;
        r.headers["content-type"] = "application/json";
        if (!token.empty()) r.headers["authorization"] = "Bearer " + token;
        r.body = std::move(body);
        r.remote_address = "127.0.0.1";
        HttpResponse res = app->router().handle(r);
        // The game record comes in pieces the transport sends as they are; read here as one text.
        if (!res.pieces.empty()) res.body = res.pieces.joined();
        return res;
    }

    // The player's game revision as the service holds it now.
    std::int64_t revision(int player) const
    {
        Json j = Json::parse(call("POST", "/rest/v1/rpc/vaq_game", R"({"p_action":"sync"})", tokens[player]).body,
                             nullptr, false);
        return j.is_object() ? j.value("revision", std::int64_t{-1}) : -1;
    }

    // A 500 is a reader that threw on what a caller sent: a fault, never an answer.
    static void check(const HttpResponse& r, const std::string& what)
    {
        // VAQ_FUZZ_SHOW=1 prints every answer, to see what a corpus reaches.
        static const bool show = std::getenv("VAQ_FUZZ_SHOW") != nullptr;
        if (show) std::fprintf(stderr, "%s %d %.200s\n", what.c_str(), r.status, r.body.c_str());
        if (r.status == 500) {
            std::fprintf(stderr, "internal error from %s\n", what.c_str());
            std::abort();
        }
    }

    [[noreturn]] static void fail(const std::string& why)
    {
        std::fprintf(stderr, "fuzz service: %s\n", why.c_str());
        std::abort();
    }
};

}  // namespace vaq::fuzz
