#pragma once
// A feature family's registration in ServerApp: its routines, realtime tables, record members and
// timed work. Its migrations (server/<family>/migrations/NNN_name.sql) are found by the build and
// applied at start, after the store's own.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "server/core/clock.h"
#include "server/core/scheduler.h"
#include "server/core/settings.h"
#include "server/game/change_pipeline.h"
#include "server/game/game_service.h"
#include "server/http/router.h"
#include "server/realtime/change_bus.h"
#include "server/realtime/realtime_hub.h"
#include "server/rpc/gateway.h"
#include "server/store/database.h"

namespace vaq::server {

// What a family's routines are built from.
struct ServiceContext {
    Database& db;
    const Clock& clock;
    const Settings& settings;
    Gateway& gateway;          // add_routine / add_function
    Router& router;            // plain HTTP paths (rarely needed)
    RealtimeHub& hub;          // add_table for the family's realtime tables
    ChangeBus& bus;            // routines outside the pipeline announce rows here
    Scheduler& scheduler;      // timers and a strand per key
    ChangePipeline& pipeline;  // every routine that changes a player
    GameService& game;         // the game record and its members
};

class Family {
public:
    virtual ~Family() = default;
    // Registers the family's routines and hooks; its services live as long as the family.
    virtual void install(ServiceContext& context) = 0;
};

// Families linked into a program beside the built-in ones (a test host's probe family);
// ServerApp installs each after its own.
using FamilyFactory = std::function<std::unique_ptr<Family>()>;
std::vector<FamilyFactory>& linked_families();

}  // namespace vaq::server
