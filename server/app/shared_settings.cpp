/*
 * Keeps one token secret and one set of settings in a shared store, each as text under a fixed
 * MetaStore key. Adoption at start lays the stored values over the process's own, and
 * set_shared_setting edits the stored copy. Keys that is_process_setting names are kept out on
 * both paths.
 */
#include "server/app/shared_settings.h"

#include "server/core/crypto.h"
#include "server/store/meta_store.h"

namespace vaq::server {

namespace {
const char* kSettingsKey = "shared_settings";
const char* kSecretKey = "token_secret";

Json shared_part(const Settings& settings)
{
    Json all = settings.to_json();
    Json shared = Json::object();
    for (auto it = all.begin(); it != all.end(); ++it)
        if (!is_process_setting(it.key())) shared[it.key()] = it.value();
    return shared;
}
}  // namespace

void adopt_shared_settings(Database& db, Settings& settings)
{
    if (db.engine() == Engine::sqlite) return;
    std::string secret_text, shared_text;
    run_write(db, [&](WriteTransaction& tx) {
        // One statement each: two first starts at once both read the value that won.
        secret_text = MetaStore::put_once(tx.conn(), kSecretKey, crypto::hex(crypto::random_bytes(32)));
        shared_text = MetaStore::put_once(tx.conn(), kSettingsKey, shared_part(settings).dump());
        tx.commit();
    });
    // Parsing without exceptions turns unreadable text into a discarded value, which the
    // is_object() test rejects too.
    Json shared = Json::parse(shared_text, nullptr, false);
    if (!shared.is_object()) throw StoreError("the store's shared settings are not a JSON object");
    // Starting from this process's own values means that a setting absent from the stored object
    // keeps its local value.
    Json merged = settings.to_json();
    for (auto it = shared.begin(); it != shared.end(); ++it)
        if (!is_process_setting(it.key())) merged[it.key()] = it.value();
    Settings adopted = Settings::from_json(merged);
    // The data folder stays the process's own, and the secret comes from its separate key instead
    // of the merged JSON.
    adopted.data_dir = settings.data_dir;
    adopted.token_secret = secret_text;
    if (adopted.token_secret.size() < 32) throw StoreError("the store holds no usable token secret");
    // Assigned last, so a throw above leaves the caller's settings as they were.
    settings = std::move(adopted);
}

std::string set_shared_setting(Database& db, const std::string& key, const Json& value)
{
    if (db.engine() == Engine::sqlite) return "shared settings need a shared store (--store postgresql://…)";
    if (is_process_setting(key)) return key + " is kept by each process in its own settings file";
    // Default settings serve as the list of known names.
    Json known = Settings{}.to_json();
    if (!known.contains(key)) return "no setting " + key;
    return run_write(db, [&](WriteTransaction& tx) -> std::string {
        Json shared = Json::parse(MetaStore::get(tx.conn(), kSettingsKey).value_or("{}"), nullptr, false);
        if (!shared.is_object()) shared = Json::object();
        shared[key] = value;
        try {
            // Parsed only to validate: the result is dropped and a throw becomes the returned
            // message. This comes before put(), so a refused value leaves the stored text
            // unchanged.
            Settings::from_json(shared);
        } catch (const std::exception& e) {
            return key + ": " + e.what();
        }
        MetaStore::put(tx.conn(), kSettingsKey, shared.dump());
        tx.commit();
        return {};
    });
}

}  // namespace vaq::server
