#include "server/app/server_app.h"

#include "server/auth/auth_routes.h"
#include "server/content/content_routes.h"
#include "server/game/game_routes.h"
#include "server/game/game_service.h"
#include "server/store/migrations.h"

namespace vaq::server {

std::string database_path(const std::string& data_dir) { return data_dir + "/vaq.sqlite3"; }

ServerApp::ServerApp(Settings settings, const Clock& clock)
    : settings_(std::move(settings)),
      clock_(clock),
      db_(database_path(settings_.data_dir), settings_.sqlite_synchronous),
      auth_(db_, clock_, settings_),
      content_(db_, settings_.data_dir, settings_.public_url),
      manifests_(db_),
      hub_(clock_),
      game_(std::make_unique<GameService>(db_, clock_, content_, settings_)),
      gateway_(settings_, auth_, [this](const std::string& platform) { return manifests_.min_build(platform); }),
      realtime_(hub_, auth_, settings_)
{
    install_auth_routes(router_, auth_, settings_);
    install_content_routes(gateway_, router_, content_, manifests_);
    install_game_routes(gateway_, *game_);
    gateway_.install(router_);
}

ServerApp::~ServerApp()
{
    if (http_) http_->stop();
}

std::string ServerApp::start()
{
    try {
        migrate(db_);
        db_.start_background_checkpoints();
    } catch (const std::exception& e) {
        return std::string("store: ") + e.what();
    }
    HttpServerOptions o;
    if (!split_listen_address(settings_.listen, o.address, o.port)) return "invalid listen address " + settings_.listen;
    o.threads = settings_.threads;
    o.max_body_bytes = settings_.max_body_bytes;
    o.request_timeout_ms = settings_.request_timeout_ms;
    o.ws_queue_limit = settings_.ws_queue_limit;
    o.ws_message_bytes = settings_.ws_message_bytes;
    http_ = std::make_unique<HttpServer>(o, router_, &realtime_);
    if (auto e = http_->start(); !e.empty()) return e;
    // No public address configured: the bound loopback address is the one clients use.
    if (settings_.public_url.empty())
        content_.set_public_url("http://" + o.address + ":" + std::to_string(http_->port()));
    return {};
}

}  // namespace vaq::server
