/*
 * Wires the service together in the constructor and serves it from start(). The store is opened
 * and migrated first, because the services built after it keep using it. The families then
 * register through one ServiceContext, and the gateway is put on the router last. start() builds
 * the HTTP server around the finished router.
 */
#include "server/app/server_app.h"

#include "server/app/shared_settings.h"
#include "server/auth/auth_routes.h"
#include "server/content/content_routes.h"
#include "server/dream/dream_family.h"
#include "server/echo/echo_family.h"
#include "server/game/game_family.h"
#include "server/leaderboard/leaderboard_family.h"
#include "server/live/live_family.h"
#include "server/mail/mail_family.h"
#include "server/market/market_family.h"
#include "server/profile/profile_family.h"
#include "server/redeem/redeem_family.h"
#include "server/social/social_family.h"
#include "server/store/migrations.h"
#include "server/tarot/tarot_family.h"
#include "server/workshop/workshop_family.h"

namespace vaq::server {

// A function-local static is built on first use, so a factory registered during another file's
// static initialisation finds the list ready. An entry takes effect only if it is added before the
// ServerApp is constructed.
std::vector<FamilyFactory>& linked_families()
{
    static std::vector<FamilyFactory> families;
    return families;
}

namespace {
// The store's own migrations first; each family's own folder after them.
std::vector<std::string> migration_components()
{
    // Lists each component once, in the order its first script appears: scripts of auth, store,
    // auth, mail give store, auth, mail.
    std::vector<std::string> components = {"store"};
    for (const Migration& m : migration_scripts())
        if (std::find(components.begin(), components.end(), m.component) == components.end())
            components.push_back(m.component);
    return components;
}
}  // namespace

// Migrating comes first, so adoption works on an up-to-date schema. `settings` may be changed in
// place, so read the token secret from it only afterwards.
std::unique_ptr<Database> open_migrated_store(Settings& settings)
{
    auto db = open_store(settings.store, settings.data_dir, settings.sqlite_synchronous);
    migrate(*db, migration_components());
    adopt_shared_settings(*db, settings);
    return db;
}

// Members are initialised in declaration order: settings_ is filled before open_migrated_store
// changes it, and AuthService below gets the adopted token secret.
ServerApp::ServerApp(Settings settings, const Clock& clock)
    : settings_(std::move(settings)), clock_(clock), db_(open_migrated_store(settings_)), hub_(clock_),
      scheduler_(2)
{
    auth_ = std::make_unique<AuthService>(*db_, clock_, settings_);
    content_ = std::make_unique<ContentService>(*db_, settings_.files_root(), settings_.public_url);
    manifests_ = std::make_unique<ManifestService>(*db_);
    bus_ = make_change_bus(*db_, hub_);
    game_ = std::make_unique<GameService>(*db_, clock_, *content_);
    pipeline_ = std::make_unique<ChangePipeline>(*db_, clock_, *bus_, *game_, settings_.request_id_keep_seconds);
    // manifests_ is declared before gateway_, so it outlives the callback that reaches it through
    // `this`.
    gateway_ = std::make_unique<Gateway>(settings_, *auth_,
                                         [this](const std::string& platform) { return manifests_->min_build(platform); });
    realtime_ = std::make_unique<RealtimeEndpoint>(hub_, *auth_, settings_);
    install_auth_routes(router_, *auth_, settings_);
    install_content_routes(*gateway_, router_, *content_, *manifests_);

    // The families: one registration each.
    add_family(std::make_unique<GameFamily>());
    add_family(std::make_unique<SocialFamily>());
    add_family(std::make_unique<DreamFamily>());
    add_family(std::make_unique<MailFamily>());
    add_family(std::make_unique<RedeemFamily>());
    add_family(std::make_unique<MarketFamily>());
    add_family(std::make_unique<EchoFamily>());
    add_family(std::make_unique<tarot::TarotFamily>());
    add_family(std::make_unique<WorkshopFamily>());
    add_family(std::make_unique<LeaderboardFamily>());
    add_family(std::make_unique<ProfileFamily>());
    add_family(std::make_unique<LiveFamily>());
    for (const FamilyFactory& make : linked_families()) add_family(make());

    gateway_->install(router_);
}

void ServerApp::add_family(std::unique_ptr<Family> family)
{
    // The context itself is a local. A family may keep the references in it, whose targets belong
    // to the app or its caller, but not the address of the context.
    ServiceContext context{*db_, clock_, settings_, *gateway_, router_, hub_, *bus_, scheduler_, *pipeline_, *game_};
    family->install(context);
    // families_ is declared after the router, the gateway and the services, so the families are
    // destroyed before the things they refer to.
    families_.push_back(std::move(family));
}

ServerApp::~ServerApp()
{
    // The transport stops first, so no new request can hand work to the scheduler. The scheduler
    // stops next, while the services and families its timers may use still exist.
    stop();
    scheduler_.stop();
}

void ServerApp::stop()
{
    // http_ is null until start() builds the server, so stopping an app that never started does
    // nothing.
    if (http_) http_->stop();
}

std::string ServerApp::start()
{
    db_->start_background_work();
    HttpServerOptions o;
    if (!split_listen_address(settings_.listen, o.address, o.port)) return "invalid listen address " + settings_.listen;
    o.threads = settings_.threads;
    o.max_body_bytes = settings_.max_body_bytes;
    o.request_timeout_ms = settings_.request_timeout_ms;
    o.ws_queue_limit = settings_.ws_queue_limit;
    o.ws_queue_bytes = settings_.ws_queue_bytes;
    o.ws_write_timeout_ms = settings_.ws_write_timeout_ms;
    o.ws_message_bytes = settings_.ws_message_bytes;
    o.max_connections = settings_.max_connections;
    o.max_connections_per_address = settings_.max_connections_per_address;
    o.unlimited_addresses = settings_.trusted_proxies;
    http_ = std::make_unique<HttpServer>(o, router_, realtime_.get());
    if (auto e = http_->start(); !e.empty()) return e;
    // No public address configured: the bound loopback address is the one clients use.
    if (settings_.public_url.empty()) {
        // The port is asked of the running server, since a listen port of 0 leaves the choice to
        // the system. content_ was constructed with the empty address and has to be told as well.
        settings_.public_url = "http://" + o.address + ":" + std::to_string(http_->port());
        content_->set_public_url(settings_.public_url);
    }
    return {};
}

}  // namespace vaq::server
