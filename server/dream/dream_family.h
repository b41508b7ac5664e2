#pragma once
#include <memory>

#include "server/app/family.h"
#include "server/dream/dream_service.h"

namespace vaq::server {

// vaq_dream: duel rooms and saved decks, the realtime table vaq_dream_events and the sweep that
// plays the rounds whose time ran out.
class DreamFamily : public Family {
public:
    // How often any process looks for rooms whose time ran out.
    static constexpr int SWEEP_MS = 1000;
    void install(ServiceContext& context) override;

private:
    std::unique_ptr<DreamService> service_;
};

}  // namespace vaq::server
