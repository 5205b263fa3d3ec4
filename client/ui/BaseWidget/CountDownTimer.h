#pragma once
// A countdown label on the server clock: the remaining time in one of twelve
// formats, with colons or localized unit words, progress reports at most
// every 0.1 s of server time and a call at the end, both into Lua.
#include <cstdint>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/lua/LuaFunction.h"
#include "engine/lua/LuaTable.h"

namespace engine {
class Label;
}

class CountDownTimer : public engine::Behaviour {
public:
    enum class TimerFormat : int32_t {
        Second = 0,
        SecondMinute = 1,
        SecondHour = 2,
        SecondDay = 3,
        Minute = 4,
        MinuteHour = 5,
        MinuteDay = 6,
        Hour = 7,
        HourDay = 8,
        Day = 9,
        SecondDayChinese = 10,
        SecondDayShort = 11,
    };
    // The unit a separator follows.
    enum class TimeType : int32_t { Second = 0, Minute = 1, Hour = 2, Day = 3, DayChinese = 4 };

    bool isChinese = false;
    engine::lua::LuaFunction OnTimerFinished;
    engine::lua::LuaFunction OnTimerProgressUpdated;
    TimerFormat timeFormat = TimerFormat::SecondHour;
    int32_t callbackParam = 0;
    int32_t totalTime = 3600;
    uint64_t endTime = 0;
    int32_t savedTime = 0;
    uint64_t savedTimeMil = 0;
    bool isBegin = false;
    engine::Ref<engine::Label> desText;
    float runTime = 0;
    float lastRunTime = 0;
    engine::lua::LuaTable mSelf;
    float lastProgress = 0;
    float progress = 0;
    uint64_t lastTime = 0;
    uint64_t lastTimeMil = 0;
    uint64_t curTime = 0;
    uint64_t curTimeMil = 0;
    std::string sb;
    std::string sb1;

    void StartTimer(int32_t seconds, int32_t param);
    // Shows `seconds` and stops.
    void SetTime(int32_t seconds);
    int32_t GetSavedTime() const { return savedTime; }
    // Stops; the end is kept, and only StartTimer runs the countdown again.
    void PauseTimer() { isBegin = false; }
    void SetSelf(engine::lua::LuaTable self) { mSelf = std::move(self); }

    void Update() override;
    void OnDestroy() override;

    // The text for `t` remaining seconds in the current format.
    std::string FormatIntToHours(int64_t t);
    // What follows a unit: between two units (`last` false) or after the final one.
    std::string GetSeprater(TimeType type, bool last);
    // Appends `value` to `out`, with a leading "0" below 10 when `padded`.
    void FormatValue(std::string& out, int64_t value, bool padded);

private:
    void ShowTime();
    void ReportProgress(float value);
    // Shows the text when it differs from what the label holds.
    void ShowText(const std::string& text);
};

// The template type (idempotent).
void RegisterCountDownTimer();
