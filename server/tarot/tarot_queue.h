#pragma once
// The interpretation queue. A queued reading waits in the store (status "reading", unclaimed);
// the pump, an idempotent sweep on the service's scheduler that any process may run, claims as
// many as this process has idle workers (FOR UPDATE SKIP LOCKED, a token and a lease per claim),
// renews the leases of its own claims and turns claims whose lease ran out into "interrupted".
// The workers are threads of the queue's own: a provider call blocks for up to its time-out,
// which must not hold the scheduler's few threads away from the other timed work.
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <set>
#include <stop_token>
#include <thread>
#include <vector>

#include "server/core/clock.h"
#include "server/core/scheduler.h"
#include "server/store/database.h"
#include "server/tarot/interpretation_provider.h"
#include "server/tarot/tarot_settings.h"
#include "server/tarot/tarot_store.h"

namespace vaq::server::tarot {

// A claim that is not renewed for this long belongs to a process that stopped.
inline constexpr std::int64_t LEASE_SECONDS = 30;

class TarotQueue {
public:
    // No provider: nothing is ever written, and queued readings are interrupted.
    TarotQueue(Database& db, const Clock& clock, Scheduler& scheduler, const TarotSettings& settings,
               std::unique_ptr<InterpretationProvider> provider);
    // Stops the workers: a running interpretation ends "interrupted", an unstarted claim goes back
    // to the queue. The scheduler must have stopped first.
    ~TarotQueue();
    TarotQueue(const TarotQueue&) = delete;
    TarotQueue& operator=(const TarotQueue&) = delete;

    void start();
    // Pumps soon, after a reading was queued or a worker became idle.
    void wake();
    bool ready() const { return provider_ != nullptr; }

    // One sweep; the scheduler runs it every second and after wake().
    void pump();

private:
    void work(std::stop_token stop);
    void run(const ClaimedJob& job, std::stop_token stop);

    Database& db_;
    const Clock& clock_;
    Scheduler& scheduler_;
    const TarotSettings& settings_;
    std::unique_ptr<InterpretationProvider> provider_;

    std::mutex mutex_;
    std::condition_variable_any idle_;
    std::deque<ClaimedJob> jobs_;  // claimed, not started
    std::set<std::string> held_;   // this process's claim tokens, started or not
    std::vector<std::jthread> workers_;
};

}  // namespace vaq::server::tarot
