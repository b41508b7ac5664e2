#include "server/store/migrations.h"

namespace vaq::server {

void migrate(Database& db)
{
    for (const auto& [number, sql] : migration_scripts()) {
        WriteTransaction tx(db);
        auto st = tx.conn().prepare("PRAGMA user_version");
        std::int64_t current = st.step() ? st.int64(0) : 0;
        st.reset();
        if (current >= number) continue;
        tx.conn().exec(sql);
        tx.conn().exec("PRAGMA user_version=" + std::to_string(number));
        tx.commit();
    }
}

}  // namespace vaq::server
