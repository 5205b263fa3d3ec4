/*
 * Runs a countdown against a wall-clock end time, so dropped frames do not make it drift.
 * StartTimer fixes the end, and Update redraws the label when the second changes, reports progress
 * at intervals and finally calls the finish callback. Lua callbacks may stop, restart or destroy
 * the timer, so Update rechecks its state after them. The label text is built by FormatIntToHours
 * from the chosen format.
 */
#include "client/ui/BaseWidget/CountDownTimer.h"

#include <algorithm>
#include <limits>

#include "client/script/Utility/LuaHelper.h"
#include "client/startup/language/LanguageService.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/lua/LuaStack.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/Label.h"

void RegisterCountDownTimer() {
    if (engine::ComponentRegistry::Instance().Find("CountDownTimer")) return;
    engine::RegisterComponentFields<CountDownTimer>("CountDownTimer", [](auto& field, auto& c) {
        field("isChinese", c.isChinese);
        field("timeFormat", c.timeFormat);
    });
}

namespace {

// Remaining seconds as the label's int; the clock's distance fits in 64 bits,
// the label only shows what fits in 32.
int32_t ClampToInt(int64_t v) {
    return int32_t(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

template <class... A>
void CallLua(const engine::lua::LuaFunction& fn, const engine::lua::LuaTable& self, const A&... args) {
    // An unset callback is simply skipped, and a script error is logged so that it cannot break
    // off Update.
    if (!fn.IsAlive()) return;
    try {
        if (self.IsAlive()) fn.Invoke<void>(self, args...);
        else fn.Invoke<void>(args...);
    } catch (const std::exception& e) {
        engine::Log::Exception(e);
    }
}

}  // namespace

void CountDownTimer::StartTimer(int32_t seconds, int32_t param) {
    savedTime = seconds;
    totalTime = seconds;
    callbackParam = param;
    ShowTime();
    curTime = lastTime = Tovrel::LuaHelper::GetCurTime();
    curTimeMil = lastTimeMil = Tovrel::LuaHelper::GetTickCount();
    // Added as signed numbers, so a negative duration gives an end in the past and the timer
    // finishes on the next Update.
    endTime = uint64_t(int64_t(curTime) + seconds);
    isBegin = true;
}

// Shows a fixed value and stops a running countdown without calling either callback.
void CountDownTimer::SetTime(int32_t seconds) {
    savedTime = seconds;
    ShowTime();
    isBegin = false;
}

void CountDownTimer::Update() {
    if (!isBegin) return;
    runTime += engine::Time::unscaledDeltaTime();
    curTime = Tovrel::LuaHelper::GetCurTime();
    curTimeMil = Tovrel::LuaHelper::GetTickCount();
    // Signed: an end already passed reads 0 or less instead of wrapping.
    auto remaining = [this] { return int64_t(endTime) - int64_t(curTime); };

    // Limits progress reports to one per 100 ms or so. The signed difference keeps a clock that
    // was set back from looking like a huge step.
    if (int64_t(curTimeMil) - int64_t(lastTimeMil) > 100) {
        lastTimeMil = curTimeMil;
        // Needs GetTickCount() in milliseconds on the same epoch as GetCurTime() in seconds. An
        // end of 1000 and a tick of 994500 leave 5500 ms, which is progress 0.45 for a 10-second
        // countdown.
        const int64_t leftMil = std::max<int64_t>(0, int64_t(endTime) * 1000 - int64_t(curTimeMil));
        savedTimeMil = uint64_t(leftMil);
        lastProgress = progress;
        // A countdown of no length is done.
        progress = totalTime > 0 ? 1.0f - float(double(leftMil) / 1000.0 / double(totalTime)) : 1.0f;
        engine::Ref<CountDownTimer> self(this);
        ReportProgress(progress);
        // The script may have stopped, restarted or destroyed it.
        if (!self || !isBegin) return;
    }
    // The clock can jump several seconds between frames, so the value is worked out from the end
    // time and not counted down by one.
    if (curTime != lastTime) {
        lastTime = curTime;
        savedTime = ClampToInt(remaining());
        ShowTime();
    }
    // Reads endTime again, so a restart made in the progress callback is judged by its new end.
    if (remaining() <= 0) {
        savedTime = 0;
        ShowTime();
        // Cleared before the callback, so that a StartTimer inside it survives and can be
        // recognised afterwards by isBegin being true.
        isBegin = false;
        lastRunTime = runTime;
        engine::Ref<CountDownTimer> self(this);
        CallLua(OnTimerFinished, mSelf, callbackParam);
        // A countdown the script started again gets no end report of the old one.
        if (!self || isBegin) return;
        // The last progress report follows the finish callback and is exactly 1, whatever the
        // interval above last sent.
        ReportProgress(1.0f);
    }
}

void CountDownTimer::ReportProgress(float value) { CallLua(OnTimerProgressUpdated, mSelf, value); }

void CountDownTimer::OnDestroy() {
    // Lets go of the script's functions and table, so the destroyed timer no longer holds them.
    OnTimerFinished = nullptr;
    OnTimerProgressUpdated = nullptr;
    mSelf = nullptr;
}

void CountDownTimer::ShowTime() { ShowText(FormatIntToHours(savedTime)); }

void CountDownTimer::ShowText(const std::string& text) {
    // The label is looked up on first use and kept; while there is none, nothing is shown and the
    // next call tries again.
    if (!desText) {
        if (engine::GameObject* go = gameObject()) desText = go->GetComponent<engine::Label>();
        if (!desText) return;
    }
    // Update can show the same second twice at the end, and unchanged text is not set again.
    if (desText->text() != text) desText->SetText(text);
}

// Without isChinese the parts are joined by ":" and the last has no suffix, except that DayChinese
// still uses the language text. With it, each unit has its own text, at the end as well.
std::string CountDownTimer::GetSeprater(TimeType type, bool last) {
    if (!isChinese) {
        if (type == TimeType::DayChinese) return LanguageService::Instance().GetLanguageCommonText(19);
        return last ? std::string() : std::string(":");
    }
    switch (type) {
        case TimeType::Second: return LanguageService::Instance().GetLanguageCommonText(16);
        case TimeType::Minute: return LanguageService::Instance().GetLanguageCommonText(17);
        case TimeType::Hour: return LanguageService::Instance().GetLanguageCommonText(18);
        case TimeType::Day:
        case TimeType::DayChinese: return LanguageService::Instance().GetLanguageCommonText(19);
    }
    return std::string();
}

void CountDownTimer::FormatValue(std::string& out, int64_t value, bool padded) {
    // The digits are built in a second buffer because out is sb, which already holds the earlier
    // parts.
    sb1.clear();
    if (padded && value >= 0 && value <= 9) sb1.push_back('0');
    sb1 += std::to_string(value);
    out += sb1;
}

std::string CountDownTimer::FormatIntToHours(int64_t t) {
    // A negative remainder (a script's SetTime) shows as zero rather than as "0-5".
    if (t < 0) t = 0;
    // D, H and M are whole totals, used for the leading part of a format; h, m and s are what is
    // left within the next larger unit. For 3725 seconds M is 62, while h, m and s are 1, 2 and 5,
    // so SecondMinute gives "62:05" and SecondHour "1:02:05" with colons.
    const int64_t D = t / 86400, H = t / 3600, M = t / 60;
    const int64_t h = (t % 86400) / 3600, m = (t % 3600) / 60, s = t % 60;
    using T = TimeType;
    sb.clear();
    auto value = [this](int64_t v, bool padded) { FormatValue(sb, v, padded); };
    auto sep = [this](T u) { sb += GetSeprater(u, false); };
    auto last = [this](T u) { sb += GetSeprater(u, true); };
    switch (timeFormat) {
        case TimerFormat::Second:
            value(t, false); last(T::Second);
            break;
        case TimerFormat::SecondMinute:
            value(M, false); sep(T::Minute); value(s, true); last(T::Second);
            break;
        case TimerFormat::SecondHour:
            value(H, false); sep(T::Hour); value(m, true); sep(T::Minute); value(s, true); last(T::Second);
            break;
        case TimerFormat::SecondDay:
            value(D, false); sep(T::Day); value(h, true); sep(T::Hour); value(m, true); sep(T::Minute);
            value(s, true); last(T::Second);
            break;
        case TimerFormat::Minute:
            value(M, false); last(T::Minute);
            break;
        case TimerFormat::MinuteHour:
            value(H, false); sep(T::Hour); value(m, true); last(T::Minute);
            break;
        case TimerFormat::MinuteDay:
            value(D, false); sep(T::Day); value(h, true); sep(T::Hour); value(m, true); last(T::Minute);
            break;
        case TimerFormat::Hour:
            value(H, false); last(T::Hour);
            break;
        case TimerFormat::HourDay:
            value(D, false); sep(T::Day); value(h, true); last(T::Hour);
            break;
        case TimerFormat::Day:
            value(D, false); last(T::Day);
            break;
        case TimerFormat::SecondDayChinese:
            // The day part appears from 86400 seconds on; below that the text starts with padded
            // hours, such as "01:02:05" for 3725.
            if (t >= 86400) {
                value(D, false); sep(T::DayChinese);
            }
            value(h, true); sep(T::Hour); value(m, true); sep(T::Minute); value(s, true); last(T::Second);
            break;
        case TimerFormat::SecondDayShort:
            // Shows the two largest useful units: 90000 seconds give 1 day and "01", 3725 give
            // "1:02" and 125 give "2:05" with colons.
            if (t >= 86400) {
                value(D, false); sep(T::DayChinese); value(h, true); last(T::Hour);
            } else if (t >= 3600) {
                value(h, false); sep(T::Hour); value(m, true); last(T::Minute);
            } else {
                value(m, false); sep(T::Minute); value(s, true); last(T::Second);
            }
            break;
        // An unknown format yields an empty text, since sb was cleared above.
        default:
            break;
    }
    return sb;
}
