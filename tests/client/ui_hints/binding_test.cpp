/*
 * Checks the hint widgets as a Lua script sees them: which names and methods it can reach, which
 * members it can't, and whether values it writes arrive in the C++ objects. The first test puts
 * the widgets on one object, hands them to Lua as globals and compares the text that short chunks
 * return. The second runs a countdown from a script and reads the recorded calls once the virtual
 * clock has passed its end.
 */
#include <string>

#include "HintsFixture.h"

namespace {

class HintsBinding : public hints::HintsFixture {};

TEST_F(HintsBinding, MembersHaveTheirShape) {
    struct Row {
        const char* expr;
        const char* expected;
    };
    // Each expression goes through tostring, so numbers, type names and missing globals compare
    // alike as text. UITimer is registered with the engine by the fixture but has no global in
    // Lua, hence "nil".
    const Row rows[] = {
        {"CountDownTimer.TimerFormat.SecondHour", "2"},
        {"CountDownTimer.TimerFormat.SecondDayShort", "11"},
        {"CountDownTimer.TimeType.DayChinese", "4"},
        {"CompleteEventTypeEnum.Destory", "2"},
        {"RedMarkType.Number", "1"},
        {"type(KrelBase.Action_GameObject)", "function"},
        {"type(UITimer)", "nil"},
        {"type(DelayTimeRemove)", "table"},
        {"type(EffectPlayer)", "table"},
        {"type(UIReplaceDisplayItem)", "table"},
        {"type(UI_MessageInfo_Update)", "table"},
        {"type(AnimationEventToLua)", "table"},
        {"type(HPBarFollow)", "table"},
    };
    for (const Row& r : rows) EXPECT_EQ(Run(std::string("return tostring(") + r.expr + ")"), r.expected) << r.expr;

    // One object carries all eight widgets, so a single set of globals serves the checks below.
    engine::GameObject* go = LabelObject("All")->gameObject();
    L().Set("timer", go->AddComponent<CountDownTimer>());
    L().Set("delay", go->AddComponent<DelayTimeRemove>());
    L().Set("fly", go->AddComponent<EffectPlayer>());
    L().Set("toasts", go->AddComponent<UIReplaceDisplayItem>());
    L().Set("tip", go->AddComponent<UI_MessageInfo_Update>());
    L().Set("marker", go->AddComponent<RedMarker>());
    L().Set("bridge", go->AddComponent<AnimationEventToLua>());
    L().Set("follow", go->AddComponent<HPBarFollow>());
    const std::pair<const char*, const char*> methods[] = {
        {"timer", "StartTimer"}, {"timer", "SetTime"}, {"timer", "GetSavedTime"}, {"timer", "PauseTimer"},
        {"timer", "SetSelf"}, {"delay", "SetDelayCallBack"}, {"delay", "SetDelayCallBackById"},
        {"fly", "PlayEffect"}, {"toasts", "AddOne"}, {"toasts", "ForceHide"}, {"tip", "SetMessageInfoText"},
        {"tip", "SetMessageInfoIcon"}, {"tip", "SetMessageTaskIcon"}, {"tip", "SetMessageHeadIcon"},
        {"tip", "SetMessageButton"}, {"tip", "SetCompleteFunc"}, {"tip", "FinishEvent"}, {"tip", "Update"},
        {"marker", "SetMarkID"}, {"marker", "SetExtID"}, {"marker", "Click"}, {"marker", "Clear"},
        {"bridge", "InitLuaSelf"}, {"bridge", "TriggerAnimationEvent"}, {"follow", "Delete"},
    };
    // The member is read with a dot and not called, so the check has no side effects and needs no
    // arguments.
    for (auto [obj, m] : methods)
        EXPECT_EQ(Run(std::string("return type(") + obj + "." + m + ")"), "function") << obj << "." << m;
    // What stays native is not offered: reading it is an error.
    for (const char* hidden : {"timer.FormatIntToHours", "timer.totalTime", "delay.NewTimer", "fly.InitPoints",
                               "toasts._ShowNext", "marker.Validate", "marker.DoDisable", "follow.m_kTimeMgr"})
        EXPECT_EQ(Run(std::string("return tostring(pcall(function() return ") + hidden + " end))"), "false") << hidden;

    // Values read as values and write through.
    EXPECT_EQ(Run("timer:SetTime(61) return tostring(timer:GetSavedTime()) .. ' ' .. tostring(timer.OnTimerFinished)"),
              "61 nil");
    // Enum members read back as plain numbers in Lua: Destory is 2 and Number is 1.
    EXPECT_EQ(Run("toasts.MinSeconds = 0.25 tip.m_CompleteType = CompleteEventTypeEnum.Destory "
                  "marker.markType = RedMarkType.Number follow.offsetY = 3 "
                  "return toasts.MinSeconds .. ' ' .. tip.m_CompleteType .. ' ' .. marker.markType .. ' ' .. follow.offsetY"),
              "0.25 2 1 3");
    // Reads the same members from C++, which shows that the writes went to the component itself
    // and not to a copy held by Lua.
    EXPECT_EQ(go->GetComponent<UI_MessageInfo_Update>()->m_CompleteType, CompleteEventTypeEnum::Destory);
    EXPECT_EQ(go->GetComponent<RedMarker>()->markType, RedMarkType::Number);
}

TEST_F(HintsBinding, ACountdownDrivenFromLua) {
    // The label sits on the timer's own object, which is where the countdown writes its text.
    engine::Label* label = LabelObject("Lua countdown");
    L().Set("timer", label->gameObject()->AddComponent<CountDownTimer>());
    // The callbacks and the self table are set before StartTimer, because the first progress
    // report arrives ahead of the end. SetSelf makes `owner` the first argument of both callbacks.
    L().DoString(R"(
        local owner = { name = "panel" }
        timer.OnTimerFinished = function(self, p) note("end " .. self.name .. " " .. p) end
        timer.OnTimerProgressUpdated = function(self, v) if v == 1 then note("full " .. self.name) end end
        timer:SetSelf(owner)
        timer:StartTimer(2, 5)
    )");
    // The text is there as soon as the timer starts, before any step has run.
    EXPECT_EQ(label->text(), "0:00:02");
    // Six steps of half a second make 3 seconds, one more than the countdown needs.
    Step(0.5, 6);
    // A progress of 1 is reported twice, once before the end and once after it. The 5 is the
    // second argument of StartTimer, handed on to OnTimerFinished.
    EXPECT_EQ(Calls(), "full panel;end panel 5;full panel");
    EXPECT_EQ(label->text(), "0:00:00");
}

}  // namespace
