#pragma once
// The operator's commands of the mailbox and gift codes on `vaq-server`:
//   mail --to EMAIL|USER_ID|all --title TEXT [--body TEXT] [--rewards JSON]
//   gift-code CODE --rewards JSON --uses N [--expires ISO-8601-UTC|UNIX]
#include <cstdint>
#include <map>
#include <string>

#include "model/card_index.h"
#include "server/store/database.h"

namespace vaq::server {

using CommandOptions = std::map<std::string, std::string>;

// Each returns the error text ("" on success) and writes what it did to `done`.
std::string mail_command(Database& db, const CommandOptions& options, const model::CardIndex* catalog,
                         std::int64_t now, std::string& done);
std::string gift_code_command(Database& db, const std::string& code, const CommandOptions& options,
                              const model::CardIndex* catalog, std::int64_t now, std::string& done);

// "2027-01-31T16:00:00Z" or whole Unix seconds; nothing otherwise.
std::optional<std::int64_t> parse_time(const std::string& text);

}  // namespace vaq::server
