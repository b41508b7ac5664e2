/*
 * Builds the tarot parts in dependency order: provider, queue, service, routes, and only then
 * starts the queue. Without a usable provider it logs the reason and installs everything all the
 * same, so draws and overviews still work.
 */
#include "server/tarot/tarot_family.h"

#include <cstdio>

#include "server/tarot/tarot_routes.h"

namespace vaq::server::tarot {

void TarotFamily::install(ServiceContext& context)
{
    const TarotSettings& settings = context.settings.tarot;
    ProviderChoice choice = make_provider(settings.provider);
    // The problem names settings and variables, never the key.
    if (!choice.provider)
        std::fprintf(stderr, "vaq-server: tarot interpretations are unavailable: %s\n", choice.problem.c_str());
    // The queue keeps a reference to `settings`, so the context's settings must outlive it. The
    // service in turn refers to the queue, which is declared before it and therefore destroyed
    // after it.
    queue_ = std::make_unique<TarotQueue>(context.db, context.clock, context.scheduler, settings,
                                          std::move(choice.provider));
    service_ = std::make_unique<TarotService>(context.db, context.clock, context.game, settings, *queue_);
    install_tarot_routes(context.gateway, *service_);
    queue_->start();
}

}  // namespace vaq::server::tarot
