#pragma once
#include <memory>
#include <string>

#include "server/auth/auth_service.h"
#include "server/content/content_service.h"
#include "server/content/manifest_service.h"
#include "server/core/clock.h"
#include "server/core/settings.h"
#include "server/http/http_server.h"
#include "server/http/router.h"
#include "server/realtime/phoenix_socket.h"
#include "server/realtime/realtime_hub.h"
#include "server/rpc/gateway.h"
#include "server/store/database.h"

namespace vaq::server {

class GameService;

// The whole service wired together: store, auth, content, realtime, routines, transport.
class ServerApp {
public:
    ServerApp(Settings settings, const Clock& clock);
    ~ServerApp();

    std::string start();  // migrates the store and starts listening; empty on success
    unsigned short port() const { return http_->port(); }
    void stop() { http_->stop(); }

    Database& db() { return db_; }
    RealtimeHub& hub() { return hub_; }
    AuthService& auth() { return auth_; }
    const Settings& settings() const { return settings_; }

private:
    Settings settings_;
    const Clock& clock_;
    Database db_;
    AuthService auth_;
    ContentService content_;
    ManifestService manifests_;
    RealtimeHub hub_;
    std::unique_ptr<GameService> game_;
    Router router_;
    Gateway gateway_;
    RealtimeEndpoint realtime_;
    std::unique_ptr<HttpServer> http_;
};

// The database file of a data folder.
std::string database_path(const std::string& data_dir);

}  // namespace vaq::server
