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
        auto result = std::make_shared<Result<T>>();
        TaskScheduler* scheduler = detail::current_scheduler();
        submit(deliver(result, scheduler ? scheduler->wake_signal() : nullptr, std::move(job)));
        // Named, not a temporary of the co_await: g++ 12 destroys some of those twice, which
        // would release the shared result once too often.
        WaitUntil arrived = arrival(result);
        co_await arrived;
        co_return take(*result);
    }

    // Jobs queued or running.
    std::size_t pending() const;

private:
    template <typename T>
    struct Result {
        std::mutex mutex;
        std::optional<T> value;
    };
    // The job as a worker runs it: the value is kept, then the frame loop woken.
    template <typename T>
    static std::function<void()> deliver(std::shared_ptr<Result<T>> result, WakeSignalRef wake,
                                         std::function<T()> job) {
        return [result = std::move(result), wake = std::move(wake), job = std::move(job)] {
            T value = job();
            {
                std::lock_guard lock(result->mutex);
                result->value.emplace(std::move(value));
            }
            if (wake) wake->wake();
        };
    }
    template <typename T>
    static WaitUntil arrival(std::shared_ptr<Result<T>> result) {
        return until_woken([result = std::move(result)] {
            std::lock_guard lock(result->mutex);
            return result->value.has_value();
        });
    }
    template <typename T>
    static T take(Result<T>& result) {
        std::lock_guard lock(result.mutex);
        return std::move(*result.value);
    }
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
