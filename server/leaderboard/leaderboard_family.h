#pragma once
#include <memory>

#include "server/app/family.h"
#include "server/leaderboard/leaderboard_service.h"

namespace vaq::server {

// The leaderboards: vaq_leaderboard over the indexed values of the player records
// (migrations/ holds the view and its indexes).
class LeaderboardFamily : public Family {
public:
    void install(ServiceContext& context) override;

private:
    std::unique_ptr<LeaderboardService> service_;
};

}  // namespace vaq::server
