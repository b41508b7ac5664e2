#pragma once
#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace vaq::server {

// Timed and serialised work of the service (a duel's auto-pick, the tarot queue, sweeps): a few
// threads of its own, and a strand per key, so work of one key (a room, a job) never runs twice
// at once while different keys run side by side. Work that must happen once across processes
// is a sweep that takes its rows with FOR UPDATE SKIP LOCKED; any process may run it.
class Scheduler {
public:
    explicit Scheduler(int threads = 2);
    ~Scheduler();  // stops, waiting for running work
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Runs `work` after the work posted before it under the same key.
    void post(const std::string& key, std::function<void()> work);
    // Runs `work` under `key` once `delay` has passed.
    void after(std::chrono::milliseconds delay, const std::string& key, std::function<void()> work);
    // Runs `work` under `key` every `period` until the scheduler stops; a run never overlaps the next.
    void every(std::chrono::milliseconds period, const std::string& key, std::function<void()> work);
    // Stops the timers and waits for running work; later posts are dropped.
    void stop();

    struct Impl;

private:
    std::shared_ptr<Impl> impl_;
};

}  // namespace vaq::server
