// What the scripts reach of the timeline, the battle stage, the formation table and the folder listing.
#include <gtest/gtest.h>

#include "tests/client/actor/TimelineFixture.h"
#include "tests/support/TempDir.h"

namespace krel::test {
namespace {

// Each test begins with `t` already playing. DEFAULT_MODE runs frame 0 inside the play call, so
// the run stands at frame 1 before the test's first line. Command `a` has a window longer than the
// four-frame run, while `b` closes at frame 2, because 0.05 s is 1.5 frames and halves go to the
// even number.
class TimelineScripts : public TimelineFixture {
protected:
    void SetUp() override {
        TimelineFixture::SetUp();
        AddTemplate("TL_Lua", {{"Length", 4}}, {{"a", 0, 1}, {"b", 0, 0.05f}});
        // PlayOne sets a completion callback that appends the current frame to `done`, so `#done`
        // tells how many runs have completed.
        Start(R"(
function Main() end
done = {}
function PlayOne(owner, target)
  local t = QuorlBattleEngine.PlayTimeLine("TL_Lua", owner, target, PlayTimeLineMode.DEFAULT_MODE, false,
                                           CameraAnimMode.SKIP)
  t.CompleteCallFunc = function() done[#done + 1] = t:GetCurrentFrame() end
  return t
end
)");
        // Both actors must be globals before the last line of SetUp, whose script passes them to
        // PlayOne.
        manager->Lua()->Set("owner", owner);
        manager->Lua()->Set("target", target);
        Run("t = PlayOne(owner, target)");
    }
};

TEST_F(TimelineScripts, TheTimelinesMembersAndPropertiesKeepTheirShape) {
    for (const char* m : {"Initialize", "UpdateFrame", "GetCurrentFrame", "StopLoop", "IsStopLoop", "IsPlaying", "Stop",
                          "Show", "Preload"})
        EXPECT_EQ(Run(std::string("return type(t.") + m + ")"), "function") << m;
    EXPECT_EQ(Run("return PlayTimeLineMode.DUNGEON_MODE .. CameraAnimMode.PLAY .. CameraAnimMode.RANDOM .. "
                  "CameraAnimMode.SKIP"),
              "1012");
    // PersistTime is the length over the frame rate, 4 / 30. It is a float widened to Lua's
    // double, hence the digits after 0.1333333.
    EXPECT_EQ(Run("return t.CameraMode .. ',' .. t.PlayMode .. ',' .. t.PersistTime .. ',' .. t.FRAME_RATE"),
              "2,0,0.13333334028721,30");
    for (const char* ro : {"CameraMode", "PlayMode", "PersistTime"})
        EXPECT_EQ(Run(std::string("return tostring(pcall(function() t.") + ro + " = 1 end))"), "false") << ro;
    // The changed fields act on the run already in progress: the three ticks below run frames 1, 2
    // and 3, and the end of frame 3 wraps to frame 2 and calls RoundCallFunc once.
    Run("t.Length = 6 t.IsLoop = true t.LoopStart = 2 t.LoopEnd = 3 t.IsCanPause = false t.CtrlBgmVolume = false "
        "t.TimeStartedPlaying = 12.5");
    auto* native = engine::GameObject::FindObjectOfType<KrelGame::QuorlCmtTimeLineCtrl>();
    ASSERT_NE(native, nullptr);
    EXPECT_EQ(native->Length, 6);
    EXPECT_TRUE(native->IsLoop);
    EXPECT_EQ(native->LoopEnd, 3);
    EXPECT_EQ(native->TimeStartedPlaying, 12.5);
    EXPECT_EQ(Run("return #t.TimeLines .. ',' .. tostring(t.OwnerActor == owner) .. ',' .. t.TargetActor.name"),
              "2,true,Target");
    EXPECT_EQ(Run("return tostring(t:IsPlaying()) .. tostring(t:IsStopLoop())"), "truefalse");
    Run("rounds = 0 t.RoundCallFunc = function() rounds = rounds + 1 end");
    Ticks(3);
    EXPECT_EQ(Run("return rounds"), "1");
    Run("t:StopLoop() t:Stop(true)");
    EXPECT_EQ(Run("return #done .. ',' .. tostring(t:IsPlaying())"), "1,false");
    // The wrap left the run at frame 2. Only `a` is still open there, so its stop is the last
    // journal entry.
    EXPECT_EQ(ProbeCommand::journal.back(), "a:Stop!@2") << "the force flag reaches the commands";
}

TEST_F(TimelineScripts, TheStageIsReachableWithItsEventsAndPause) {
    for (const char* m : {"GetActorRoot", "GetPublicPrefabRoot", "GetPSRoot", "GetSkillRoot", "GetUIRoot",
                          "GetBattleCameraRoot", "ActiveTouchCamera", "ActiveBattleCamera", "CameraLookAtPos",
                          "CameraLookAtActor", "CreateEffect", "PlayEffectOnPosition", "PlayTimeLine", "Pause",
                          "StopAllTimeLine", "Clear", "Release", "SetOverrideScene", "ResetOverrideScene"})
        EXPECT_EQ(Run(std::string("return type(QuorlBattleEngine.") + m + ")"), "function") << m;
    EXPECT_EQ(Run("return type(QuorlBattleEngine.PauseEvent) .. type(QuorlBattleEngine.StopEvent)"),
              "functionfunction");
    EXPECT_EQ(Run("QuorlBattleEngine.PublicPrefabRootName = 'Shared' return QuorlBattleEngine.PublicPrefabRootName"),
              "Shared");
    EXPECT_EQ(Run("return QuorlBattleEngine.GetSkillRoot().name"), "SkillRoot");
    // An unknown template gives nil and a log entry, so a script can test the result. A mode
    // outside the enum, below, raises a script error instead.
    EXPECT_EQ(Run("return tostring(QuorlBattleEngine.PlayTimeLine('TL_Nope', owner, target, 0, false, 0))"), "nil");
    EXPECT_TRUE(log->Has(engine::LogType::Error, "[PlayTimeLine]PlayTimeLine:kPool == null"));
    EXPECT_EQ(Run("return tostring(pcall(QuorlBattleEngine.PlayTimeLine, 'TL_Lua', owner, target, 5, false, 0))"),
              "false")
        << "not a mode";
    // Frame 0 ran in the play call, so the paused run stays at frame 1 through both ticks.
    Run("QuorlBattleEngine.Pause(true)");
    Ticks(2);
    EXPECT_EQ(Run("return t:GetCurrentFrame()"), "1");
    // StopAllTimeLine goes through the normal completion, so `done` gets its one entry.
    Run("QuorlBattleEngine.Pause(false) QuorlBattleEngine.StopAllTimeLine()");
    EXPECT_EQ(Run("return #done .. tostring(t:IsPlaying())"), "1false");
}

// The lookups differ in how they fail: some return nil or a zero position, others raise an error
// that pcall catches.
TEST_F(TimelineScripts, FormationLookupsFailAsScriptErrors) {
    Run("QuorlBattleFormation.SetPlayerForce(1) QuorlBattleFormation.SetFormationPos(1, 3, 1, 2, 1, 2, 3)");
    // Position 3 is already stored, but without a formation size there is no row to build, and the
    // result is nil.
    EXPECT_EQ(Run("return tostring(QuorlBattleFormation.GetSameRowIds(3))"), "nil");
    Run("QuorlBattleFormation.SetFormationSize(2, 3, 7.5)");
    // With the size set to 2 and 3 the row has three places. Only id 3 was given a position, so
    // the other two places hold 0.
    EXPECT_EQ(Run("local ids = QuorlBattleFormation.GetSameRowIds(3) return #ids .. ':' .. table.concat(ids, ',')"),
              "3:3,0,0");
    EXPECT_EQ(Run("return QuorlBattleFormation.PlayerForce .. ',' .. QuorlBattleFormation.DefaultDis"), "1,7.5");
    EXPECT_EQ(Run("local p = QuorlBattleFormation.GetFormationPos(1, 3) return p.x .. p.y .. p.z"), "123");
    // Id 8 was never set, and the centre lookup answers with a zero vector, while GetFormationPos
    // raises for the equally unknown id 9.
    EXPECT_EQ(Run("local p = QuorlBattleFormation.GetFormationCenterPos(8) return p.x .. p.y .. p.z"), "000");
    // The message arrives unchanged, without the chunk name and line that Lua's own `error` would
    // put in front of a string.
    EXPECT_EQ(Run("local ok, e = pcall(QuorlBattleFormation.GetFormationPos, 1, 9) return tostring(ok) .. ' ' .. e"),
              "false [QuorlBattleFormation]no formation id 9");
    EXPECT_EQ(Run("return tostring(pcall(QuorlBattleFormation.GetRowCenter, 2, 3))"), "false");
    // PlayerForce can be read as a field but changed only through SetPlayerForce.
    EXPECT_EQ(Run("return tostring(pcall(function() QuorlBattleFormation.PlayerForce = 3 end))"), "false");
    for (const char* m : {"SetSceneCenter", "GetColumnFrontPos", "GetSameColIds"})
        EXPECT_EQ(Run(std::string("return type(QuorlBattleFormation.") + m + ")"), "function") << m;

    krel::test::TempDir dir("krel-version-");
    dir.Write("one.txt", "1");
    manager->Lua()->Set("folder", dir.str());
    EXPECT_EQ(Run("return #QuorlBattleVersion.GetPathFileList(folder)"), "1");
    // A folder that does not exist raises a script error rather than giving an empty list, so a
    // script can tell the two apart.
    EXPECT_EQ(Run("return tostring(pcall(QuorlBattleVersion.GetPathFileList, folder .. '/none'))"), "false");
}

}  // namespace
}  // namespace krel::test
