#pragma once
#include <optional>
#include <string>

#include "server/store/database.h"

namespace vaq::server {

// SQL of the store's own key → value table (the current release, a shared store's secret and
// settings).
class MetaStore {
public:
    static std::optional<std::string> get(Connection& c, const std::string& key);
    // Stores `value` unless the key holds one already; the value the key holds afterwards.
    static std::string put_once(Connection& c, const std::string& key, const std::string& value);
    static void put(Connection& c, const std::string& key, const std::string& value);
};

}  // namespace vaq::server
