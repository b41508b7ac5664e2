#pragma once
#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "model/json.h"
#include "server/content/content_service.h"
#include "server/http/body_encoding.h"

namespace vaq::server {

// A player state as the reading rules made it, and as printed. Shared and never changed.
struct ReadState {
    model::Json state;
    std::string text;  // model::dump_json(state)
    DeflateMemo text_deflated{};
};

// Each player's last read in this process: a stored text seen before is answered without
// parsing or reading it again. An entry only stands for exactly the text, revision, release and
// day it was read with, so rows written by other processes, a new release or a new day are
// read afresh. The least recently used entries go once their stored texts pass `budget_bytes`.
class ReadCache {
public:
    explicit ReadCache(std::size_t budget_bytes = kDefaultBudget) : budget_(budget_bytes) {}

    std::shared_ptr<const ReadState> find(const std::string& user_id, std::int64_t revision, const std::string& text,
                                          const std::shared_ptr<const CurrentContent>& source, std::int64_t today);
    void put(const std::string& user_id, std::int64_t revision, std::string text,
             const std::shared_ptr<const CurrentContent>& source, std::int64_t today,
             std::shared_ptr<const ReadState> read);

    std::size_t size() const;
    std::size_t bytes() const;

    // The texts of some 900 well-stocked players of the packaged release (18 KB stored, as
    // much printed); their records take about as much again.
    static constexpr std::size_t kDefaultBudget = 32u * 1024 * 1024;

private:
    struct Entry {
        std::string user_id;
        std::int64_t revision = 0;
        std::int64_t today = 0;
        std::string text;  // the stored text, compared byte for byte
        std::shared_ptr<const ReadState> read;
    };
    using Order = std::list<Entry>;  // most recently used first

    void drop(Order::iterator it);
    std::size_t cost(const Entry& e) const { return e.text.size() + e.read->text.size(); }

    const std::size_t budget_;
    mutable std::mutex mutex_;
    std::shared_ptr<const CurrentContent> source_;  // the release every entry was read with
    Order order_;
    std::unordered_map<std::string, Order::iterator> by_user_;
    std::size_t bytes_ = 0;
};

}  // namespace vaq::server
