#pragma once
#include <memory>

#include "server/app/family.h"
#include "server/live/live_service.h"

namespace vaq::server {

// The live tie-in "直播联动": vaq_live, and the room's feed (live_feed.h) that the operator's
// `vaq-server live-feed` drives (live_commands.h).
class LiveFamily : public Family {
public:
    void install(ServiceContext& context) override;

private:
    std::unique_ptr<LiveService> service_;
};

}  // namespace vaq::server
