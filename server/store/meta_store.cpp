/*
 * Reads and writes single rows of the meta table on the caller's connection, so the work belongs
 * to whatever transaction is open there.
 */
#include "server/store/meta_store.h"

namespace vaq::server {

std::optional<std::string> MetaStore::get(Connection& c, const std::string& key)
{
    auto st = c.prepare("SELECT value FROM meta WHERE key = ?");
    st.bind(1, key);
    if (!st.step()) return std::nullopt;
    return st.text(0);
}

std::string MetaStore::put_once(Connection& c, const std::string& key, const std::string& value)
{
    c.prepare("INSERT INTO meta (key, value) VALUES (?, ?) ON CONFLICT (key) DO NOTHING").bind(1, key).bind(2, value).run();
    // When the key was taken the insert changed nothing, so this read returns the earlier value
    // instead of the argument.
    return get(c, key).value_or(value);
}

void MetaStore::put(Connection& c, const std::string& key, const std::string& value)
{
    c.prepare("INSERT INTO meta (key, value) VALUES (?, ?) ON CONFLICT (key) DO UPDATE SET value = excluded.value")
        .bind(1, key)
        .bind(2, value)
        .run();
}

}  // namespace vaq::server
