#pragma once
#include <memory>
#include <string>
#include <vector>

#include "server/app/family.h"
#include "server/auth/auth_service.h"
#include "server/content/content_service.h"
#include "server/content/manifest_service.h"
#include "server/core/clock.h"
#include "server/core/scheduler.h"
#include "server/core/settings.h"
#include "server/game/change_pipeline.h"
#include "server/game/game_service.h"
#include "server/http/http_server.h"
#include "server/http/router.h"
#include "server/realtime/change_bus.h"
#include "server/realtime/phoenix_socket.h"
#include "server/realtime/realtime_hub.h"
#include "server/rpc/gateway.h"
#include "server/store/database.h"

namespace vaq::server {

// The whole service wired together: store, auth, content, realtime, scheduler, the families'
// routines, transport. The constructor opens and migrates the store (StoreError when it cannot).
class ServerApp {
public:
    ServerApp(Settings settings, const Clock& clock);
    ~ServerApp();

    std::string start();  // starts listening; empty on success
    unsigned short port() const { return http_->port(); }
    void stop();

    Database& db() { return *db_; }
    RealtimeHub& hub() { return hub_; }
    ChangeBus& bus() { return *bus_; }
    Scheduler& scheduler() { return scheduler_; }
    AuthService& auth() { return *auth_; }
    GameService& game() { return *game_; }
    ChangePipeline& pipeline() { return *pipeline_; }
    const Settings& settings() const { return settings_; }
    // Every route, for a caller in the same process (the fuzz harnesses).
    const Router& router() const { return router_; }

private:
    void add_family(std::unique_ptr<Family> family);

    Settings settings_;
    const Clock& clock_;
    std::unique_ptr<Database> db_;
    std::unique_ptr<AuthService> auth_;
    std::unique_ptr<ContentService> content_;
    std::unique_ptr<ManifestService> manifests_;
    RealtimeHub hub_;
    std::unique_ptr<ChangeBus> bus_;
    Scheduler scheduler_;
    std::unique_ptr<GameService> game_;
    std::unique_ptr<ChangePipeline> pipeline_;
    Router router_;
    std::unique_ptr<Gateway> gateway_;
    std::unique_ptr<RealtimeEndpoint> realtime_;
    std::vector<std::unique_ptr<Family>> families_;
    std::unique_ptr<HttpServer> http_;
};

// Opens the store the settings name, applies every migration and, with a shared store, adopts
// its token secret and settings. For the operator commands as for serving.
std::unique_ptr<Database> open_migrated_store(Settings& settings);

}  // namespace vaq::server
