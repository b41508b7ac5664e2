/*
 * Counts open connections against a total cap and a cap per address, and hands out a move-only
 * slot for each one admitted. Destroying the slot gives the place back, so the registry must
 * outlive its slots. Sessions are held weakly and can be listed while they still exist.
 */
#include "server/http/connection_registry.h"

#include <sys/resource.h>

#include <algorithm>
#include <utility>

namespace vaq::server {

ConnectionRegistry::ConnectionRegistry(ConnectionCaps caps)
    : caps_(std::move(caps)), unlimited_(caps_.unlimited_addresses.begin(), caps_.unlimited_addresses.end())
{
}

ConnectionRegistry::Slot ConnectionRegistry::admit(const std::string& address)
{
    std::lock_guard lock(mutex_);
    if (entries_.size() >= caps_.total) return {};
    bool counted = !unlimited_.count(address);
    if (counted) {
        std::size_t& from_here = per_address_[address];
        if (from_here >= caps_.per_address) return {};
        ++from_here;
    }
    Slot slot;
    slot.registry_ = this;
    slot.id_ = next_id_++;
    // An empty address marks a connection exempt from the per-address cap, so release knows there
    // is no count to lower.
    entries_.emplace(slot.id_, Entry{counted ? address : std::string(), {}});
    return slot;
}

void ConnectionRegistry::release(std::uint64_t id)
{
    std::lock_guard lock(mutex_);
    auto it = entries_.find(id);
    if (it == entries_.end()) return;
    if (!it->second.address.empty()) {
        auto count = per_address_.find(it->second.address);
        // Dropping a count at zero keeps departed addresses from piling up in the map.
        if (count != per_address_.end() && --count->second == 0) per_address_.erase(count);
    }
    entries_.erase(it);
}

std::size_t ConnectionRegistry::open() const
{
    std::lock_guard lock(mutex_);
    return entries_.size();
}

std::vector<std::shared_ptr<StoppableSession>> ConnectionRegistry::sessions() const
{
    std::vector<std::shared_ptr<StoppableSession>> out;
    std::lock_guard lock(mutex_);
    out.reserve(entries_.size());
    // Sessions that have ended, or were not attached yet, fail to lock and are left out.
    for (const auto& [id, entry] : entries_)
        if (auto s = entry.session.lock()) out.push_back(std::move(s));
    return out;
}

ConnectionRegistry::Slot::Slot(Slot&& other) noexcept
    : registry_(std::exchange(other.registry_, nullptr)), id_(other.id_)
{
}

ConnectionRegistry::Slot& ConnectionRegistry::Slot::operator=(Slot&& other) noexcept
{
    if (this != &other) {
        // The place held so far is given back first; overwriting it would leave it counted for
        // good.
        release();
        registry_ = std::exchange(other.registry_, nullptr);
        id_ = other.id_;
    }
    return *this;
}

ConnectionRegistry::Slot::~Slot() { release(); }

void ConnectionRegistry::Slot::release()
{
    // The pointer is cleared before the call, so a repeated release does nothing.
    if (registry_) std::exchange(registry_, nullptr)->release(id_);
}

void ConnectionRegistry::Slot::attach(std::weak_ptr<StoppableSession> session)
{
    if (!registry_) return;
    std::lock_guard lock(registry_->mutex_);
    auto it = registry_->entries_.find(id_);
    if (it != registry_->entries_.end()) it->second.session = std::move(session);
}

std::size_t connections_within_descriptor_limit(std::size_t wanted)
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return wanted;
    // Kept for the store's files and connections, the listener, logs, the art files being served
    // and the connections being refused.
    rlim_t reserve = std::min<rlim_t>(limit.rlim_cur / 2, std::max<rlim_t>(128, limit.rlim_cur / 8));
    // With a limit of 1024 the reserve is 128 and 896 remain; with 100 it is capped at half,
    // leaving 50. At least one is always left.
    rlim_t usable = limit.rlim_cur > reserve ? limit.rlim_cur - reserve : 1;
    return std::min<std::size_t>(wanted, static_cast<std::size_t>(usable));
}

}  // namespace vaq::server
