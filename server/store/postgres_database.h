#pragma once
#include "server/store/database.h"

namespace vaq::server {

// PostgreSQL through libpq: the shared store of any number of vaq-server processes.
// Write transactions are REPEATABLE READ: a rule sees one snapshot, and a row another
// transaction changed meanwhile fails the write with a serialization failure, which run_write
// answers by starting again.
class PostgresDatabase : public Database {
public:
    explicit PostgresDatabase(std::string address);
    ~PostgresDatabase() override;
    Engine engine() const override { return Engine::postgresql; }
    std::unique_ptr<Listening> listen(const std::string& channel,
                                      std::function<void(const std::string& payload)> on_payload) override;
    std::string describe() const override;

protected:
    std::unique_ptr<Connection> connect() override;

private:
    std::string address_;
};

// `?` placeholders as $1, $2, … (outside quoted text).
std::string numbered_placeholders(const std::string& sql);
// The address without its password, for messages.
std::string redacted_address(const std::string& address);

}  // namespace vaq::server
