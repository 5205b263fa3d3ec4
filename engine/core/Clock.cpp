/*
 * Keeps one process-wide current clock and reads time either from the system or from a counter
 * that tests advance. Current() follows an atomic raw pointer without locking, while
 * CurrentShared() and SetCurrent() take the mutex that guards the owning pointer.
 * ScopedVirtualClock swaps a virtual clock in and puts the former one back on destruction, so
 * nested scopes unwind in order.
 */
#include "engine/core/Clock.h"

#include <chrono>
#include <cmath>
#include <ctime>
#include <mutex>
#include <deque>

namespace engine {
namespace {

struct ClockState {
    std::mutex mutex;
    std::shared_ptr<Clock> current = std::make_shared<SystemClock>();
    std::atomic<Clock*> raw{nullptr};
    // The last few clocks once current stay alive a while: a worker may still be
    // reading one through Current(). Older ones go, so swapping clocks per test
    // does not grow memory without end.
    std::deque<std::shared_ptr<Clock>> retired;
};

ClockState& State() {
    // Allocated once and never deleted, so the clock can still be read while other static objects
    // are destroyed at exit.
    static ClockState* state = [] {
        auto* s = new ClockState();
        s->raw.store(s->current.get());
        return s;
    }();
    return *state;
}

}  // namespace

Clock& Clock::Current() { return *State().raw.load(std::memory_order_acquire); }

std::shared_ptr<Clock> Clock::CurrentShared() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    return s.current;
}

void Clock::SetCurrent(std::shared_ptr<Clock> clock) {
    if (!clock) clock = std::make_shared<SystemClock>();
    auto& s = State();
    std::lock_guard lock(s.mutex);
    constexpr size_t kKeptRetired = 8;
    // The outgoing clock is retired before current is overwritten; otherwise its last owner could
    // vanish while raw still points to it.
    s.retired.push_back(s.current);
    if (s.retired.size() > kKeptRetired) s.retired.pop_front();
    s.current = std::move(clock);
    s.raw.store(s.current.get(), std::memory_order_release);
}

void Clock::Reset() { SetCurrent(nullptr); }

int64_t SystemClock::MonotonicNanos() const {
    using namespace std::chrono;
    return duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count();
}

int64_t SystemClock::UtcMillis() const {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

int32_t SystemClock::LocalOffsetMinutes() const {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // tm_gmtoff is in seconds east of UTC: 19800 gives 330 minutes.
    return static_cast<int32_t>(local.tm_gmtoff / 60);
}

VirtualClock::VirtualClock(int64_t utcMillis, int32_t localOffsetMinutes)
    : utcBase_(utcMillis), offset_(localOffsetMinutes) {}

int64_t VirtualClock::UtcMillis() const {
    return utcBase_.load(std::memory_order_acquire) + nanos_.load(std::memory_order_acquire) / 1000000;
}

void VirtualClock::AdvanceNanos(int64_t nanos) {
    if (nanos > 0) nanos_.fetch_add(nanos, std::memory_order_acq_rel);
}

void VirtualClock::Advance(double seconds) {
    if (seconds > 0) AdvanceNanos(static_cast<int64_t>(std::llround(seconds * 1e9)));
}

void VirtualClock::SetUtcMillis(int64_t utcMillis) {
    // The base is stored minus the time already advanced, because UtcMillis() adds that back. With
    // 5 s advanced, setting 10000 stores 5000, and 5000 + 5000 reads as 10000.
    utcBase_.store(utcMillis - nanos_.load(std::memory_order_acquire) / 1000000, std::memory_order_release);
}

ScopedVirtualClock::ScopedVirtualClock(int64_t utcMillis)
    : clock_(std::make_shared<VirtualClock>(utcMillis)), previous_(Clock::CurrentShared()) {
    Clock::SetCurrent(clock_);
}

ScopedVirtualClock::~ScopedVirtualClock() { Clock::SetCurrent(previous_); }

}  // namespace engine
