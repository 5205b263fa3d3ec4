/*
 * Runs the widgets that link the engine to Lua and to the screen. Red markers are woken, given
 * ids, clicked, reset and destroyed, and their calls on RedHintMgr are compared in order.
 * Animation events reach a Lua function by direct call and from a playing clip. A bar follows an
 * object through two cameras, and a toast with a countdown is drawn into a screenshot whose pixels
 * are read back. The bar and picture fixtures also clear static interface state before and after a
 * test.
 */
#include <cstdlib>
#include <set>
#include <string>

#include "HintsFixture.h"
#include "client/script/Framework/Core/Facade.h"
#include "client/ui/Adapter/ScalerAdjust.h"
#include "client/ui/PanelManager.h"
#include "client/ui/UIManager.h"
#include "engine/content/AnimationClip.h"
#include "engine/content/Resources.h"
#include "engine/content/Texture2D.h"
#include "engine/core/Time.h"
#include "engine/render/GlyphCache.h"
#include "engine/render/Pictures.h"
#include "engine/ui/Camera.h"
#include "tests/support/TestPaths.h"

namespace {

using engine::GameObject;

class RedMarkerTest : public hints::HintsFixture {
protected:
    // A marker on an object that wakes only when activated.
    RedMarker* Sleeping(const char* name = "Dot") {
        GameObject* go = GameObject::Create(name);
        go->SetActive(false);
        return go->AddComponent<RedMarker>();
    }
};

TEST_F(RedMarkerTest, ReportsOneFrameAfterEnablingAndAtOnceOnIdsAndOnlyWhenValid) {
    // Mark id 0: never a call.
    RedMarker* none = Sleeping("None");
    // Enabling, clicking, clearing and disabling are all tried with id 0, and none of them may
    // reach the manager.
    none->gameObject()->SetActive(true);
    Step(0.1, 2);
    none->Click();
    none->Clear();
    none->gameObject()->SetActive(false);
    EXPECT_EQ(Calls(), "");

    // Set while inactive: reported one frame after activation.
    RedMarker* m = Sleeping();
    // On an inactive marker the id is just stored. The call goes out after activation and the
    // one-frame wait.
    m->SetMarkID(5);
    EXPECT_EQ(Calls(), "");
    m->gameObject()->SetActive(true);
    EXPECT_EQ(Calls(), "");
    Step(0.1);
    EXPECT_EQ(Calls(), "enable 5");
    // Three more steps show that the enable is sent once and not repeated each frame.
    Step(0.1, 3);
    m->Click();
    EXPECT_EQ(Calls(), "enable 5;click 5");
    // The marker is already running, so the new id is reported without a wait, and no disable is
    // sent for the old one.
    m->SetMarkID(6);
    EXPECT_EQ(Calls(), "enable 5;click 5;enable 6");

    // Enabled and disabled in one frame: only the disable.
    ResetCalls();
    // Each way of switching off sends its own disable, which gives two. The enable between them is
    // still waiting for its frame when the marker goes off again, so it is dropped.
    m->gameObject()->SetActive(false);
    m->gameObject()->SetActive(true);
    m->SetEnabled(false);
    Step(0.1, 3);
    EXPECT_EQ(Calls(), "disable 6;disable 6");
    EXPECT_FALSE(m->manuSetMarkID);
}

TEST_F(RedMarkerTest, AnExtraIdIsAwaitedAndClearForgetsWhatIsDynamic) {
    RedMarker* m = Sleeping();
    m->markID = 3;
    m->withExtID = true;
    m->gameObject()->SetActive(true);
    // With withExtID set and no extra id yet, the marker holds back: neither the enable nor the
    // click is sent.
    Step(0.1, 3);
    m->Click();
    EXPECT_EQ(Calls(), "");
    // The extra id completes the pair, so the enable that was held back goes out at once.
    m->SetExtID(std::string("a"));
    EXPECT_EQ(Calls(), "enable 3/a");
    // The two-argument form changes mark id and extra id together and sends one enable, not one
    // for each.
    m->SetExtID(8, std::string("b"));
    EXPECT_EQ(Calls(), "enable 3/a;enable 8/b");

    ResetCalls();
    m->dynamicMarkID = true;
    m->Clear();
    // The disable carries the ids as they were before the clear. It must be sent first, or the
    // manager would be told about id 0.
    EXPECT_EQ(Calls(), "disable 8/b");
    EXPECT_EQ(m->markID, 0);
    EXPECT_FALSE(m->extID.has_value());
    EXPECT_FALSE(m->manuSetMarkID || m->manuSetExtID);
    // Not dynamic: the mark id stays, the extra id goes.
    m->dynamicMarkID = false;
    m->SetExtID(4, std::string("c"));
    m->Clear();
    EXPECT_EQ(m->markID, 4);
    EXPECT_FALSE(m->extID.has_value());
}

TEST_F(RedMarkerTest, ResetRulesAtCreationForcedAndOnDestroy) {
    // The first four fields are the marker's flags going in. The last two are what should be left
    // after creation: the mark id, and whether an extra id remains.
    struct Case {
        bool dynamic, withExt, manuMark, manuExt;
        int32_t mark;
        bool ext;
    };
    // The two ids are judged apart. The mark id goes when it is dynamic and manuMark is off, the
    // extra id when withExt is on and manuExt is off. In the last row the mark id 9 is therefore
    // kept, while the extra id is dropped.
    const Case cases[] = {
        {false, false, false, false, 9, true},  // nothing to forget
        {true, false, false, false, 0, true},   // a dynamic id not set by a script goes
        {true, false, true, false, 9, true},    // one set by a script stays
        {false, true, false, false, 9, false},  // an extra id not set by a script goes
        {true, true, true, true, 9, true},      // both set by a script stay
        {true, true, true, false, 9, false},
    };
    for (const Case& c : cases) {
        RedMarker* m = Sleeping();
        m->dynamicMarkID = c.dynamic;
        m->withExtID = c.withExt;
        m->manuSetMarkID = c.manuMark;
        m->manuSetExtID = c.manuExt;
        // Both ids are filled in each case, so a value that was forgotten differs from one that
        // was kept.
        m->markID = 9;
        m->extID = "x";
        m->gameObject()->SetActive(true);  // creation resets
        EXPECT_EQ(m->markID, c.mark) << c.dynamic << c.withExt << c.manuMark << c.manuExt;
        EXPECT_EQ(m->extID.has_value(), c.ext) << c.dynamic << c.withExt << c.manuMark << c.manuExt;
        // Filled again, so the forced reset has something to clear. It has to empty both ids
        // whatever the four flags say.
        m->markID = 9;
        m->extID = "x";
        m->Reset(true);
        EXPECT_EQ(m->markID, 0);
        EXPECT_FALSE(m->extID.has_value());
        // Destroyed in the same frame, so no marker from this loop lives on into the next case.
        engine::Object::DestroyImmediate(m->gameObject());
    }
    // Lets anything still waiting run out before the recorded calls are emptied for the next part.
    Step(0.1, 2);

    // Destroyed before its one-frame wait ran: no enable comes later.
    ResetCalls();
    RedMarker* m = Sleeping();
    m->markID = 2;
    m->gameObject()->SetActive(true);
    engine::Object::DestroyImmediate(m->gameObject());
    Step(0.1, 3);
    // Destroying sends the disable even though the matching enable never went out.
    EXPECT_EQ(Calls(), "disable 2");
}

TEST_F(RedMarkerTest, ScriptsSetIdsAndAFailingManagerIsLogged) {
    RedMarker* m = Sleeping();
    m->gameObject()->SetActive(true);
    L().Set("m", m);
    // SetMarkID(12) sends nothing, as the extra id is still missing. SetExtID('row') then sends
    // the enable. From Lua the number of arguments picks the form, so (13, 'col') sets both ids.
    L().DoString("m.withExtID = true m:SetMarkID(12) m:SetExtID('row') m:Click() m:SetExtID(13, 'col')");
    EXPECT_EQ(Calls(), "enable 12/row;click 12/row;enable 13/col");
    EXPECT_EQ(Run("return tostring(m.markType == RedMarkType.Notice) .. ' ' .. m.markID .. ' ' .. m.extID"),
              "true 13 col");
    // Assigning nil empties the optional value on the C++ side, and a Lua function is held there
    // as a live reference.
    L().DoString("m.extID = nil m.customCallback = function() end");
    EXPECT_FALSE(m->extID.has_value());
    EXPECT_TRUE(m->customCallback.IsAlive());

    // The manager's function is replaced while the marker is in use, and the next click already
    // runs the new one.
    L().DoString("function RedHintMgr.OnClick() error('manager broke') end");
    m->SetExtID(std::string("z"));
    // The Lua error must end up in the log and not come out of Click as an exception, which would
    // end the test.
    m->Click();
    m->Click();
    EXPECT_GE(ErrorLines("manager broke"), 1);
    m->Clear();
    // No click of id 13 is listed, since the replaced function raises before noting anything. The
    // disable at the end shows that the marker still works after the errors.
    EXPECT_EQ(Calls(), "enable 12/row;click 12/row;enable 13/col;enable 13/z;disable 13/z");
}

class BridgeTest : public hints::HintsFixture {};

TEST_F(BridgeTest, AnimationEventsReachLuaWithAndWithoutASelfTable) {
    GameObject* go = GameObject::Create("Animated");
    auto* bridge = go->AddComponent<AnimationEventToLua>();
    bridge->TriggerAnimationEvent(1);  // no function: nothing
    // Notes how many arguments came, then the first (its name if it is a table) and the second, so
    // one text shows whether a self table was passed.
    bridge->animationEvent = Fn("function(...) local a = {...} note(#a .. ' ' .. tostring(a[1] and (type(a[1]) == 'table' and a[1].name or a[1])) .. ' ' .. tostring(a[2])) end");
    // Without a self table the event id is the sole argument, which gives "1 4 nil".
    bridge->TriggerAnimationEvent(4);
    // From here on the table comes first and the id second, so the clip's event gives "2 owner 7".
    bridge->InitLuaSelf(Table("{ name = 'owner' }"));
    // Through the animation's own event, as the clips fire it.
    auto* animation = go->AddComponent<engine::Animation>();
    std::string error;
    // The clip names the bridge's method as text and passes 7 as its integer. The event sits at
    // 0.2 in a clip of 0.5 seconds.
    auto clip = engine::AnimationClip::Parse(
        nlohmann::json::parse(R"({"length": 0.5, "events": [{"time": 0.2, "functionName": "TriggerAnimationEvent",
                                  "intParameter": 7}]})"),
        error);
    ASSERT_TRUE(clip) << error;
    clip->SetName("hit");
    animation->SetClips({engine::AssetHandle<engine::AnimationClip>(clip)});
    animation->Play();
    // Five steps of 0.1 cover the whole clip, and the event may be recorded just once.
    Step(0.1, 5);
    EXPECT_EQ(Calls(), "1 4 nil;2 owner 7");

    L().Set("bridge", bridge);
    // The failing handler is called from inside a script. The error must be logged by the bridge
    // and not travel back through DoString.
    L().DoString("bridge.animationEvent = function() error('event broke') end bridge:TriggerAnimationEvent(2)");
    EXPECT_GE(ErrorLines("event broke"), 1);
    // Both the self table and the function can be replaced later, and the bridge still delivers
    // after the earlier error.
    L().DoString("bridge:InitLuaSelf({}) bridge.animationEvent = function(s, id) note('id ' .. id) end "
                 "bridge:TriggerAnimationEvent(3)");
    EXPECT_EQ(Calls(), "1 4 nil;2 owner 7;id 3");
}

