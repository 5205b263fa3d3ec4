// Dialogue stages over a packed table, with a Lua module that records the calls the stages make.
#include <gtest/gtest.h>

#include <string>

#include "HudFixture.h"
#include "client/actor/Dialogue/DialogueAction.h"
#include "client/actor/Dialogue/DialogueMgr.h"
#include "client/actor/Dialogue/DialogueSceneTest.h"
#include "client/actor/Dialogue/DialogueStage.h"
#include "engine/core/GameObject.h"
#include "engine/core/ImmediateGui.h"

namespace krel::test {
namespace {

// Stages of the packed table: 1 = {101, 102}; 2 = {101, 201, 102}; 7 = {101}; 8 = {101, 102, 201}.
class Dialogue : public HudFixture {
protected:
    // The base SetUp runs first because the lines after it already use `manager` and its Lua
    // state. The manager becomes the script global `mgr`, and `ET` shortens the event type table
    // for the scripts in the tests.
    void SetUp() override {
        HudFixture::SetUp();
        mgr = DialogueMgr::GetInst();
        manager->Lua()->Set("mgr", mgr);
        Run("ET = DialogueMgr.eEventType");
    }
    // Runs a script statement for its effect alone, where Run hands back the script's result as
    // text.
    void Fire(const std::string& call) { manager->Lua()->DoString(call); }

