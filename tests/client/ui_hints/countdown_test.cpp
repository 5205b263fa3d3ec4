/*
 * Drives three time-based components with a stepped clock and compares label text, callback order
 * and leftover state with fixed expectations. For the countdown, Lua functions named progress and
 * finished write into a call log; Calls joins its entries with semicolons and ResetCalls starts a
 * new stretch. UITimer is checked by its label alone, while the delayed callbacks append names to
 * a C++ vector. Time passes only in Step, whose second argument is a number of frames, so one
 * large step can jump past an end with no frame in between.
 */
#include <cmath>
#include <string>
#include <vector>

#include "HintsFixture.h"

namespace {

using Format = CountDownTimer::TimerFormat;

class CountdownTest : public hints::HintsFixture {
protected:
    void SetUp() override {
        HintsFixture::SetUp();
        label = LabelObject("Countdown");
        timer = label->gameObject()->AddComponent<CountDownTimer>();
        // The global lets a Lua callback reach the component that is calling it, as the restart
        // and destroy cases do.
        L().Set("timer", timer);
        // mapstr makes arguments comparable as text: a table gives its name, a whole number prints
        // plainly, and a fraction gets three decimals, so 0.25 becomes 0.250. It is a global
        // looked up when progress runs, so it may be defined after its callers. ipairs stops at
        // the first nil, which would drop any later arguments.
        L().DoString(R"(
            function progress(...) local a = {...} note("progress " .. table.concat(mapstr(a), " ")) end
            function finished(...) local a = {...} note("finished " .. table.concat(mapstr(a), " ")) end
            function mapstr(a) local o = {} for i, v in ipairs(a) do
              o[i] = type(v) == "table" and (v.name or "table") or (type(v) == "number" and v ~= math.floor(v) and string.format("%.3f", v) or tostring(v)) end
              return o end
        )");
    }
    // Without withSelf an mSelf set earlier stays in place; a caller that needs none has to clear
    // it.
    void Wire(bool withSelf) {
        timer->OnTimerProgressUpdated = Fn("progress");
        timer->OnTimerFinished = Fn("finished");
        if (withSelf) timer->SetSelf(Table("{ name = 'self' }"));
    }
    engine::Label* label = nullptr;
    CountDownTimer* timer = nullptr;
};

TEST_F(CountdownTest, FormatsWithColonsAndWithUnitWords) {
    struct Row {
        Format format;
        bool words;
        int64_t seconds;
        const char* text;
    };
    // The inputs are chosen so that units can be told apart: 90061 is 86400 + 3600 + 60 + 1, one
    // of each, and 3725 is 3600 + 120 + 5. SecondDayShort keeps the largest unit present and the
    // one below it: 1d01, then 1:02, then 2:05 for 125. Single-unit formats drop the rest, so 7300
    // s are 2 hours. A value outside the enum gives empty text.
    const Row rows[] = {
        {Format::SecondHour, false, 3725, "1:02:05"},
        {Format::SecondHour, false, 59, "0:00:59"},
        {Format::SecondHour, false, 0, "0:00:00"},
        {Format::SecondDay, false, 90061, "1:01:01:01"},
        {Format::SecondDayShort, false, 90061, "1d01"},
        {Format::SecondDayShort, false, 3725, "1:02"},
        {Format::SecondDayShort, false, 125, "2:05"},
        {Format::HourDay, false, 90000, "1:01"},
        {Format::Second, false, 75, "75"},
        {Format::SecondMinute, false, 125, "2:05"},
        {Format::Minute, false, 125, "2"},
        {Format::MinuteHour, false, 3725, "1:02"},
        {Format::MinuteDay, false, 90061, "1:01:01"},
        {Format::Hour, false, 7300, "2"},
        {Format::Day, false, 190000, "2"},
        // The day word stands after the days even with colons.
        {Format::SecondDayChinese, false, 90061, "1d01:01:01"},
        {Format::SecondDayChinese, false, 3725, "01:02:05"},
        {Format::SecondHour, true, 3725, "1h02m05s"},
        {Format::SecondDay, true, 90061, "1d01h01m01s"},
        {Format::SecondDayShort, true, 90061, "1d01h"},
        {Format::SecondDayShort, true, 125, "2m05s"},
        {Format::Second, true, 5, "5s"},
        {Format::HourDay, true, 90000, "1d01h"},
        {Format::SecondDayChinese, true, 59, "00h00m59s"},
        {Format(42), false, 3725, ""},
        // A script's negative time shows as zero.
        {Format::SecondHour, false, -5, "0:00:00"},
    };
    for (const Row& r : rows) {
        timer->timeFormat = r.format;
        timer->isChinese = r.words;
        EXPECT_EQ(timer->FormatIntToHours(r.seconds), r.text) << int(r.format) << " " << r.seconds << " " << r.words;
    }
    // The label shows what SetTime gives, and nothing runs.
    timer->timeFormat = Format::SecondHour;
    timer->isChinese = false;
    timer->SetTime(3725);
    EXPECT_EQ(label->text(), "1:02:05");
    EXPECT_EQ(timer->GetSavedTime(), 3725);
    EXPECT_FALSE(timer->isBegin);
}

TEST_F(CountdownTest, AnEndPassedBeforeTheNextFrameReportsTheEndOnceThenFullProgress) {
    for (bool withSelf : {true, false}) {
        ResetCalls();
        Wire(withSelf);
        if (!withSelf) timer->mSelf = nullptr;
        // The 1 is the length in seconds; the 7 comes back as the argument of the finish callback,
        // after the self table when there is one.
        timer->StartTimer(1, 7);
        EXPECT_EQ(label->text(), "0:00:01");
        // A single 2 s frame passes the 1 s end, so the periodic report and the end fall into the
        // same update.
        Step(2.0);
        EXPECT_EQ(label->text(), "0:00:00");
        EXPECT_FALSE(timer->isBegin);
        EXPECT_EQ(timer->GetSavedTime(), 0);
        const std::string self = withSelf ? "self " : "";
        // The periodic report comes first (full already), then the end and the final full progress.
        EXPECT_EQ(Calls(), "progress " + self + "1;finished " + self + "7;progress " + self + "1");
        Step(1.0, 3);
        EXPECT_EQ(Calls(), "progress " + self + "1;finished " + self + "7;progress " + self + "1");
    }
}

TEST_F(CountdownTest, ProgressAtMostEveryTenthOfASecondAndTextOnlyOnTheServerSecond) {
    // Starting 500 ms into a server second puts the text changes at 0.5 s and 1.5 s of the run.
    // The 90 frames of 1/60 s add up to 1.5 s and so just reach the second change, which gives
    // three texts.
    SetServerMs(1'800'000'000'500);
    Wire(false);
    timer->StartTimer(10, 0);
    std::vector<std::string> texts{label->text()};
    std::vector<uint64_t> reportMs;
    uint64_t lastSecond = ServerMs() / 1000;
    int lastCount = 0;
    for (int frame = 0; frame < 90; ++frame) {
        Step(1.0 / 60);
        const uint64_t second = ServerMs() / 1000;
        if (label->text() != texts.back()) {
            EXPECT_NE(second, lastSecond) << "the text changed within a server second";
            texts.push_back(label->text());
        }
        lastSecond = second;
        // The length of the Lua call log is read after each frame; a growth of more than one would
        // mean two reports in one update.
        const int count = std::stoi(Run("return #calls"));
        if (count != lastCount) reportMs.push_back(ServerMs());
        EXPECT_LE(count - lastCount, 1);
        lastCount = count;
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"0:00:10", "0:00:09", "0:00:08"}));
    // Six frames of 1/60 s are just 100 ms, so a gap above that takes seven, about 117 ms. That
    // leaves room for about twelve reports in 90 frames, and ten is a loose lower bound.
    ASSERT_GE(reportMs.size(), 10u);
    for (size_t i = 1; i < reportMs.size(); ++i) EXPECT_GT(reportMs[i] - reportMs[i - 1], 100u);
    // Progress against whole-second ends: 9.5 s were left at the start, 8 s after 1.5 s.
    EXPECT_EQ(Run("local p = tonumber(calls[#calls]:match('progress (.*)')) return tostring(p > 0.17 and p < 0.201)"),
              "true");
    EXPECT_TRUE(timer->isBegin);
}

