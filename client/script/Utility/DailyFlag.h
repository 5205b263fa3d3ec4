#pragma once
// Once-a-day flags for the scripts, stored as local dates "yyyy-MM-dd".
#include <cstdint>
#include <string>

class DailyFlag {
public:
    // 1970-01-01 00:00, as seconds since then (unused by the operations).
    static constexpr int64_t BeginTime = 0;

    static void SetFlag(const std::string& key);
    // Whether the stored date is today's local date (year, month and day).
    static bool HasFlag(const std::string& key);
    // Whole seconds from now to the next local midnight.
    static uint64_t ZeroClickRemained();

    // Today's local date in the stored form.
    static std::string Today();
};