class HPBarFollowTest : public hints::HintsFixture {
protected:
    void SetUp() override {
        HintsFixture::SetUp();
        // These three keep static state, so a panel or camera from an earlier test would otherwise
        // still be found here.
        Tovrel::PanelManager::Clear();
        UIManager::ResetForTests();
        ScalerAdjust::ResetForTests();
        engine::Resources::SetRoot(krel::test::SourceDir() + "/sample/packaged/Resources");
    }
    void TearDown() override {
        Tovrel::PanelManager::Clear();
        UIManager::ResetForTests();
        ScalerAdjust::ResetForTests();
        HintsFixture::TearDown();
    }
};

TEST_F(HPBarFollowTest, FollowsThroughBothCamerasAndDeletesItselfLater) {
    GameObject* target = GameObject::Create("Creature");
    target->transform()->SetPosition({2, 1, 10});
    GameObject* bar = GameObject::CreateWith<engine::RectTransform>("HPBar");
    // An odd starting point, so that a bar left alone can't be mistaken for one that was placed at
    // the origin.
    bar->transform()->SetPosition({11, 22, 33});
    auto* follow = bar->AddComponent<HPBarFollow>();
    follow->FollowGameObject = target;
    EXPECT_EQ(follow->offsetY, -100.0f);

    // No main camera (the camera rig's is set aside): it stays where it is.
    while (engine::Camera* rig = engine::Camera::main()) rig->gameObject()->SetTag("Untagged");
    Step(0.1, 2);
    EXPECT_EQ(bar->transform()->position(), engine::Vector3(11, 22, 33));

    GameObject* camObj = GameObject::Create("Main Camera");
    camObj->SetTag("MainCamera");
    auto* main = camObj->AddComponent<engine::Camera>();
    Step(0.1);
    engine::Camera* ui = Tovrel::PanelManager::UICamera();
    ASSERT_NE(ui, nullptr);
    // The main camera turns the target's place into a screen point, and the interface camera turns
    // that into a world point on its own side.
    engine::Vector3 expected = ui->ScreenToWorldPoint(main->WorldToScreenPoint(target->transform()->position()));
    // The depth is flattened to 0 within the parent, so only x and y are compared with the
    // expected point.
    EXPECT_EQ(bar->transform()->localPosition().z, 0.0f);
    engine::Vector3 placed = bar->transform()->position();
    EXPECT_NEAR(placed.x, expected.x, 1e-3f);
    EXPECT_NEAR(placed.y, expected.y, 1e-3f);
    // The element follows a moving object.
    target->transform()->SetPosition({-3, 0, 10});
    Step(0.1);
    EXPECT_NE(bar->transform()->position(), placed);

    // The reference does not keep the object alive. It turns false once the object is destroyed,
    // so it can be tested safely afterwards.
    engine::Ref<GameObject> held(bar);
    L().Set("follow", follow);
    L().DoString("follow.offsetY = 5 follow:Delete()");
    EXPECT_EQ(follow->offsetY, 5.0f);
    // Four steps of 0.25 make a full second, and the bar must still exist. It is gone after one
    // more such step and a short one.
    Step(0.25, 4);
    EXPECT_TRUE(held);
    Step(0.25, 1);
    Step(0.1);
    EXPECT_FALSE(held);
    // The Lua global still names the destroyed component, and calling a method on it must raise an
    // error.
    EXPECT_THROW(L().DoString("follow:Delete()"), std::exception);
}

}  // namespace

