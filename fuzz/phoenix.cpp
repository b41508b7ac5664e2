// Phoenix channel messages as the service's realtime socket reads them, one a line, on a socket
// over a real (SQLite) store.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "server/auth/auth_service.h"
#include "server/core/clock.h"
#include "server/core/settings.h"
#include "server/realtime/phoenix_socket.h"
#include "server/realtime/realtime_hub.h"
#include "server/store/database.h"
#include "server/store/migrations.h"

namespace {

using namespace vaq::server;

class Sink : public WsConnection {
public:
    // Accepts the first 4095 messages and refuses from the 4096th on; a refusal alone does not set
    // closed.
    bool send(std::string) override { return ++sent < 4096; }
    void close() override { closed = true; }
    int sent = 0;
    bool closed = false;
};

// Members are destroyed in reverse order, so auth and hub go before the database, settings and
// clock they were built from.
struct Service {
    std::string dir = "/tmp/fuzz-phoenix-" + std::to_string(getpid());
    FakeClock clock{1'800'000'000};
    Settings settings;
    std::unique_ptr<Database> db;
    std::unique_ptr<RealtimeHub> hub;
    std::unique_ptr<AuthService> auth;

    Service()
    {
        // A directory left by an earlier process with the same id would otherwise bring its old
        // store into this run.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        settings.data_dir = dir;
        settings.token_secret = "fuzz-secret-0123456789abcdef0123456789abcdef";
        db = open_store("", dir);
        migrate(*db);
        hub = std::make_unique<RealtimeHub>(clock);
        auth = std::make_unique<AuthService>(*db, clock, settings);
    }
    ~Service() { std::filesystem::remove_all(dir); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Built on the first input and kept, so what one input stores is still there for the next.
    static Service service;
    auto sink = std::make_shared<Sink>();
    {
        PhoenixSocket socket(sink, *service.hub, *service.auth, ChannelLimits{4, 64});
        std::string_view text(reinterpret_cast<const char*>(data), size);
        // The text "a\n\nb" arrives as three messages, the second empty, while a final newline
        // adds none. A close by the socket ends the loop early.
        while (!text.empty() && !sink->closed) {
            std::size_t cut = text.find('\n');
            socket.on_message(std::string(text.substr(0, cut)));
            if (cut == std::string_view::npos) break;
            text.remove_prefix(cut + 1);
        }
        socket.on_close();
    }
    return 0;
}
