/*
 * Moves queued readings from the store through the provider and writes back the outcome. pump()
 * claims rows in a transaction and hands them to worker threads through `jobs_`; each worker runs
 * one job, stores its result and wakes the pump for more. `mutex_` guards `jobs_` and `held_` and
 * is not held during database work or provider calls. A claim's token stays in `held_` from the
 * hand-over until its outcome has been dealt with, which is what keeps its lease renewed.
 */
#include "server/tarot/tarot_queue.h"

#include <chrono>
#include <cstdio>

namespace vaq::server::tarot {
namespace {

// Shared by the regular sweep and the one wake() posts, so both run under the same scheduler key.
const char* kPumpKey = "tarot:queue";

void log_failure(const std::string& id, const InterpretOutcome& outcome)
{
    // The provider's detail never holds the key or the question.
    std::fprintf(stderr, "vaq-server: tarot reading %s: %s: %s\n", id.c_str(),
                 std::string(error_code(outcome.error)).c_str(), outcome.detail.c_str());
}

}  // namespace

TarotQueue::TarotQueue(Database& db, const Clock& clock, Scheduler& scheduler, const TarotSettings& settings,
                       std::unique_ptr<InterpretationProvider> provider)
    : db_(db), clock_(clock), scheduler_(scheduler), settings_(settings), provider_(std::move(provider))
{
}

TarotQueue::~TarotQueue()
{
    // Every worker is asked to stop before the first join, so running interpretations wind down
    // together rather than one after another.
    for (auto& worker : workers_) worker.request_stop();
    idle_.notify_all();
    workers_.clear();  // joins; each running interpretation has written its interruption
    std::deque<ClaimedJob> unstarted;
    {
        // Jobs still here were claimed but not begun. Handing them back lets another process claim
        // them without waiting for the lease to run out.
        std::lock_guard lock(mutex_);
        unstarted.swap(jobs_);
    }
    try {
        if (!unstarted.empty())
            run_write(db_, [&](WriteTransaction& tx) {
                for (const ClaimedJob& job : unstarted) TarotStore::release(tx.conn(), job.id, job.claim_token);
                tx.commit();
            });
    } catch (const std::exception& e) {
        // Their leases run out instead, and another process interrupts them.
        std::fprintf(stderr, "vaq-server: tarot queue: releasing claims at stop failed: %s\n", e.what());
    }
}

void TarotQueue::start()
{
    // Without a provider there are no threads, but the sweep below still runs, since it is what
    // interrupts queued readings.
    if (provider_)
        for (int i = 0; i < settings_.workers; ++i) workers_.emplace_back([this](std::stop_token stop) { work(stop); });
    scheduler_.every(std::chrono::seconds(1), kPumpKey, [this] { pump(); });
    wake();
}

void TarotQueue::wake()
{
    scheduler_.post(kPumpKey, [this] { pump(); });
}

void TarotQueue::pump()
{
    const std::int64_t now = clock_.unix_seconds();
    std::vector<std::string> mine;
    int idle = 0;
    {
        // Copied under the lock so that the transaction below runs without it and workers are not
        // held up by the database.
        std::lock_guard lock(mutex_);
        mine.assign(held_.begin(), held_.end());
        // Claims waiting in `jobs_` are in `held_` too, so they count as busy: 4 workers with 2
        // running and 1 waiting job leave room for 1 more claim.
        idle = static_cast<int>(workers_.size()) - static_cast<int>(held_.size());
    }
    std::vector<ClaimedJob> claimed;
    run_write(db_, [&](WriteTransaction& tx) {
        // run_write may run this block again after a conflict, so claims gathered by an abandoned
        // attempt must be dropped.
        claimed.clear();
        Connection& c = tx.conn();
        // Own claims first, so that this sweep never takes them for a stopped process's.
        for (const std::string& token : mine) TarotStore::renew(c, token, now + LEASE_SECONDS);
        TarotStore::interrupt_expired(c, now);
        if (!provider_) TarotStore::interrupt_queued(c, now);
        else if (idle > 0) claimed = TarotStore::claim(c, idle, now + LEASE_SECONDS, now);
        tx.commit();
    });
    if (claimed.empty()) return;
    {
        // Jobs reach the workers only after the commit, so no worker starts on a claim that was
        // rolled back.
        std::lock_guard lock(mutex_);
        for (ClaimedJob& job : claimed) {
            held_.insert(job.claim_token);
            jobs_.push_back(std::move(job));
        }
    }
    idle_.notify_all();
}

void TarotQueue::work(std::stop_token stop)
{
    while (!stop.stop_requested()) {
        ClaimedJob job;
        {
            std::unique_lock lock(mutex_);
            // Returns false when a stop is requested and no job is waiting. Taking the stop token
            // lets a sleeping worker end without a job arriving.
            if (!idle_.wait(lock, stop, [this] { return !jobs_.empty(); })) return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        run(job, stop);
        {
            std::lock_guard lock(mutex_);
            // Erased only after run() has returned. Done earlier, the pump would stop renewing the
            // lease during a long provider call and count the worker as idle.
            held_.erase(job.claim_token);
        }
        wake();
    }
}

void TarotQueue::run(const ClaimedJob& job, std::stop_token stop)
{
    // Parsing is told not to throw; an unreadable spread yields a discarded value, which becomes a
    // provider_error outcome when no request can be made from it.
    auto request = request_from_reading(job.question, Json::parse(job.spread, nullptr, false));
    const InterpretOutcome outcome = request ? provider_->interpret(*request, stop)
                                             : InterpretOutcome::failure(InterpretError::provider_error,
                                                                         "the stored spread cannot be read");
    if (!outcome.ok()) log_failure(job.id, outcome);
    // An exception leaving a worker thread would terminate the whole process, so a failed write is
    // only logged.
    try {
        run_write(db_, [&](WriteTransaction& tx) {
            Connection& c = tx.conn();
            const std::int64_t now = clock_.unix_seconds();
            // The claim token goes with each write to identify the claim it belongs to. A failure
            // also stores the earliest retry: with retry_seconds at 60, one at 1000 gives 1060,
            // which TarotService::interpret compares with its clock. An interruption sets no such
            // delay.
            if (outcome.ok()) TarotStore::finish_ready(c, job.id, job.claim_token, outcome.interpretation.dump(), now);
            else if (outcome.error == InterpretError::interrupted) TarotStore::interrupt(c, job.id, job.claim_token, now);
            else
                TarotStore::finish_failed(c, job.id, job.claim_token, std::string(error_code(outcome.error)),
                                          now + settings_.retry_seconds, now);
            tx.commit();
        });
    } catch (const std::exception& e) {
        // The claim's lease runs out and the reading becomes "interrupted".
        std::fprintf(stderr, "vaq-server: tarot reading %s: storing the outcome failed: %s\n", job.id.c_str(), e.what());
    }
}

}  // namespace vaq::server::tarot