namespace {

// A toast with a running countdown on the interface root, drawn into a screenshot.
constexpr const char* kCountdownToast = R"({"format": "krel-template", "version": 1, "root": {
  "id": 1, "name": "CountdownToast", "active": false, "layer": 5,
  "transform": {"type": "RectTransform", "id": 2, "fields": {"sizeDelta": [420, 90]}},
  "components": [{"type": "Image", "id": 3, "fields": {"color": [0.1, 0.1, 0.3, 0.9]}}],
  "children": [{"id": 10, "name": "Time", "layer": 5,
    "transform": {"type": "RectTransform", "id": 11, "fields": {"sizeDelta": [400, 60]}},
    "components": [{"type": "Label", "id": 12, "fields": {"fontSize": 40}},
                   {"type": "CountDownTimer", "id": 13, "fields": {"isChinese": true, "timeFormat": 3}}]}]}})";

// Builds on the bar's fixture for its resets and its resource folder. The tests of that fixture
// are not run again for this one.
class PictureTest : public HPBarFollowTest {
protected:
    void SetUp() override {
        HPBarFollowTest::SetUp();
        // The glyph cache is static too. It is emptied before the font is chosen and again at the
        // end, so that this font does not reach other tests.
        engine::GlyphCache::Reset();
        engine::GlyphCache::SetFontFile("/usr/share/fonts/truetype/wqy/wqy-microhei.ttc");
    }
    void TearDown() override {
        engine::GlyphCache::Reset();
        HPBarFollowTest::TearDown();
    }
};

