/*
 * Keeps players' parsed states in a recency list, with a map from user id to list position; one
 * mutex guards both and the byte count. A lookup that matches moves its entry to the front, and an
 * insertion replaces the player's entry, then evicts from the back.
 */
#include "server/game/read_cache.h"

namespace vaq::server {

std::shared_ptr<const ReadState> ReadCache::find(const std::string& user_id, std::int64_t revision,
                                                 const std::string& text,
                                                 const std::shared_ptr<const CurrentContent>& source,
                                                 std::int64_t today)
{
    std::lock_guard lock(mutex_);
    if (source != source_) return nullptr;
    auto found = by_user_.find(user_id);
    if (found == by_user_.end()) return nullptr;
    const Entry& e = *found->second;
    if (e.revision != revision || e.today != today || e.text != text) return nullptr;
    // Splicing relinks the node in place, so the iterator stored in by_user_ stays valid.
    order_.splice(order_.begin(), order_, found->second);
    return e.read;
}

void ReadCache::put(const std::string& user_id, std::int64_t revision, std::string text,
                    const std::shared_ptr<const CurrentContent>& source, std::int64_t today,
                    std::shared_ptr<const ReadState> read)
{
    std::lock_guard lock(mutex_);
    if (source != source_) {
        // Another release reads the same texts differently: every entry goes.
        order_.clear();
        by_user_.clear();
        bytes_ = 0;
        source_ = source;
    }
    if (auto found = by_user_.find(user_id); found != by_user_.end()) drop(found->second);
    Entry e{user_id, revision, today, std::move(text), std::move(read)};
    const std::size_t c = cost(e);
    // The player's previous entry is already gone here. Whatever passes this test fits the budget
    // alone, so the eviction loop below stops before reaching the new entry.
    if (c > budget_) return;
    order_.push_front(std::move(e));
    by_user_[user_id] = order_.begin();
    bytes_ += c;
    while (bytes_ > budget_) drop(std::prev(order_.end()));
}

void ReadCache::drop(Order::iterator it)
{
    // The cost and the map key are read from the node, so erasing it comes last.
    bytes_ -= cost(*it);
    by_user_.erase(it->user_id);
    order_.erase(it);
}

std::size_t ReadCache::size() const
{
    std::lock_guard lock(mutex_);
    return order_.size();
}

std::size_t ReadCache::bytes() const
{
    std::lock_guard lock(mutex_);
    return bytes_;
}

}  // namespace vaq::server