TEST_F(CountdownTest, PauseKeepsTheEndAndSetTimeStops) {
    Wire(false);
    timer->StartTimer(10, 0);
    const uint64_t end = timer->endTime;
    Step(2.0);
    EXPECT_EQ(label->text(), "0:00:08");
    timer->PauseTimer();
    ResetCalls();
    Step(3.0, 2);
    EXPECT_EQ(label->text(), "0:00:08");
    EXPECT_EQ(timer->endTime, end);
    EXPECT_EQ(Calls(), "");
    // The paused countdown is not resumed by this: the next frame leaves the new text alone and
    // reports nothing.
    timer->SetTime(30);
    EXPECT_EQ(label->text(), "0:00:30");
    Step(1.0);
    EXPECT_EQ(label->text(), "0:00:30");
    EXPECT_EQ(Calls(), "");
}

TEST_F(CountdownTest, NoLengthGivesFullProgressAndALongPassedEndNeverWraps) {
    Wire(false);
    // A zero length offers nothing to divide by; the progress is expected to be 1, with the same
    // three calls as a normal end.
    timer->StartTimer(0, 3);
    Step(0.5);
    EXPECT_EQ(Calls(), "progress 1;finished 3;progress 1");

    ResetCalls();
    timer->StartTimer(5, 4);
    // The server clock jumps far past the end.
    SetServerMs(1'900'000'000'000);
    Step(0.5);
    EXPECT_EQ(label->text(), "0:00:00");
    EXPECT_EQ(Calls(), "progress 1;finished 4;progress 1");
}

