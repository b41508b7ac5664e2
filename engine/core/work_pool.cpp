/*
 * Runs queued jobs, oldest first, on a fixed set of threads. submit() adds a job and wakes one
 * worker; the workers loop in work(), sharing the queue, the running count and the stop flag under
 * one mutex.
 */
#include "engine/core/work_pool.h"

#include <cstdio>
#include <exception>

namespace vaq::engine {

WorkPool::WorkPool(int threads) {
    for (int i = 0; i < std::max(1, threads); ++i) m_threads.emplace_back([this] { work(); });
}

WorkPool::~WorkPool() {
    {
        // The flag is set under the lock: otherwise a worker that had just tested it but was not
        // yet asleep would miss the notification, and join() would hang.
        std::lock_guard lock(m_mutex);
        m_stopping = true;
        m_jobs.clear();
    }
    m_ready.notify_all();
    for (auto& t : m_threads) t.join();
}

std::size_t WorkPool::pending() const {
    std::lock_guard lock(m_mutex);
    return m_jobs.size() + m_running;
}

void WorkPool::submit(std::function<void()> job) {
    {
        std::lock_guard lock(m_mutex);
        m_jobs.push_back(std::move(job));
    }
    m_ready.notify_one();
}

void WorkPool::work() {
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(m_mutex);
            m_ready.wait(lock, [this] { return m_stopping || !m_jobs.empty(); });
            if (m_stopping) return;
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
            // Counted under the same lock as the pop, so pending() never misses a job between
            // queued and running.
            ++m_running;
        }
        try {
            job();
        } catch (const std::exception& e) {
            // A job's awaiting task then waits on; nothing may escape a worker thread.
            std::fprintf(stderr, "work pool job ended by an exception: %s\n", e.what());
        } catch (...) {
            std::fprintf(stderr, "work pool job ended by an unknown exception\n");
        }
        std::lock_guard lock(m_mutex);
        --m_running;
    }
}

}  // namespace vaq::engine
