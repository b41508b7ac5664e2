/*
 * Brings a store's schema up to date. For each component it picks one script per number, then runs
 * each in its own write transaction, which first makes sure the schema_migrations table exists,
 * skips a number already recorded there, and otherwise runs the script and records it.
 */
#include "server/store/migrations.h"

#include <map>

namespace vaq::server {

namespace {

// Stores made before the table of applied migrations counted the store's own in user_version.
void adopt_user_version(Connection& c)
{
    if (c.engine() != Engine::sqlite) return;
    auto any = c.prepare("SELECT COUNT(*) FROM schema_migrations");
    std::int64_t rows = any.step() ? any.int64(0) : 0;
    any.reset();
    // A row of any component means the table is already in use, so the old counter is copied only
    // into an empty table. A user_version of 3 becomes store rows 1, 2 and 3.
    if (rows > 0) return;
    auto st = c.prepare("PRAGMA user_version");
    std::int64_t version = st.step() ? st.int64(0) : 0;
    st.reset();
    for (std::int64_t n = 1; n <= version; ++n)
        c.prepare("INSERT INTO schema_migrations (component, version) VALUES ('store', ?)").bind(1, n).run();
}

void prepare_table(Connection& c)
{
    // Two processes starting on one new database take turns here.
    if (c.engine() == Engine::postgresql) c.exec("SELECT pg_advisory_xact_lock(7301)");
    c.exec("CREATE TABLE IF NOT EXISTS schema_migrations (component TEXT NOT NULL, version BIGINT NOT NULL, "
           "PRIMARY KEY (component, version))");
    adopt_user_version(c);
}

// Looks for this exact number, not the highest one: with 1 and 3 recorded, a script 2 added later
// still runs.
bool applied(Connection& c, const std::string& component, int number)
{
    auto st = c.prepare("SELECT 1 FROM schema_migrations WHERE component = ? AND version = ?");
    st.bind(1, component).bind(2, std::int64_t{number});
    return st.step();
}

}  // namespace

void migrate(Database& db, const std::vector<std::string>& components)
{
    const std::string engine = engine_name(db.engine());
    for (const std::string& component : components) {
        // number → script, the engine's own winning over the shared one.
        std::map<int, const Migration*> chosen;
        for (const Migration& m : migration_scripts()) {
            if (m.component != component || (!m.engine.empty() && m.engine != engine)) continue;
            // The engine's own script wins in either list order: it replaces a shared one already
            // in the slot, and a shared one never replaces it. The map then yields the numbers in
            // ascending order.
            auto& slot = chosen[m.number];
            if (!slot || !m.engine.empty()) slot = &m;
        }
        for (const auto& entry : chosen) {
            // Named copies: clang before 16 cannot capture structured bindings.
            const auto number = entry.first;
            const Migration* m = entry.second;
            run_write(db, [&](WriteTransaction& tx) {
                prepare_table(tx.conn());
                if (applied(tx.conn(), component, number)) return;
                tx.conn().exec(m->sql);
                // Recorded in the script's own transaction, so a failure leaves neither the schema
                // change nor the row.
                tx.conn().prepare("INSERT INTO schema_migrations (component, version) VALUES (?, ?)")
                    .bind(1, component)
                    .bind(2, std::int64_t{number})
                    .run();
                if (component == "store" && tx.conn().engine() == Engine::sqlite)
                    tx.conn().exec("PRAGMA user_version=" + std::to_string(number));  // older builds read it
                tx.commit();
            });
        }
        // A component with no script for this engine still gets the table created.
        if (chosen.empty()) {
            run_write(db, [&](WriteTransaction& tx) {
                prepare_table(tx.conn());
                tx.commit();
            });
        }
    }
}

}  // namespace vaq::server