TEST_F(CountdownTest, ScriptsMayRestartOrDestroyFromTheirCallbacksAndFailuresAreLogged) {
    // A failing progress function is logged; the end still comes.
    timer->OnTimerProgressUpdated = Fn("function() error('progress broke') end");
    timer->OnTimerFinished = Fn("finished");
    timer->StartTimer(1, 1);
    Step(2.0);
    EXPECT_EQ(Calls(), "finished 1");
    // The failing function may be called more than once in that frame, so only a lower bound is
    // checked.
    EXPECT_GE(ErrorLines("progress broke"), 1);

    // Restarted from its end: the old countdown reports no full progress, the new one runs.
    ResetCalls();
    timer->OnTimerProgressUpdated = Fn("progress");
    // The restart happens while the old run is still inside its finish call. If that run went on
    // to its final report, a second "progress 1" would follow "finished 1". The test on p keeps
    // the new run, which passes 2, from restarting again.
    timer->OnTimerFinished = Fn("function(p) note('finished ' .. p) if p == 1 then timer:StartTimer(3, 2) end end");
    timer->StartTimer(1, 1);
    Step(2.0);
    EXPECT_EQ(Calls(), "progress 1;finished 1");
    EXPECT_TRUE(timer->isBegin);
    EXPECT_EQ(label->text(), "0:00:03");

    // Destroyed by its own progress report.
    ResetCalls();
    timer->OnTimerProgressUpdated = Fn("function() note('gone') timer.gameObject:SetActive(false) "
                                       "KrelEngine.Object.DestroyImmediate(timer.gameObject) end");
    Step(0.5);
    EXPECT_EQ(Calls(), "gone");
    // The timer and its label sat on the destroyed object, so neither pointer may be used from
    // here on. The two frames only have to run through.
    Step(0.5, 2);
}

TEST_F(CountdownTest, ADisabledCountdownWaitsAndCatchesUpWithTheServerClock) {
    Wire(false);
    timer->StartTimer(10, 0);
    Step(1.0);
    EXPECT_EQ(label->text(), "0:00:09");
    timer->SetEnabled(false);
    ResetCalls();
    Step(1.0, 3);
    EXPECT_EQ(label->text(), "0:00:09");
    EXPECT_EQ(Calls(), "");
    timer->SetEnabled(true);
    // By now 1 + 3 + 0.5 = 4.5 s have passed since the start. The 5.5 s left show as 6, so the
    // text jumps there from 9.
    Step(0.5);
    EXPECT_EQ(label->text(), "0:00:06");
    // Real time counts while it runs, not while disabled.
    EXPECT_NEAR(timer->runTime, 1.5f, 1e-4f);
}

