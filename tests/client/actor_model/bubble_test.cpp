// Bubbles over characters: typed panels from their templates under the shared canvas, the view check, depth
// scaling, texts and gray state, the head-mark anchor, delayed release and the release of every bubble.
#include <gtest/gtest.h>

#include "client/actor/Bubble/BubbleInfo.h"
#include "engine/core/Object.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RichLabel.h"
#include "engine/ui/TextEffects.h"
#include "tests/client/actor_model/ModelFixture.h"

namespace krel::test {
namespace {

using engine::GameObject;
using engine::Vector3;

// Places every bubble relative to the camera, so the tests don't depend on where the camera module
// puts it. The pose is read once in SetUp, which holds as long as a test leaves the camera where
// it is.
class BubbleTest : public ModelFixture {
protected:
    // A failed assertion in the base SetUp returns only from that function and this one still
    // runs, so the camera is checked here before it is dereferenced.
    void SetUp() override {
        ModelFixture::SetUp();
        ASSERT_NE(Cam(), nullptr);
        // The camera module gets two frames before its pose is read, because every later position
        // is worked out from these two values.
        Frames(2);
        camPos = Cam()->transform()->position();
        fwd = Cam()->transform()->forward();
    }
    // A bubble of `type` on a new object `name` at `ahead` units along the camera's view, its panel made.
    BubbleInfo* Bubble(const std::string& name, BubbbleTypeEnum type, float ahead = 10, bool waitPanel = true) {
        GameObject* go = GameObject::Create(name);
        // No frame runs between adding the component and setting its type, so the per-frame work
        // first meets the bubble with its place and type already chosen.
        go->transform()->SetPosition(camPos + fwd * ahead);
        auto* b = go->AddComponent<BubbleInfo>();
        b->EBubbleType = type;
        // EXPECT is used because ASSERT can't return from a function that yields a value. When the
        // wait fails, the bubble's name is reported and the caller carries on with a null
        // UIRootObj.
        if (waitPanel) {
            EXPECT_TRUE(Until([b] { return b->UIRootObj() != nullptr; })) << name;
        }
        return b;
    }
    // Null when the path leads nowhere or its node holds no RichLabel. The panel itself must exist
    // already, as UIRootObj is dereferenced without a check.
    engine::RichLabel* Label(BubbleInfo* b, const std::string& path) {
        engine::Transform* t = b->UIRootObj()->transform()->Find(path);
        return t ? t->gameObject()->GetComponent<engine::RichLabel>() : nullptr;
    }
    // World-space copies: a place n units ahead is camPos + fwd * n, and a negative n lies behind
    // the camera.
    Vector3 camPos, fwd;
};

// Follows one panel from request to display, then makes a second bubble of another type on an
// object of the same name.
TEST_F(BubbleTest, AWordBubbleIsMadeUnderTheSharedCanvasAndShownOnceViewable) {
    // The helper's wait is turned off so that the test steps the loop itself.
    BubbleInfo* b = Bubble("Hero", BubbbleTypeEnum::BUBBLE_WORD, 10, false);
    Frames(1);
    ASSERT_TRUE(Until([b] { return b->UIRootObj() != nullptr; }));
    GameObject* panel = b->UIRootObj();
    EXPECT_EQ(panel->name(), "Hero_BubbleWord");
    EXPECT_EQ(panel->transform()->parent()->gameObject()->name(), "3DGUIRoot");
    EXPECT_EQ(panel->transform()->parent()->gameObject(), BubbleInfo::UICanvas_3D_Obj());
    EXPECT_TRUE(b->IsAutoSize);
    // The template's root has no Canvas, so the one found here was added while the panel was being
    // made. The overlay component checked on the name panel below is missing from its template in
    // the same way.
    auto* canvas = panel->GetComponent<engine::Canvas>();
    ASSERT_NE(canvas, nullptr);
    EXPECT_TRUE(canvas->overrideSorting());
    EXPECT_TRUE(canvas->HasShaderChannel(engine::AdditionalCanvasShaderChannels::TexCoord1));
    EXPECT_EQ(BubbleInfo::UICanvas_3D_Obj()->layer(), engine::LayerMask::NameToLayer("Bubble3DUI"));
    // One more frame, because the view check that shows the panel runs per frame and not at the
    // moment the panel is made.
    Frames(1);
    EXPECT_TRUE(panel->activeSelf()) << "viewable: shown";
    EXPECT_EQ(BubbleInfo::UICanvas_3D()->worldCamera(), Cam());
    // Neither the template nor the test sets a text, so this is what a new word bubble shows
    // before SetText.
    EXPECT_EQ(Label(b, "Node_Bubble/Image_BG/Text_Word")->text(), "Title");

    // The panel's name joins the object's name and the type, so two objects called "Hero" still
    // get panels that can be told apart.
    BubbleInfo* name = Bubble("Hero", BubbbleTypeEnum::BUBBLE_PLAYERNAME);
    EXPECT_EQ(name->UIRootObj()->name(), "Hero_BubblePlayerName");
    EXPECT_NE(name->UIRootObj()->GetComponent<AddGUIOverlayShader>(), nullptr);
}

// A panel is shown only when its object is both within the length and in front of the camera. With
// a length of 20, 25 fails on distance and 15 passes. -5 is near enough but behind, so being close
// doesn't help it.
TEST_F(BubbleTest, TheViewCheckHidesFarAndBehindPanels) {
    struct Case {
        float ahead;
        bool shown;
    } cases[] = {{25, false}, {15, true}, {-5, false}, {-15, false}, {-50, false}};
    for (const Case& c : cases) {
        BubbleInfo* b = Bubble("C" + std::to_string(int(c.ahead)), BubbbleTypeEnum::BUBBLE_WORD, c.ahead);
        // The length is set after the helper has waited for the panel, so the panel exists in
        // every case and only the next frame's check decides whether it is shown.
        b->CheckCameraCanViewLength = 20;
        Frames(1);
        EXPECT_EQ(b->UIRootObj()->activeSelf(), c.shown) << c.ahead;
        EXPECT_EQ(b->CameraCanView, c.shown) << c.ahead;
    }
}

// All three objects stand 10 units ahead, so any difference in scale comes from the settings.
// RotateSameCamera brings in a depth factor that multiplies UIScale: 0.5 * 2 = 1 for the word
// bubble and 0.35 * 2 = 0.7 for the info bubble with IsCustomSize. Without the switch, UIScale is
// used as it is, so the flat panel stays at 3.
TEST_F(BubbleTest, DepthScalingGrowsOrShrinksWithDistance) {
    BubbleInfo* grow = Bubble("Grow", BubbbleTypeEnum::BUBBLE_WORD, 10);
    grow->RotateSameCamera = true;
    grow->UIScale = {2, 2, 2};
    BubbleInfo* shrink = Bubble("Shrink", BubbbleTypeEnum::BUBBLE_INFO, 10);
    shrink->RotateSameCamera = true;
    shrink->IsCustomSize = true;
    shrink->UIScale = {2, 2, 2};
    BubbleInfo* flat = Bubble("Flat", BubbbleTypeEnum::BUBBLE_INFO, 10);
    flat->UIScale = {3, 3, 3};
    flat->UIRotation = {0, 10, 0};
    // Euler angles read back between 0 and 360, so -30 counts as 330. Adding UIRotation's 10 gives
    // the 340 expected below.
    flat->transform()->SetLocalEulerAngles({0, -30, 0});
    Frames(1);
    EXPECT_NEAR(grow->UIRootObj()->transform()->localScale().x, 0.5f * 2, 1e-3f);
    EXPECT_NEAR(shrink->UIRootObj()->transform()->localScale().x, 0.35f * 2, 1e-3f);
    // A quaternion and its negative describe the same rotation, so the absolute value of the dot
    // product is compared: 1 means that the panel faces exactly as the camera does.
    EXPECT_NEAR(std::abs(engine::Quaternion::Dot(grow->UIRootObj()->transform()->rotation(), Cam()->transform()->rotation())), 1, 1e-4f);
    EXPECT_NEAR(flat->UIRootObj()->transform()->localScale().x, 3, 1e-4f);
    EXPECT_NEAR(flat->UIRootObj()->transform()->localEulerAngles().y, 340, 1e-2f) << "330 + 10";
    // No UIOffset is set, so the panel must sit exactly on its object.
    const Vector3 p = grow->UIRootObj()->transform()->position();
    EXPECT_NEAR((p - (camPos + fwd * 10)).magnitude(), 0, 1e-3f);
}

TEST_F(BubbleTest, TextsComeFromTheirIdsOnlyAboveZero) {
    BubbleInfo* b = Bubble("Info", BubbbleTypeEnum::BUBBLE_INFO);
    b->SetText("Chief", "Hello");
    engine::RichLabel* title = Label(b, "Node_Bubble/Image_BubbleBG/Text_Title");
    engine::RichLabel* message = Label(b, "Node_Bubble/Image_BubbleBG/Text_Message");
    EXPECT_EQ(title->text(), "Chief");
    EXPECT_EQ(message->text(), "Hello");
    // An id of zero means that there is no text to look up. The texts set before must stay and not
    // be blanked.
    b->SetTextID(0, 0);
    EXPECT_EQ(title->text(), "Chief");
    EXPECT_EQ(message->text(), "Hello");
    // Empty texts switch the label objects off. activeSelf reads each object's own flag, so a
    // label doesn't count as hidden merely because its parent is.
    b->SetText("", "");
    EXPECT_FALSE(title->gameObject()->activeSelf());
    EXPECT_FALSE(message->gameObject()->activeSelf());
    EXPECT_FALSE(b->m_Image_BG->gameObject()->activeSelf()) << "an empty title hides the background";
    // A title alone brings the background back, even though the message is still empty.
    b->SetText("Back", "");
    EXPECT_TRUE(title->gameObject()->activeSelf());
    EXPECT_TRUE(b->m_Image_BG->gameObject()->activeSelf());
}

// Gray has two paths, chosen by whether m_Image_BGGray is set: without it the background takes a
// gray material, with it the two images change places. The test runs the first path back to normal
// before it tries the second.
TEST_F(BubbleTest, GraySwapsBackgroundsAndSwitchesOffTheTitleEffects) {
    BubbleInfo* b = Bubble("Info", BubbbleTypeEnum::BUBBLE_INFO);
    ASSERT_NE(b->m_Text_Title_Outline.Get(), nullptr);
    ASSERT_NE(b->m_Text_Title_Shadow.Get(), nullptr);
    // Outline is a kind of Shadow, so a search for a Shadow can also match the Outline, which
    // comes first in the template. Comparing the two pointers proves that both effects were found,
    // not one of them twice.
    EXPECT_NE(static_cast<engine::Shadow*>(b->m_Text_Title_Outline.Get()), b->m_Text_Title_Shadow.Get());
    // The stored colours match the template's red and blue, which confirms that each was taken
    // from its own effect.
    EXPECT_EQ(b->m_Text_Title_OutlineColor, engine::Color(1, 0, 0, 1));
    EXPECT_EQ(b->m_Text_Title_ShadowColor, engine::Color(0, 0, 1, 1));
    // Only a background: the gray material.
    b->SetTitleGray(true);
    ASSERT_TRUE(b->m_Image_BG->material());
    EXPECT_FALSE(b->m_Text_Title_Outline->enabled());
    EXPECT_FALSE(b->m_Text_Title_Shadow->enabled());
    b->SetTitleGray(false);
    // Turning gray off sets the material back to null, the state without an override, and doesn't
    // leave the gray one in place.
    EXPECT_EQ(b->m_Image_BG->material(), nullptr);
    EXPECT_TRUE(b->m_Text_Title_Outline->enabled());

    // With a gray background too: the two swap.
    engine::Image* gray = b->UIRootObj()->transform()->Find("Node_Bubble/Image_BubbleBG/Image_Gray")->gameObject()->GetComponent<engine::Image>();
    // Setting this field is enough to move the same bubble to the swapping path. The next call to
    // SetTitleGray uses it.
    b->m_Image_BGGray = gray;
    b->SetTitleGray(true);
    EXPECT_TRUE(gray->gameObject()->activeSelf());
    EXPECT_FALSE(b->m_Image_BG->gameObject()->activeSelf());
    b->SetTitleGray(false);
    EXPECT_FALSE(gray->gameObject()->activeSelf());
    EXPECT_TRUE(b->m_Image_BG->gameObject()->activeSelf());
}

// The canvas is hidden before this test makes its first bubble, so the choice has to survive the
// making of the panel. The panel keeps its own active flag: showing the canvas again brings it
// back without another step.
TEST_F(BubbleTest, AHiddenSharedCanvasStaysHidden) {
    BubbleInfo::SetUICanvas3DObjShow(false);
    BubbleInfo* b = Bubble("Hero", BubbbleTypeEnum::BUBBLE_WORD);
    Frames(2);
    EXPECT_TRUE(b->UIRootObj()->activeSelf());
    EXPECT_FALSE(BubbleInfo::UICanvas_3D_Obj()->activeSelf());
    BubbleInfo::SetUICanvas3DObjShow(true);
    EXPECT_TRUE(BubbleInfo::UICanvas_3D_Obj()->activeSelf());
}

// A delayed release takes the bubble out of the register at once but leaves the panel alive for a
// second, still placed by its object.
TEST_F(BubbleTest, ADelayedReleaseFollowsItsAnchorForASecond) {
    BubbleInfo* b = Bubble("Hero", BubbbleTypeEnum::BUBBLE_WORD);
    // The reference reads as null once the object is destroyed, so it can be asked about a panel
    // that is already gone. A plain pointer would dangle.
    engine::Ref<GameObject> panel = b->UIRootObj();
    b->Release3DUI(true);
    EXPECT_EQ(BubbleInfo::RegisteredCount(), 0u);
    // The object moves after the release, so a panel found at 12 units shows that it is still
    // being followed and not just left where it was.
    b->transform()->SetPosition(camPos + fwd * 12);
    Frames(5, 0.1);
    ASSERT_TRUE(panel.Get());
    EXPECT_NEAR((panel->transform()->position() - (camPos + fwd * 12)).magnitude(), 0, 1e-3f);
    // 5 steps and then 6 steps of 0.1 s make 1.1 s, just past the one-second delay. At the check
    // above only 0.5 s had gone by.
    Frames(6, 0.1);
    EXPECT_FALSE(panel.Get()) << "gone after 1 s";
    // The component is still on its object, so a few more frames make sure that it doesn't ask for
    // a new panel after the release.
    Frames(3);
    EXPECT_EQ(b->UIRootObj(), nullptr) << "no new panel";

    // Released at once, the panel goes now.
    BubbleInfo* other = Bubble("Other", BubbbleTypeEnum::BUBBLE_WORD);
    engine::Ref<GameObject> p2 = other->UIRootObj();
    other->Release3DUI(false);
    // Checked without stepping the loop: an immediate release destroys the panel within the call.
    EXPECT_FALSE(p2.Get());
}

TEST_F(BubbleTest, TheHeadMarkAnchorIsTheBuffNodeElseTheNameNode) {
    // m01 has both nodes, so it shows that RootBuff wins over Name_01. m03 has only Name_01 and
    // shows the fallback.
    const std::pair<const char*, const char*> cases[] = {{"m01", "RootBuff"}, {"m03", "Name_01"}};
    for (const auto& [model, node] : cases) {
        GameObject* holder = GameObject::Create(std::string("H") + model);
        holder->transform()->SetPosition(camPos + fwd * 10);
        int calls = 0;
        DollControl* doll = DollControl::CreateDollAsync(model, 100, "D", holder->transform(), DollTypeEnum::Player,
                                                         false, false, false, {}, {}, [&](DollControl*) { ++calls; },
                                                         false, 500, 500);
        auto* b = doll->gameObject()->AddComponent<BubbleInfo>();
        b->EBubbleType = BubbbleTypeEnum::BUBBLE_WORD;
        // Asked for before the loop has stepped, while the model is still loading. The request has
        // to be remembered and the node looked up once the model is there.
        b->SetTransToHeadMarkPos(true);
        // The model and the panel load separately and may finish in either order, so the wait
        // covers both.
        ASSERT_TRUE(Until([&] { return calls > 0 && b->UIRootObj() != nullptr; }));
        Frames(1);
        ASSERT_NE(b->m_CustomTrans.Get(), nullptr) << model;
        EXPECT_EQ(b->m_CustomTrans->gameObject()->name(), node);
        EXPECT_NEAR((b->UIRootObj()->transform()->position() - b->m_CustomTrans->position()).magnitude(), 0, 1e-3f);
        // Switching the head mark off drops the anchor, so the bubble no longer holds on to a node
        // of the model.
        b->SetTransToHeadMarkPos(false);
        EXPECT_EQ(b->m_CustomTrans.Get(), nullptr);
    }
}

TEST_F(BubbleTest, ReleasingEveryBubbleTellsTheScriptsOnce) {
    Run("events = {} EventManager = {OnGlobalEvent = function(e) events[#events + 1] = e end}");
    BubbleInfo* a = Bubble("A", BubbbleTypeEnum::BUBBLE_WORD);
    BubbleInfo* b = Bubble("B", BubbbleTypeEnum::BUBBLE_INFO);
    engine::Ref<GameObject> pa = a->UIRootObj(), pb = b->UIRootObj();
    EXPECT_EQ(BubbleInfo::RegisteredCount(), 2u);
    BubbleInfo::ReleaseAllSubNode();
    // Joins the number of events and the first name into one string: two bubbles are released, yet
    // the result must start with 1.
    EXPECT_EQ(Run("return #events .. events[1]"), "1OnReleaseAll3DUINode");
    EXPECT_FALSE(pa.Get());
    EXPECT_FALSE(pb.Get());
    EXPECT_EQ(BubbleInfo::RegisteredCount(), 0u);
    // The template table is emptied together with the bubbles, not only the panels made from it.
    EXPECT_TRUE(BubbleInfo::PrefabDic().empty());
}

TEST_F(BubbleTest, ScriptSettingsReplaceTemplatesAndPaths) {
    // The table is keyed by the number of the bubble type: 2 is BUBBLE_WORD and 3 is
    // BUBBLE_CUSTOM. The settings are in place before the first bubble, whose panel is then made
    // with them.
    Run("BubbleInfo.InitLuaBubbleInfo({[2] = {text_title_path = 'Node_Bubble/Image_BG', prefab_name = ''}, "
        "[3] = {prefab_name = 'UI_BubbleInfo_Item'}})");
    EXPECT_EQ(BubbleInfo::GetLuaBubbleInfoValue(2, "text_title_path"), std::optional<std::string>("Node_Bubble/Image_BG"));
    // Type 1 has no entry, and that reads as no value rather than as an empty string.
    EXPECT_EQ(BubbleInfo::GetLuaBubbleInfoValue(1, "prefab_name"), std::nullopt);
    BubbleInfo* b = Bubble("Hero", BubbbleTypeEnum::BUBBLE_WORD);
    // Node_Bubble/Image_BG exists in the word template but carries an Image and no RichLabel, so
    // the title comes out null without an error.
    EXPECT_EQ(b->TextTitle(), nullptr) << "the setting's path holds no text";
    EXPECT_EQ(BubbleInfo::PrefabDic().at(BubbbleTypeEnum::BUBBLE_CUSTOM).Name, "UI_BubbleInfo_Item");

    GameObject* go = GameObject::Create("Custom");
    go->transform()->SetPosition(camPos + fwd * 10);
    // No type is set on this component: Create3DUIByCustomPrefab turns it into BUBBLE_CUSTOM
    // itself, as checked below.
    auto* c = go->AddComponent<BubbleInfo>();
    // Filled by the callback once the panel is made, so it also serves as the condition of the
    // wait.
    GameObject* made = nullptr;
    c->Create3DUIByCustomPrefab("MyPanel", "UI_BubblePlayerName_Item", true, [&](GameObject* p) { made = p; });
    ASSERT_TRUE(Until([&] { return made != nullptr; }));
    EXPECT_EQ(made->name(), "MyPanel");
    EXPECT_EQ(c->EBubbleType, BubbbleTypeEnum::BUBBLE_CUSTOM);
    EXPECT_TRUE(c->RotateSameCamera);
    EXPECT_NE(made->GetComponent<AddGUIOverlayShader>(), nullptr);
    c->Create3DUIByCustomPrefab("", "X", false, nullptr);
    EXPECT_EQ(c->UIRootObj(), made) << "an empty name does nothing";
}

// Reaches from the object to the component that the script holds as "b", so one test can act on it
// from both sides.
BubbleInfo* b_native(GameObject* go) { return go->GetComponent<BubbleInfo>(); }

TEST_F(BubbleTest, ScriptsReachTheBubblesMembers) {
    GameObject* go = GameObject::Create("Hero");
    manager->Lua()->Set("b", go->AddComponent<BubbleInfo>());
    // Asks only for the type of each name, which proves the binding without calling it. These
    // belong to the class table, the next list to an instance.
    for (const char* m : {"SetUICanvas3DObjShow", "ReleaseAllSubNode", "InitLuaBubbleInfo", "GetLuaBubbleInfoValue"})
        EXPECT_EQ(Run(std::string("return type(BubbleInfo.") + m + ")"), "function") << m;
    for (const char* m : {"Create3DUIByCustomPrefab", "SetCustomTrans", "SetText", "SetTextID", "Release3DUI",
                          "Set3DUIShowState", "SetTitleGray", "SetTransToHeadMarkPos", "RunUIObjLoadCompleteCallback",
                          "CheckMainCameraCanView"})
        EXPECT_EQ(Run(std::string("return type(b.") + m + ")"), "function") << m;
    // A script function is stored in a native callback field and then called from C++. The counter
    // rises only if the argument compares equal to "b", so "1" proves both the call and the
    // identity of the object.
    Run("n = 0 b.LoadUIObjCompleteCall = function(x) n = n + (x == b and 1 or 0) end");
    ASSERT_TRUE(b_native(go)->LoadUIObjCompleteCall);
    b_native(go)->LoadUIObjCompleteCall(b_native(go));
    EXPECT_EQ(Run("return tostring(n)"), "1");
    // IsLoadOk is false because the loop hasn't stepped since the component was added. The enum
    // reads back as its number, and whole numbers come back without a decimal part.
    EXPECT_EQ(Run("b.EBubbleType = BubbleInfo.BubbbleTypeEnum.BUBBLE_WORD b.CustomScale = 2 b.UIOffset = Vector3.New(0, 1, 0) "
                  "return b.EBubbleType .. ',' .. b.CustomScale .. ',' .. b.UIOffset.y .. ',' .. tostring(b.IsLoadOk)"),
              "2,2,1,false");
    // A null native pointer has to reach scripts as nil, or their own checks for nil would fail.
    EXPECT_EQ(Run("return tostring(b.UIRootObj) .. tostring(b == b)"), "niltrue");
    // Writing to the field raises a script error, which pcall turns into false.
    EXPECT_EQ(Run("return tostring(pcall(function() b.UIRootObj = nil end))"), "false") << "read-only";
    // Scripts see the enum values as plain numbers, so changing their order in C++ would break
    // this check and the one after it.
    EXPECT_EQ(Run("return tostring(BubbleInfo.BubbbleTypeEnum.Num)"), "4");
    EXPECT_EQ(Run("return DollTypeEnum.UIShowRt .. ',' .. DollTypeEnum.Npc"), "9,10");
    // Three values joined without separators: 10, "RTCamera" and 16.
    EXPECT_EQ(Run("return RTCameraCtrl.OneOffset .. RTCameraCtrl.Name .. RTCameraCtrl.texture_depth"), "10RTCamera16");
    EXPECT_EQ(Run("return type(DollControl.CreateDollAsync) .. type(DollControl.ReDoReleaseResource)"), "functionfunction");
    EXPECT_EQ(Run("return ShowUIModelBase.m_RT_side .. type(ShowUIModelBase.CreateLight) .. "
                  "type(ShowCharacterModel.GetInst().ShowPlayerModel) .. type(ShowCharacterModel.New().HidePlayerModel)"),
              "100functionfunctionfunction");
}

}  // namespace
}  // namespace krel::test