TEST_F(PictureTest, AToastWithACountdownIsDrawn) {
    ASSERT_NE(UIManager::GetInst(), nullptr);
    engine::RectTransform* safe = UIManager::SafeRectTransform();
    ASSERT_NE(safe, nullptr);
    auto prefab = engine::Prototype::Load(kCountdownToast);
    ASSERT_TRUE(prefab);
    GameObject* hostObj = GameObject::CreateWith<engine::RectTransform>("Toasts");
    // The host gets the same layer, 5, as the nodes in the template.
    hostObj->SetLayer(5);
    hostObj->transform()->SetParent(safe, false);
    auto* toasts = hostObj->AddComponent<UIReplaceDisplayItem>();
    toasts->Prefab = prefab.get();
    // Has to be set before AddOne, since the first toast is shown during that call. The countdown
    // of 90061 seconds is 86400 + 3600 + 60 + 1, one of each unit, which makes the text
    // "1d01h01m01s".
    toasts->OnShowNext = [](GameObject* item) {
        item->GetComponentInChildren<CountDownTimer>()->StartTimer(90061, 0);
    };
    toasts->AddOne();
    ASSERT_EQ(toasts->records().size(), 1u);
    auto* label = toasts->records()[0].ItemGo->GetComponentInChildren<engine::Label>();
    EXPECT_EQ(label->text(), "1d01h01m01s");

    const std::string file = persistent.str() + "/countdown_toast.png";
    // The picture is asked for two frames ahead, so the three steps that follow are enough for it
    // to be written.
    engine::Pictures::ScheduleScreenshot(engine::Time::frameCount() + 2, file);
    Step(0.5, 3);
    // After 1.5 seconds the text has gone down by one whole second, and the minute keeps its two
    // digits.
    EXPECT_EQ(label->text(), "1d01h01m00s");
    std::FILE* f = std::fopen(file.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    std::vector<uint8_t> bytes;
    // The character is read into an int, so that the byte 255 is not taken for the end of the
    // file.
    for (int c; (c = std::fgetc(f)) != EOF;) bytes.push_back(uint8_t(c));
    std::fclose(f);
    // The 1 x 1 size is just a start. LoadImage replaces it with the picture's own, so width and
    // height are read afterwards.
    engine::Texture2D shot(1, 1);
    ASSERT_TRUE(shot.LoadImage(bytes));
    // The toast's panel and the text's glyphs: more than the clear colour and one fill.
    std::set<uint32_t> colours;
    const int w = shot.width(), h = shot.height();
    // Scans 420 x 90 pixels around the middle of the picture, the same numbers as the toast's size
    // in the template.
    for (int y = h / 2 - 45; y < h / 2 + 45; ++y)
        for (int x = w / 2 - 210; x < w / 2 + 210; ++x) {
            auto c = shot.GetPixel(x, y);
            // Packs red, green and blue into one number and leaves alpha out, so that the set
            // counts visible colours only.
            colours.insert(uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b);
        }
    EXPECT_GT(colours.size(), 3u);
    // When the variable is set, its value is the path the picture is copied to, replacing a file
    // already there.
    if (const char* keep = std::getenv("KREL_KEEP_PICTURE")) std::filesystem::copy_file(file, keep,
        std::filesystem::copy_options::overwrite_existing);
}

}  // namespace