TEST_F(CountdownTest, UITimerCountsDownMinutesAndSecondsAndStops) {
    engine::Label* text = LabelObject("UITimer");
    auto* ui = text->gameObject()->AddComponent<UITimer>();
    ui->LeftTime = 61.5f;
    // Both fields are set after AddComponent and still take effect, so they are read no earlier
    // than the first frame.
    ui->AutoStart = true;
    Step(0.25);
    EXPECT_EQ(text->text(), "01 : 01");
    // 130 frames of 0.5 s are 65 s, more than the 61.25 s left, so LeftTime has to stop at exactly
    // 0 and not go below.
    Step(0.5, 130);
    EXPECT_EQ(text->text(), "00 : 00");
    EXPECT_EQ(ui->LeftTime, 0.0f);
    // A foreign text shows whether a finished timer still writes to its label.
    text->SetText("left alone");
    Step(0.5);
    EXPECT_EQ(text->text(), "left alone");

    // Without AutoStart nothing runs.
    engine::Label* idle = LabelObject("Idle");
    auto* still = idle->gameObject()->AddComponent<UITimer>();
    still->LeftTime = 10;
    Step(1.0);
    EXPECT_EQ(idle->text(), "");
    EXPECT_EQ(still->LeftTime, 10.0f);
}

class DelayTimeRemoveTest : public hints::HintsFixture {
protected:
    void SetUp() override {
        HintsFixture::SetUp();
        delay = engine::GameObject::Create("Delay")->AddComponent<DelayTimeRemove>();
    }
    // The text is captured by value, because the callback runs long after the argument is gone.
    std::function<void()> Note(std::string s) {
        return [this, s] { order.push_back(s); };
    }
    DelayTimeRemove* delay = nullptr;
    std::vector<std::string> order;
};

TEST_F(DelayTimeRemoveTest, AnIdReplacesItsPendingCallbackAlsoFromAnotherCallback) {
    delay->SetDelayCallBackById(1.0f, Note("first"), 7);
    Step(0.25);
    delay->SetDelayCallBackById(1.0f, Note("second"), 7);
    // Three seconds cover both due times: 1.0 s for the replaced callback and 1.25 s for its
    // successor, which was set a quarter second later.
    Step(0.25, 12);
    EXPECT_EQ(order, (std::vector<std::string>{"second"}));

    // Both due in one pass: the earlier one cancels the other, which is neither run nor skips the next one.
    order.clear();
    // A, the callback with id 9 and "after" are all due at 0.5 s. A swaps the second for one due a
    // second later, so the list changes during the pass over it, and "after" must still run in
    // that pass.
    delay->SetDelayCallBack(0.5f, [this] {
        order.push_back("A");
        delay->SetDelayCallBackById(1.0f, Note("replacement"), 9);
    });
    delay->SetDelayCallBackById(0.5f, Note("replaced"), 9);
    delay->SetDelayCallBack(0.5f, Note("after"));
    Step(0.25, 12);
    EXPECT_EQ(order, (std::vector<std::string>{"A", "after", "replacement"}));
}

TEST_F(DelayTimeRemoveTest, ADisabledSchedulerWaitsAndAFailingCallbackStopsNoOther) {
    delay->SetDelayCallBack(0.5f, [] { throw std::runtime_error("callback broke"); });
    delay->SetDelayCallBack(0.5f, Note("ran"));
    delay->SetEnabled(false);
    // These 3 s are far beyond the 0.5 s delay, so both callbacks are due but held back until the
    // component is enabled again.
    Step(0.5, 6);
    EXPECT_TRUE(order.empty());
    delay->SetEnabled(true);
    Step(0.25, 3);
    EXPECT_EQ(order, (std::vector<std::string>{"ran"}));
    EXPECT_GE(ErrorLines("callback broke"), 1);
    ASSERT_TRUE(delay->Func);

    // From Lua, with a function and an id.
    L().Set("delay", delay);
    // The second call with id 3 replaces the first before any frame runs, so just "lua two" is
    // noted. The failing function has no id and replaces neither.
    L().DoString("delay:SetDelayCallBackById(0.25, function() note('lua one') end, 3) "
                 "delay:SetDelayCallBackById(0.25, function() note('lua two') end, 3) "
                 "delay:SetDelayCallBack(0.25, function() error('lua broke') end)");
    Step(0.25, 4);
    EXPECT_EQ(Calls(), "lua two");
    EXPECT_GE(ErrorLines("lua broke"), 1);
}

}  // namespace
