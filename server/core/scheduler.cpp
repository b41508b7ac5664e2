/*
 * Runs keyed work on a pool of threads that share one io_context. Each key gets its own strand,
 * through which post, after and every send their handlers, so work of one key is serialised. The
 * mutex guards the strand map and the stopped flag; work itself runs without it and may therefore
 * schedule more. stop sets the flag first, then ends the loop and joins the threads.
 */
#include "server/core/scheduler.h"

#include <utility>  // before asio (see ARCHITECTURE.md)

#include <boost/asio.hpp>
#include <cstdio>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace vaq::server {

namespace asio = boost::asio;

struct Scheduler::Impl : std::enable_shared_from_this<Scheduler::Impl> {
    asio::io_context io;
    // Keeps io.run() from returning while nothing is queued; stop releases it.
    asio::executor_work_guard<asio::io_context::executor_type> guard{io.get_executor()};
    std::vector<std::thread> threads;
    std::mutex mutex;
    std::map<std::string, asio::strand<asio::io_context::executor_type>> strands;
    bool stopped = false;

    // The caller must hold `mutex`. Strands are created on first use and stay in the map, so a key
    // keeps its order for the scheduler's life.
    asio::strand<asio::io_context::executor_type>& strand(const std::string& key)
    {
        auto it = strands.find(key);
        if (it == strands.end()) it = strands.emplace(key, asio::make_strand(io)).first;
        return it->second;
    }

    // An exception leaving a handler would pass through io.run() and end the process, so it is
    // logged here instead.
    static void run_guarded(const std::string& key, const std::function<void()>& work)
    {
        try {
            work();
        } catch (const std::exception& e) {
            std::fprintf(stderr, "vaq-server: scheduled work %s failed: %s\n", key.c_str(), e.what());
        } catch (...) {
            std::fprintf(stderr, "vaq-server: scheduled work %s failed\n", key.c_str());
        }
    }

    void repeat(std::shared_ptr<asio::steady_timer> timer, std::chrono::milliseconds period, std::string key,
                std::function<void()> work)
    {
        timer->expires_after(period);
        std::weak_ptr<Impl> weak = weak_from_this();  // pending timers must not keep the scheduler alive
        std::lock_guard lock(mutex);
        if (stopped) return;
        timer->async_wait(asio::bind_executor(strand(key), [weak, timer, period, key, work](boost::system::error_code ec) {
            if (ec) return;
            run_guarded(key, work);
            // Armed again after the work returns, so the period counts from the end of a run: 1000
            // ms with 200 ms of work starts about every 1200 ms.
            if (auto self = weak.lock()) self->repeat(timer, period, key, work);
        }));
    }
};

Scheduler::Scheduler(int threads) : impl_(std::make_shared<Impl>())
{
    // A raw pointer is enough, because the destructor's stop joins the threads before impl_ is
    // released.
    for (int i = 0; i < std::max(1, threads); ++i) impl_->threads.emplace_back([impl = impl_.get()] { impl->io.run(); });
}

Scheduler::~Scheduler() { stop(); }

void Scheduler::post(const std::string& key, std::function<void()> work)
{
    std::lock_guard lock(impl_->mutex);
    if (impl_->stopped) return;
    asio::post(impl_->strand(key), [key, work = std::move(work)] { Impl::run_guarded(key, work); });
}

void Scheduler::after(std::chrono::milliseconds delay, const std::string& key, std::function<void()> work)
{
    auto timer = std::make_shared<asio::steady_timer>(impl_->io, delay);
    std::lock_guard lock(impl_->mutex);
    if (impl_->stopped) return;
    // The handler holds the timer; without that it would be destroyed on return, cancelling the
    // wait.
    timer->async_wait(asio::bind_executor(impl_->strand(key), [timer, key, work = std::move(work)](boost::system::error_code ec) {
        if (!ec) Impl::run_guarded(key, work);
    }));
}

void Scheduler::every(std::chrono::milliseconds period, const std::string& key, std::function<void()> work)
{
    impl_->repeat(std::make_shared<asio::steady_timer>(impl_->io), period, key, std::move(work));
}

void Scheduler::stop()
{
    {
        // The lock ends before the joins: running work may need the mutex in post or repeat, and
        // joining while holding it would deadlock.
        std::lock_guard lock(impl_->mutex);
        if (impl_->stopped) return;
        impl_->stopped = true;
    }
    impl_->guard.reset();
    // Handlers that have not started are abandoned; one already running finishes before its thread
    // is joined.
    impl_->io.stop();
    for (auto& t : impl_->threads)
        if (t.joinable()) t.join();
}

}  // namespace vaq::server
