#pragma once
#include <atomic>
#include <cstdint>

namespace vaq::server {

// The only source of wall time for the service; tests drive a fake.
class Clock {
public:
    virtual ~Clock() = default;
    virtual std::int64_t unix_seconds() const = 0;
};

class SystemClock : public Clock {
public:
    std::int64_t unix_seconds() const override;
};

class FakeClock : public Clock {
public:
    explicit FakeClock(std::int64_t start) : now_(start) {}
    std::int64_t unix_seconds() const override { return now_.load(); }
    void set(std::int64_t t) { now_.store(t); }
    void advance(std::int64_t s) { now_.fetch_add(s); }

private:
    std::atomic<std::int64_t> now_;
};

// Whole days of the UTC+8 calendar.
inline std::int64_t day_number(std::int64_t unix) { return (unix + 28800) / 86400; }

}  // namespace vaq::server
