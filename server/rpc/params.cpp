/*
 * Turns loosely typed JSON request fields into C++ values. The typed getters look a field up
 * through raw, return the fallback when it yields nothing, and on a wrong type or range record a
 * refusal yet still return a usable value. Callers must therefore check refusal() after their
 * reads and before acting on the results.
 */
#include "server/rpc/params.h"

#include <cmath>

namespace vaq::server {

std::optional<std::int64_t> whole_number(const Json& v, std::int64_t min, std::int64_t max)
{
    std::int64_t n = 0;
    if (v.is_number_integer()) {
        // An unsigned value above INT64_MAX would turn negative in the signed read below and could
        // then pass the range check.
        if (v.is_number_unsigned() && v.get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX))
            return std::nullopt;
        n = v.get<std::int64_t>();
    } else if (v.is_number_float()) {
        double d = v.get<double>();
        // The bounds stay just inside the int64 range, because casting a double outside it is
        // undefined. 7.0 passes, 7.5 fails the floor test.
        if (!std::isfinite(d) || std::floor(d) != d || d < -9.0e18 || d > 9.0e18) return std::nullopt;
        n = static_cast<std::int64_t>(d);
    } else {
        return std::nullopt;
    }
    if (n < min || n > max) return std::nullopt;
    return n;
}

const Json* Params::raw(const char* name) const
{
    auto it = body_.find(name);
    if (it == body_.end() || it->is_null()) return nullptr;
    // Points into the caller's body, so it is valid only while that body lives unchanged.
    return &*it;
}

void Params::fail(const char* name)
{
    if (!refusal_) refusal_ = Refusal::bad_param(name);
}

std::string Params::text(const char* name, std::string fallback)
{
    const Json* v = raw(name);
    if (!v) return fallback;
    if (!v->is_string()) {
        fail(name);
        return fallback;
    }
    return v->get<std::string>();
}

std::int64_t Params::integer(const char* name, std::int64_t fallback, std::int64_t min, std::int64_t max)
{
    const Json* v = raw(name);
    if (!v) return fallback;
    auto n = whole_number(*v, min, max);
    if (!n) {
        fail(name);
        return fallback;
    }
    return *n;
}

bool Params::flag(const char* name, bool fallback)
{
    const Json* v = raw(name);
    if (!v) return fallback;
    if (!v->is_boolean()) {
        fail(name);
        return fallback;
    }
    return v->get<bool>();
}

Json Params::object(const char* name)
{
    const Json* v = raw(name);
    if (!v) return Json::object();
    if (!v->is_object()) {
        fail(name);
        return Json::object();
    }
    return *v;
}

Json Params::list(const char* name)
{
    const Json* v = raw(name);
    if (!v) return Json::array();
    if (!v->is_array()) {
        fail(name);
        return Json::array();
    }
    return *v;
}

}  // namespace vaq::server
