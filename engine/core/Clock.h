#pragma once
// One injectable source of time: the monotonic clock, UTC wall time and local
// wall time. Everything that measures time (Time, stopwatches, network tick
// counts, downloaders) reads Clock::Current(), so tests can swap in a
// VirtualClock and run long waits instantly. Reads are thread-safe.
#include <atomic>
#include <cstdint>
#include <memory>

namespace engine {

class Clock {
public:
    virtual ~Clock() = default;
    // Monotonic time in nanoseconds from an arbitrary origin.
    virtual int64_t MonotonicNanos() const = 0;
    // Wall time: milliseconds since 1970-01-01 UTC.
    virtual int64_t UtcMillis() const = 0;
    // Offset of local time from UTC, in minutes.
    virtual int32_t LocalOffsetMinutes() const = 0;

    double MonotonicSeconds() const { return static_cast<double>(MonotonicNanos()) * 1e-9; }
    int64_t MonotonicMillis() const { return MonotonicNanos() / 1000000; }
    int64_t LocalMillis() const { return UtcMillis() + int64_t(LocalOffsetMinutes()) * 60000; }

    // The clock in force. Defaults to the system clock.
    static Clock& Current();
    static std::shared_ptr<Clock> CurrentShared();
    static void SetCurrent(std::shared_ptr<Clock> clock);
    // Back to the system clock.
    static void Reset();
};

class SystemClock : public Clock {
public:
    int64_t MonotonicNanos() const override;
    int64_t UtcMillis() const override;
    int32_t LocalOffsetMinutes() const override;
};

// A clock that moves only when told to. Monotonic and wall time advance together.
class VirtualClock : public Clock {
public:
    explicit VirtualClock(int64_t utcMillis = 1767225600000 /* 2026-01-01T00:00:00Z */,
                          int32_t localOffsetMinutes = 0);
    int64_t MonotonicNanos() const override { return nanos_.load(std::memory_order_acquire); }
    int64_t UtcMillis() const override;
    int32_t LocalOffsetMinutes() const override { return offset_.load(std::memory_order_acquire); }

    void AdvanceNanos(int64_t nanos);
    void Advance(double seconds);
    void SetUtcMillis(int64_t utcMillis);  // moves wall time only
    void SetLocalOffsetMinutes(int32_t minutes) { offset_.store(minutes, std::memory_order_release); }

private:
    std::atomic<int64_t> nanos_{0};
    std::atomic<int64_t> utcBase_;   // wall time at monotonic 0
    std::atomic<int32_t> offset_;
};

// Installs a VirtualClock for its lifetime.
class ScopedVirtualClock {
public:
    explicit ScopedVirtualClock(int64_t utcMillis = 1767225600000);
    ~ScopedVirtualClock();
    VirtualClock& operator*() { return *clock_; }
    VirtualClock* operator->() { return clock_.get(); }
    std::shared_ptr<VirtualClock> shared() { return clock_; }

private:
    std::shared_ptr<VirtualClock> clock_;
    std::shared_ptr<Clock> previous_;
};

// Elapsed time on the current clock.
class Stopwatch {
public:
    Stopwatch() { Restart(); }
    void Restart() { start_ = Clock::Current().MonotonicNanos(); }
    int64_t ElapsedMillis() const { return (Clock::Current().MonotonicNanos() - start_) / 1000000; }
    double ElapsedSeconds() const { return double(Clock::Current().MonotonicNanos() - start_) * 1e-9; }

private:
    int64_t start_ = 0;
};

}  // namespace engine
