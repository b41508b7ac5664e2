/*
 * Turns the options of the mail and gift-code commands into calls on MailService and
 * RedeemService. Both commands read the rewards first, then their own options, and return the
 * first error text they meet. `done` is filled only after the service has accepted the order, so a
 * caller has to look at the returned text before it prints `done`.
 */
#include "server/mail/mail_commands.h"

#include <ctime>

#include "server/auth/auth_service.h"
#include "server/auth/auth_store.h"
#include "server/mail/mail_service.h"
#include "server/redeem/redeem_service.h"

namespace vaq::server {

namespace {
std::string option(const CommandOptions& o, const char* key)
{
    auto it = o.find(key);
    return it == o.end() ? std::string() : it->second;
}

// No --rewards gives {}, the bundle of a plain notice; text that is not JSON gives nothing and
// fills `error`. Parsing runs without exceptions, so bad text comes back as a discarded value.
std::optional<Json> rewards_of(const CommandOptions& o, std::string& error)
{
    if (!o.count("rewards")) return Json::object();
    Json j = Json::parse(option(o, "rewards"), nullptr, false);
    if (j.is_discarded()) {
        error = "--rewards must be JSON, e.g. '{\"coins\": 100, \"cards\": {\"c1\": 2}}'";
        return std::nullopt;
    }
    return j;
}
}  // namespace

std::optional<std::int64_t> parse_time(const std::string& text)
{
    // Twelve digits at most keep std::stoll in range. A 13-digit number goes on to strptime, which
    // fails for want of the first '-'.
    if (!text.empty() && text.size() <= 12 && text.find_first_not_of("0123456789") == std::string::npos)
        return std::stoll(text);
    std::tm tm{};
    const char* end = strptime(text.c_str(), "%Y-%m-%dT%H:%M:%SZ", &tm);
    // strptime stops after the last character it matched, so trailing text is refused here.
    if (!end || *end != '\0') return std::nullopt;
    // timegm reads the fields as UTC whatever the server's time zone: 1970-01-02T00:00:00Z gives
    // 86400.
    return static_cast<std::int64_t>(timegm(&tm));
}

std::string mail_command(Database& db, const CommandOptions& o, const model::CardIndex* catalog, std::int64_t now,
                         std::string& done)
{
    const std::string to = option(o, "to");
    const std::string title = option(o, "title");
    const std::string body = option(o, "body");
    std::string error;
    auto rewards = rewards_of(o, error);
    if (!rewards) return error;
    if (to.empty()) return "mail needs --to EMAIL, USER_ID or all";
    if (to == "all") {
        std::int64_t sent = 0;
        if (auto e = MailService::send_to_all(db, title, body, *rewards, catalog, now, sent); !e.empty()) return e;
        done = "sent to " + std::to_string(sent) + " accounts";
        return {};
    }
    std::optional<UserRow> user;
    {
        auto lease = db.acquire();
        // An '@' marks an e-mail address; anything else is looked up as a user id. The lease ends
        // with this block, before MailService::send starts its own write.
        user = to.find('@') != std::string::npos ? AuthStore::user_by_email(*lease, normalize_email(to))
                                                 : AuthStore::user_by_id(*lease, to);
    }
    if (!user) return "no account " + to;
    if (auto e = MailService::send(db, user->id, title, body, *rewards, catalog, now); !e.empty()) return e;
    done = "sent to " + user->email;
    return {};
}

std::string gift_code_command(Database& db, const std::string& code, const CommandOptions& o,
                              const model::CardIndex* catalog, std::int64_t now, std::string& done)
{
    std::string error;
    auto rewards = rewards_of(o, error);
    if (!rewards) return error;
    // rewards_of takes a missing option as {}, so a code without rewards has to be refused here.
    if (!o.count("rewards")) return "gift-code needs --rewards JSON";
    const std::string uses_text = option(o, "uses");
    if (uses_text.empty() || uses_text.size() > 10 || uses_text.find_first_not_of("0123456789") != std::string::npos)
        return "gift-code needs --uses N (how many accounts may redeem it)";
    std::optional<std::int64_t> expires;
    if (o.count("expires")) {
        expires = parse_time(option(o, "expires"));
        if (!expires) return "--expires must be like 2027-01-31T16:00:00Z (UTC) or Unix seconds";
    }
    if (auto e = RedeemService::create(db, code, *rewards, std::stoll(uses_text), expires, catalog, now); !e.empty())
        return e;
    done = "gift code " + RedeemService::normalized(code) + " made";
    return {};
}

}  // namespace vaq::server
