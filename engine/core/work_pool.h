#pragma once
// A few threads for work that must not run on the frame thread (decoding pictures, hashing
// files). A task awaits a job with co_await pool.run(job): the job runs on a worker, its end
// wakes the frame loop, and the task resumes in that frame. A job must not touch the tree: it
// takes its inputs by value and gives back a value. A task dropped meanwhile drops the result.
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "engine/core/task.h"
#include "engine/core/task_scheduler.h"

namespace vaq::engine {

class WorkPool {
public:
    explicit WorkPool(int threads);
    // Waits for the jobs running; jobs still queued are dropped.
    ~WorkPool();
    WorkPool(const WorkPool&) = delete;
    WorkPool& operator=(const WorkPool&) = delete;

    template <typename T>
    Task<T> run(std::function<T()> job) {
        struct Result {
            std::mutex mutex;
            std::optional<T> value;
        };
        auto result = std::make_shared<Result>();
        TaskScheduler* scheduler = detail::current_scheduler();
        WakeSignalRef wake = scheduler ? scheduler->wake_signal() : nullptr;
        submit([result, wake, job = std::move(job)]() mutable {
            T value = job();
            {
                std::lock_guard lock(result->mutex);
                result->value.emplace(std::move(value));
            }
            if (wake) wake->wake();
        });
        co_await until_woken([result] {
            std::lock_guard lock(result->mutex);
            return result->value.has_value();
        });
        std::lock_guard lock(result->mutex);
        co_return std::move(*result->value);
    }

    // Jobs queued or running.
    std::size_t pending() const;

private:
    void submit(std::function<void()> job);
    void work();

    mutable std::mutex m_mutex;
    std::condition_variable m_ready;
    std::deque<std::function<void()>> m_jobs;
    std::size_t m_running = 0;
    bool m_stopping = false;
    std::vector<std::thread> m_threads;
};

}  // namespace vaq::engine
