#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "server/access/refusal.h"
#include "server/core/json.h"

namespace vaq::server {

// Reads named p_* parameters. Absent or null takes the default; integral reals count as integers;
// the first mistyped value is remembered and reported as 22P02.
class Params {
public:
    explicit Params(const Json& body) : body_(body) {}

    std::string text(const char* name, std::string fallback = {});
    std::int64_t integer(const char* name, std::int64_t fallback, std::int64_t min = INT64_MIN,
                         std::int64_t max = INT64_MAX);
    bool flag(const char* name, bool fallback);
    Json object(const char* name);  // {} by default
    Json list(const char* name);    // [] by default
    const Json* raw(const char* name) const;

    const std::optional<Refusal>& refusal() const { return refusal_; }

private:
    void fail(const char* name);
    const Json& body_;
    std::optional<Refusal> refusal_;
};

// A JSON number that is a whole number in [min, max] (7.0 counts); nothing otherwise.
std::optional<std::int64_t> whole_number(const Json& v, std::int64_t min = INT64_MIN, std::int64_t max = INT64_MAX);

}  // namespace vaq::server