    DialogueMgr* mgr = nullptr;
};

// Stage 1 holds one action in each of its two steps, so each destroy empties a step. Emptying step
// 1 starts 102; emptying step 2, the last, closes the stage and puts the stage id back to 0. No
// "end" call is recorded, since both actions destroyed themselves.
TEST_F(Dialogue, StepsFollowEachOtherAsTheirActionsDestroyThemselves) {
    EXPECT_EQ(mgr->GetCurStepActionCount(), -1) << "no stage yet";
    Run("mgr:PlayStage(1)");
    EXPECT_EQ(Calls(), "start 1 101");
    EXPECT_EQ(mgr->StageId(), 1);
    EXPECT_EQ(mgr->GetCurStepActionCount(), 1);
    EXPECT_EQ(Run("return actions[101].DStepID .. ' ' .. actions[101].DoNotOperating"), "1 0");
    ASSERT_NE(engine::GameObject::Find("DialogueActionRoot"), nullptr);
    EXPECT_EQ(Run("return actions[101].gameObject.name"), "GL_DialogueCtrl");

    Run("mgr:PlayStage(0)");
    EXPECT_EQ(Calls(), "") << "PlayStage(0) changes nothing";
    EXPECT_EQ(mgr->StageId(), 1);

    Fire("actions[101]:DialogueFireEvent(ET.ET_DESTROY)");
    EXPECT_EQ(Calls(), "start 1 102") << "step 2 starts, nothing ends";
    Fire("actions[102]:DialogueFireEvent(ET.ET_DESTROY)");
    EXPECT_EQ(Calls(), "close");
    EXPECT_EQ(mgr->GetCurStepActionCount(), -1);
    EXPECT_EQ(mgr->StageId(), 0);
}

// Entries 101 and 201 belong to the same step and start together, while 102 waits for the next
// one. The count is therefore 2 at first, and one destroy brings it to 1 without starting 102.
TEST_F(Dialogue, TheCountFallsAsActionsGoAndAMissingStepClosesTheStage) {
    mgr->PlayStage(2);
    EXPECT_EQ(Calls(), "start 2 101; start 2 201");
    EXPECT_EQ(mgr->GetCurStepActionCount(), 2);
    // The text in place of a number does not stop the event: 201 is still removed, and the count
    // goes from 2 to 1.
    Fire("actions[201]:DialogueFireEvent(ET.ET_DESTROY, 'not a number')");
    EXPECT_EQ(mgr->GetCurStepActionCount(), 1);
    Fire("actions[201]:DialogueFireEvent(ET.ET_DESTROY)");
    EXPECT_TRUE(log->Has("[Dialogue]Remove failed!"));
    EXPECT_EQ(mgr->GetCurStepActionCount(), 1) << "a second destroy does not move the stage on";
    EXPECT_EQ(Calls(), "");

    // Stage 2 has no step 5, so the jump closes the stage instead. Action 101 is still alive at
    // that moment, which is why it gets an "end" call here.
    Fire("actions[101]:DialogueFireEvent(ET.ET_GO_NEXT_STEP, 5)");
    EXPECT_EQ(Calls(), "close; end 2 101") << "closed, and the step still in progress ends its action after";
    EXPECT_EQ(mgr->GetCurStepActionCount(), -1);
}

// In stage 8, entry 102 stands between 101 and 201, yet 101 and 201 start together: the grouping
// does not depend on the entries being adjacent.
TEST_F(Dialogue, ClosingWithANextStageEndsEveryActionOnceAndStartsIt) {
    mgr->PlayStage(8);
    EXPECT_EQ(Calls(), "start 8 101; start 8 201");
    // The order matters to the scripts: both old actions end under stage id 8, then the stage
    // closes, and only then does stage 7 start.
    Fire("actions[101]:DialogueFireEvent(ET.ET_CLOSE_STAGE, 7)");
    EXPECT_EQ(Calls(), "end 8 101; end 8 201; close; start 7 101");
    EXPECT_EQ(mgr->StageId(), 7);
    // An event type outside the enum is logged and leaves stage 7 open, as the reset below still
    // finds its action to end.
    mgr->FireEvent(9, 0);
    EXPECT_TRUE(log->Has("[Dialogue]Stage event out of range!"));
    mgr->OnReset();
    EXPECT_EQ(Calls(), "end 7 101; close");
    EXPECT_EQ(mgr->GetCurStepActionCount(), -1);
}

TEST_F(Dialogue, LuaThatFiresBackFromAnEndCallbackNeitherSkipsNorRepeatsActions) {
    mgr->PlayStage(2);
    // Reading the calls also empties the record, so the starts of stage 2 do not show up in the
    // counts below.
    Calls();
    // Ending 101 makes the script destroy 201 and close the stage again, from inside the step's exit.
    Run("on_end = function(stage, entry) if entry == 101 then on_end = nil "
        "actions[201]:DialogueFireEvent(ET.ET_DESTROY) actions[201]:DialogueFireEvent(ET.ET_CLOSE_STAGE, 0) end end");
    // Leaving step 1 ends 101, whose callback removes 201 from the list being walked and closes
    // the stage under it. The callback clears `on_end` before doing so, and therefore runs once.
    Fire("actions[101]:DialogueFireEvent(ET.ET_GO_NEXT_STEP, 2)");
    const std::string calls = Calls();
    auto count = [&calls](const std::string& part) {
        size_t n = 0;
        for (size_t at = calls.find(part); at != std::string::npos; at = calls.find(part, at + 1)) ++n;
        return n;
    };
    EXPECT_EQ(count("end 2 101"), 1u) << calls;
    EXPECT_EQ(count("end 2 201"), 0u) << "destroyed by the script, so not ended: " << calls;
    EXPECT_GE(count("close"), 1u) << calls;
    EXPECT_EQ(mgr->GetCurStepActionCount(), -1);
}

// Stage 9 has no row in the packed table. PlayStage still reaches the close call and leaves the
// stage id at 0, so scripts waiting for the close are not left hanging.
TEST_F(Dialogue, AMissingRowIsLoggedAndCloses) {
    mgr->PlayStage(9);
    EXPECT_TRUE(log->Has("LoadDialogueCofig Error, _iIndex : 9"));
    EXPECT_EQ(Calls(), "close");
    EXPECT_EQ(mgr->StageId(), 0);
    mgr->ClearStage();
    mgr->Clear();
    EXPECT_EQ(DialogueMgr::configTable, nullptr);
    mgr->PlayStage(1);
    EXPECT_EQ(Calls(), "start 1 101") << "the table is read again";
}

TEST_F(Dialogue, DelayedEventsAndCallsWaitForTheirTime) {
    mgr->PlayStage(1);
    Calls();
    // With a number in front of the event type, the event waits that many seconds. The Lua
    // function is due at 0.25 s: two steps of 0.1 are too early, the third reaches 0.3.
    Fire("actions[101]:DialogueFireEvent(0.5, ET.ET_DESTROY, 0) "
         "delayed = 0 actions[101]:DelayCallLuaFunction(0.25, function() delayed = delayed + 1 end)");
    Step(0.1, 2);
    EXPECT_EQ(Run("return delayed"), "0");
    Step(0.1, 1);
    EXPECT_EQ(Run("return delayed"), "1");
    EXPECT_EQ(Calls(), "");
    Step(0.1, 1);
    EXPECT_EQ(Calls(), "") << "not before half a second";
    // Six steps make 0.6 s, clearly past the half second, so the check does not hang on how 0.1
    // adds up in floating point.
    Step(0.1, 2);
    EXPECT_EQ(Calls(), "start 1 102") << "half a second later";
    Step(0.1, 10);
    EXPECT_EQ(Run("return delayed"), "1") << "called once";
}

TEST_F(Dialogue, ScriptsSeeTheMembers) {
    EXPECT_EQ(Run("local i = DStepInfo.New() i.stage_id = 3 i.step_index = 205 i.step_id = 5 "
                  "return i.stage_id + i.step_index + i.step_id"),
              "213");
    EXPECT_EQ(Run("return tostring(mgr.StageId)"), "0");
    // The refused write makes pcall return an error message as its second value, and that message
    // is what is compared with "nil".
    EXPECT_NE(Run("return tostring(select(2, pcall(function() mgr.StageId = 3 end)))"), "nil") << "read-only";
    for (const char* m : {"Clear", "OnReset", "ClearStage", "PlayStage", "FireEvent", "GetCurStepActionCount"})
        EXPECT_EQ(Run(std::string("return type(mgr.") + m + ")"), "function") << m;
    EXPECT_EQ(Run("return ET.ET_GO_NEXT_STAGE .. ' ' .. ET.ET_NUM"), "3 4");
    mgr->PlayStage(1);
    for (const char* m : {"GetStepInfo", "DialogueFireEvent", "DelayCallLuaFunction"})
        EXPECT_EQ(Run(std::string("return type(actions[101].") + m + ")"), "function") << m;
    EXPECT_EQ(Run("return actions[101].DStageID"), "1");
}

TEST_F(Dialogue, TheTestSceneHandsItsSettingsToTheScriptsAndItsButtonsMoveTheIndex) {
    engine::GameObject* go = engine::GameObject::Create("Scene");
    auto* scene = go->AddComponent<DialogueSceneTest>();
    scene->DialogueID = 4;
    Tovrel::GameManager::initialize = false;
    Step(0.1);
    EXPECT_EQ(Calls(), "") << "waits for the game manager";
    Tovrel::GameManager::initialize = true;
    Step(0.1);
    // Unit ids 5, 50, 101, 102, 20000: the index moves up to the first id of at least 101.
    EXPECT_EQ(Calls(), "custom 12 4,101,0,0,100,0,(1200.00, 1200.00),(0.00, 200.00),1,(0.00, -0.86, 2.65),160,1");
    // Next moves from 101 to 102. The second press would reach 20000, which is too high, so the
    // index returns to 102.
    engine::ImmediateGui::Press("Next");
    Step(0.1);
    EXPECT_EQ(Calls().substr(0, 15), "custom 12 4,102");
    engine::ImmediateGui::Press("Next");
    Step(0.1);
    EXPECT_EQ(Calls().substr(0, 15), "custom 12 4,102") << "ids at or above the maximum move back";
    scene->TamerMode = true;
    engine::ImmediateGui::Press("Pre");
    Step(0.1);
    EXPECT_EQ(Calls().substr(0, 25), "custom 12 4,0,0,0,100,11,") << "trainer mode: row 0 of the trainer table";
    scene->TamerIndex = 5;
    engine::ImmediateGui::Press("Reload");
    Step(0.1);
    EXPECT_TRUE(log->Has("LoadTamerCofig Error:_index 5 out of range(3)!"));
    // The flag is static and outlives this test, so it is cleared for the tests that follow.
    Tovrel::GameManager::initialize = false;
}

}  // namespace
}  // namespace krel::test
