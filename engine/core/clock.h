#pragma once
// The only source of time in the client: monotonic milliseconds since start and Unix seconds.
// Tests inject FakeClock and advance it by hand.

#include <cstdint>

namespace vaq::engine {

class Clock {
public:
    virtual ~Clock() = default;
    virtual std::int64_t monotonic_ms() const = 0;
    virtual std::int64_t unix_seconds() const = 0;
    double monotonic_seconds() const { return static_cast<double>(monotonic_ms()) / 1000.0; }
};

class SystemClock final : public Clock {
public:
    SystemClock();
    std::int64_t monotonic_ms() const override;
    std::int64_t unix_seconds() const override;

private:
    std::int64_t m_start_ns;
};

class FakeClock final : public Clock {
public:
    explicit FakeClock(std::int64_t unix_seconds = 1767225600) : m_unix_start(unix_seconds) {}

    std::int64_t monotonic_ms() const override { return m_ms; }
    // Unix time moves with the monotonic time unless set apart with set_unix_seconds.
    std::int64_t unix_seconds() const override { return m_unix_start + m_ms / 1000; }

    void advance_ms(std::int64_t ms) { m_ms += ms; }
    void advance_seconds(double s) { m_ms += static_cast<std::int64_t>(s * 1000.0 + 0.5); }
    void set_unix_seconds(std::int64_t s) { m_unix_start = s - m_ms / 1000; }

private:
    std::int64_t m_ms = 0;
    std::int64_t m_unix_start;
};

}  // namespace vaq::engine
