// The tutorial guide on an authored overlay under the interface root, with a test Lua, targets in another panel
// and in a world-space canvas, the scheduler's busy flag, injected pointers and the virtual clock.
#include <gtest/gtest.h>

#include "client/scene/SceneSchedulerImpl.h"
#include "client/scene/SceneSchedulerNative.h"
#include "client/script/ConstDefine/ManagerName.h"
#include "client/ui/UIScript/Tutorial/TutorialHelper.h"
#include "engine/core/Time.h"
#include "engine/scene/Instantiate.h"
#include "tests/client/ui_panels/PanelFixture.h"

using namespace engine;

namespace {

// The frame length in seconds used for stepping, so that one frame is one poll of the search: a
// time-out of 0.5 s is 0.5 / 0.025 = 20 polls.
constexpr double kPoll = 0.025;

// Mask (hollow or circle), block, proxy with the forwarder, arrow holder; the guide on the stretched root.
std::string Overlay(bool circle) {
    // Both covers use the same object and transform ids, so either one fits the same place in the
    // panel. The component ids differ (32 for the mask, 33 for the circle) and must agree with the
    // reference chosen for the guide below.
    const std::string cover =
        circle ? R"({"id": 30, "name": "Circle", "transform": {"type": "RectTransform", "id": 31, "fields":
                      {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}},
                   "components": [{"type": "Image", "id": 32, "fields": {"color": [0, 0, 0, 0.6]}},
                                  {"type": "TutorialCircle", "id": 33, "fields": {"_targetRect": {"ref": 11}}}]})"
               : R"({"id": 30, "name": "Mask", "transform": {"type": "RectTransform", "id": 31, "fields":
                      {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}},
                   "components": [{"type": "HollowOutMask", "id": 32, "fields": {"color": [0, 0, 0, 0.6]}}]})";
    // Just one of the two fields is written, so the guide has either a mask or a circle and the
    // other reference stays empty.
    const std::string cover_field = circle ? R"("Circle": {"ref": 33})" : R"("m_hollowMask": {"ref": 32})";
    // References name the ids of transforms and components further down: 11 proxy, 21 block, 13
    // forwarder, 41 arrow. Renumbering a child means changing its reference too. Later children
    // lie over earlier ones, which puts the proxy above the cover and the block, where it receives
    // the taps.
    return R"({"id": 1, "name": "TutorialPanel", "transform": {"type": "RectTransform", "id": 2, "fields":
                 {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}},
              "components": [{"type": "TutorialHelper", "id": 3, "fields": {"m_transProxy": {"ref": 11},
                 "m_transBlock": {"ref": 21}, "m_forward": {"ref": 13}, "m_arrowParent": {"ref": 41}, )" +
           cover_field + R"(}}],
              "children": [)" +
           cover + R"(,
                 {"id": 20, "name": "Block", "transform": {"type": "RectTransform", "id": 21}},
                 {"id": 10, "name": "Proxy", "transform": {"type": "RectTransform", "id": 11},
                  "components": [{"type": "NoDrawBlock", "id": 12}, {"type": "EventForward", "id": 13}]},
                 {"id": 40, "name": "Arrow", "transform": {"type": "RectTransform", "id": 41}}]})";
}

// Stores names rather than objects, so an entry stays readable after its object is gone, and a
// search that ends without a result leaves 'none' and still counts.
const char* kGuideLua = R"(
found = {}
function onFound(go) found[#found + 1] = go and go.name or 'none' end
function count() return #found end
)";

class Clicks : public Behaviour, public IPointerClickHandler {
public:
    int n = 0;
    // Counts delivered clicks, however they arrive: from the event system or from the forwarder.
    void OnPointerClick(PointerEventData&) override { ++n; }
};

// Builds the interface with one guide overlay and one separate panel that holds the guided
// elements. Tests call Build() first, place targets with Child(), and then drive the polls by
// stepping frames; what the search reports is collected on the Lua side and read back through
// Found() and FoundAt().
class TutorialGuideTest : public krel::test::PanelFixture {
protected:
    TutorialHelper* Build(bool circle = false) {
        // Comes first, because the helper global and its FindAction are set in this Lua state
        // further down.
        StartLua(kGuideLua);
        ui = UIManager::GetInst();
        EXPECT_NE(ui, nullptr);
        WriteTemplate("UIPrefab/TutorialPanel", Overlay(circle));
        WriteTemplate("UIPrefab/TutorialPanelCircle", Overlay(true));
        // Both templates are written in any case; the flag decides which of them is loaded.
        auto* prefab = Resources::Load<GameObject>(circle ? "UIPrefab/TutorialPanelCircle" : "UIPrefab/TutorialPanel");
        EXPECT_NE(prefab, nullptr);
        overlay = Instantiate(prefab, UIManager::Root());
        helper = overlay->GetComponent<TutorialHelper>();
        EXPECT_NE(helper, nullptr);
        SetGlobal("helper", helper);
        // The search does not start without a FindAction, so it is set here for every test that
        // uses Build().
        Lua("helper.FindAction = onFound");
        // Another screen with the guided element.
        panel = GameObject::CreateWith<RectTransform>("Panel");
        panel->transform()->SetParent(UIManager::Root(), false);
        Stretch(panel);
        // The overlay lies over every other screen.
        overlay->transform()->SetAsLastSibling();
        // One frame passes before the test touches the guide, so it works on an overlay that has
        // already been through an update.
        Step(kPoll);
        return helper;
    }
    // Anchors at the parent's corners and a size delta of zero make the rectangle as large as its
    // parent, so panel and overlay cover the same area and their local coordinates agree.
    static void Stretch(GameObject* go) {
        auto* rt = static_cast<RectTransform*>(go->transform());
        rt->SetAnchors(Vector2(0, 0), Vector2(1, 1));
        rt->SetSizeDelta(Vector2(0, 0));
    }
    // Parented first, without keeping the world place, so that size and position are then set in
    // the parent's terms. The anchors stay at their default, the parent's centre, hence a position
    // of (0, 0) is the middle of the panel.
    RectTransform* Child(const char* name, GameObject* parent, Vector2 pos, Vector2 size) {
        auto* go = GameObject::CreateWith<RectTransform>(name);
        go->transform()->SetParent(parent->transform(), false);
        auto* rt = static_cast<RectTransform*>(go->transform());
        rt->SetSizeDelta(size);
        rt->SetAnchoredPosition(pos);
        return rt;
    }
    int Found() { return int(Eval("count()").ToNumber()); }
    // Counts from 1, as Lua tables do: FoundAt(1) is the first report.
    std::string FoundAt(int i) { return Eval("found[" + std::to_string(i) + "]").ToString(); }
    RectTransform* Proxy() { return helper->m_transProxy.Get(); }
    RectTransform* Block() { return helper->m_transBlock.Get(); }
    SceneSchedulerNative* Scheduler() {
        return AppFacade::Instance().AddManager<SceneSchedulerNative>(ManagerName::SceneScheduler);
    }
    void Poll(int n = 1) { Step(kPoll, n); }

    // Plain pointers into the scene; Build() sets them, and they are of no use once the overlay or
    // panel is destroyed.
    UIManager* ui = nullptr;
    GameObject* overlay = nullptr;
    GameObject* panel = nullptr;
    TutorialHelper* helper = nullptr;
};

}  // namespace

// Checks the surface scripts see: which functions are bound, which members stay hidden, how enum
// values and fields pass, and that wrong arguments are ignored.
TEST_F(TutorialGuideTest, ScriptsSeeTheGuideCircleMaskAndSides) {
    Build();
    for (const char* m : {"FindGameObject", "Wait", "SetTarget", "ArrowFollow", "ReleaseFollow", "ForwardEvent",
                          "CoypBatch", "TutorialCircle.FocusTarget", "TutorialCircle.RefreshCenter",
                          "TutorialCircle.HideCirlce", "KrelEngine.UI.HollowOutMask.SetTarget"}) {
        // Bare names belong to the guide and get its prefix, so "Wait" becomes
        // "TutorialHelper.Wait"; names with a dot are taken as full paths.
        const std::string expr = std::string(m).find('.') == std::string::npos ? "TutorialHelper." + std::string(m) : m;
        EXPECT_EQ(Eval("type(" + expr + ")").ToString(), "function") << expr;
    }
    for (const char* hidden : {"TutorialHelper._FindTarget", "TutorialHelper._CheckTimeout", "TutorialHelper.m_targetPath",
                               "TutorialHelper.GetArrowLocalPos", "TutorialCircle.DoAnime", "TutorialCircle._radius",
                               "ContentRatioFitter", "HollowOutMask"}) {
        // "HollowOutMask" is nil here although its SetTarget was found above: the mask is
        // reachable only under its namespace, not as a global.
        EXPECT_EQ(Eval("type(" + std::string(hidden) + ")").ToString(), "nil") << hidden;
    }
    // Scripts may pass these as plain numbers, so the order of the enum is part of the interface.
    // The two values fit counting clockwise from Top at 0.
    EXPECT_EQ(Eval("ElementSide.RightBottom").ToNumber(), 3);
    EXPECT_EQ(Eval("ElementSide.LeftTop").ToNumber(), 7);
    // Fields read as values and write through.
    SetGlobal("mask", helper->m_hollowMask.Get());
    Lua("mask.IsHollowEvent = true; helper.EventAction = function() end; helper.AnyClickAction = nil");
    EXPECT_TRUE(helper->m_hollowMask->IsHollowEvent);
    EXPECT_TRUE(helper->EventAction.IsAlive());
    EXPECT_EQ(Eval("type(helper.Circle)").ToString(), "nil");
    auto* circle = overlay->AddComponent<TutorialCircle>();
    SetGlobal("circle", circle);
    Lua("helper.Circle = circle; circle.MaxRadius = 150; r = circle.MaxRadius; t = circle.AnimTime");
    EXPECT_EQ(helper->Circle.Get(), circle);
    EXPECT_EQ(Eval("r").ToNumber(), 150);
    // Compared with a tolerance because 0.3 has no exact binary form and the value may pass
    // through a float.
    EXPECT_NEAR(Eval("t").ToNumber(), 0.3, 1e-6);
    // Bad input from scripts is ignored, not thrown.
    Lua("helper:SetTarget(nil, true); helper:ForwardEvent(nil, 0); helper:ForwardEvent(helper.gameObject, 9); "
        "helper:CoypBatch({'', 'No/Such'}, nil); helper:ArrowFollow(42)");
    // The third bad call named a valid object but an unknown forward type, 9; even so no target
    // may be kept.
    EXPECT_EQ(helper->m_forward->Target.Get(), nullptr);
}

// The time-out is counted in polls, and a time-out of 0 means searching without end. A search that
// runs out reports once, with no object, so the script can go on; starting another one stops the
// search before it.
TEST_F(TutorialGuideTest, SearchTimesOutByPollsAndNeverWithoutATimeOut) {
    Build();
    // No time-out: keeps polling.
    helper->FindGameObject("/UICanvas/GUIRoot/Panel/Missing", 0, 0, false);
    // 200 polls are 5 seconds, ten times the time-out used next, and the search is still running
    // after them.
    Poll(200);
    EXPECT_EQ(Found(), 0);
    EXPECT_TRUE(helper->searchRoutine().IsRunning());
    // 0.5 s: ends after 20 polls with no argument (one frame first, then one poll a frame).
    helper->FindGameObject("/UICanvas/GUIRoot/Panel/Missing", 0, 0.5f, false);
    // The first frame only starts the search, so 20 frames hold 19 counted polls and the report is
    // due on the next one.
    Poll(20);
    EXPECT_EQ(Found(), 0);
    Poll(1);
    ASSERT_EQ(Found(), 1) << "the first search was stopped, the second timed out once";
    EXPECT_EQ(FoundAt(1), "none");
    Poll(40);
    EXPECT_EQ(Found(), 1);
    EXPECT_FALSE(helper->searchRoutine().IsRunning());

    // An inactive target counts down too; ignoring the active state reports it.
    RectTransform* target = Child("Target", panel, Vector2(0, 0), Vector2(10, 10));
    target->gameObject()->SetActive(false);
    // The last argument lifts the check on the state of the object found, not the lookup by path,
    // which does not see inactive objects. The search therefore keeps polling until the target is
    // switched on.
    helper->FindGameObject("/UICanvas/GUIRoot/Panel/Target", 0, 0, true);
    Poll(2);
    EXPECT_EQ(Found(), 1) << "inactive objects are not found by path";
    target->gameObject()->SetActive(true);
    Poll(2);
    ASSERT_EQ(Found(), 2);
    EXPECT_EQ(FoundAt(2), "Target");
    helper->FindGameObject("/UICanvas/GUIRoot/Panel/Target", 0, 0, false);
    Poll(1);
    target->gameObject()->SetActive(false);  // found, then hidden before it showed
    Poll(30);
    EXPECT_EQ(Found(), 3) << "found on the first poll";
    // The target is hidden again and no time-out is given, so this search finds nothing and stays
    // silent.
    helper->FindGameObject("/UICanvas/GUIRoot/Panel/Target", 0, 0, true);
    Poll(3);
    EXPECT_EQ(Found(), 3);
}

// A target has to be found, visible through all its parents, and outside a scene switch before it
// is reported; an optional wait follows after that.
TEST_F(TutorialGuideTest, SearchWaitsForActiveTargetsAndForTheSceneSwitch) {
    Build();
    Child("Target", panel, Vector2(0, 0), Vector2(10, 10));
    // Under a hidden screen: polled until it shows.
    panel->SetActive(false);
    // Target is active by its own flag and hidden just by its panel, so the state in the whole
    // hierarchy is what counts.
    helper->FindGameObject("Panel/Target", 0, 0, false);
    Poll(10);
    EXPECT_EQ(Found(), 0);

    // A switch is under way: reported only after it ends.
    SceneSchedulerNative* scheduler = Scheduler();
    // Set by hand in place of a real switch. The panel is shown while the flag is up, so from then
    // on the busy state alone holds the report back.
    scheduler->m_kScheduler->m_bIsBusy = true;
    panel->SetActive(true);
    Poll(10);
    EXPECT_EQ(Found(), 0);
    scheduler->m_kScheduler->m_bIsBusy = false;
    Poll(2);
    ASSERT_EQ(Found(), 1);
    EXPECT_EQ(FoundAt(1), "Target");

    // A wait time counts real time from the moment the target became usable (the game's scale does not matter).
    engine::Time::SetTimeScale(4.0f);
    // At a scale of 4, a wait in game time would be over after five frames (5 * 0.025 * 4 = 0.5).
    // In real time the 19 polls after the first frame make 0.475 s, still short of 0.5, and two
    // more make 0.525.
    helper->FindGameObject("Panel/Target", 0.5f, 0, false);
    Poll(1);  // the first frame
    Poll(19);
    EXPECT_EQ(Found(), 1);
    Poll(2);
    EXPECT_EQ(Found(), 2);
    // The scale is global, so it goes back to normal before the test ends.
    engine::Time::SetTimeScale(1.0f);
}

// A guide runs one search at a time. The new one must replace the path and the routine of the old,
// and a callback may start another search while the current one is just ending.
TEST_F(TutorialGuideTest, OneSearchAtATimeEachWithItsOwnPath) {
    Build();
    Child("A", panel, Vector2(0, 0), Vector2(10, 10));
    RectTransform* b = Child("B", panel, Vector2(0, 0), Vector2(10, 10));
    b->gameObject()->SetActive(false);
    helper->FindGameObject("Panel/B", 0, 0, false);
    helper->FindGameObject("Panel/A", 0.1f, 0, false);
    // Shown only now, so that the first search would have something to report if it were still
    // running; the single entry "A" proves that it is not.
    b->gameObject()->SetActive(true);
    Poll(20);
    ASSERT_EQ(Found(), 1) << "the second search stopped the first";
    EXPECT_EQ(FoundAt(1), "A");

    // Nothing starts for an empty path or without FindAction.
    helper->FindGameObject("", 0, 0, false);
    EXPECT_FALSE(helper->searchRoutine().IsRunning());
    Lua("helper.FindAction = nil");
    helper->FindGameObject("Panel/A", 0, 0, false);
    Poll(5);
    EXPECT_EQ(Found(), 1);

    // A FindAction may start the next search from inside itself; a raising one is logged, not thrown.
    Lua("helper.FindAction = function(go) onFound(go); if #found == 2 then helper:FindGameObject('Panel/B', 0, 0, false) "
        "else error('boom') end end");
    // One entry exists already. This search adds the second, which makes the callback start the
    // one for B from inside itself; that adds the third and takes the error branch.
    helper->FindGameObject("Panel/A", 0, 0, false);
    Poll(5);
    // The name is stored before the error is raised, so the entry counts even though the callback
    // fails.
    ASSERT_EQ(Found(), 3);
    EXPECT_EQ(FoundAt(3), "B");
    EXPECT_TRUE(Logged("boom"));

    // The overlay going away ends its search.
    helper->FindGameObject("Panel/Missing", 0, 0, false);
    Object::Destroy(overlay);
    // Destroy takes effect with the frame rather than at once, so frames are stepped before the
    // count is read.
    Poll(2);
    EXPECT_EQ(Found(), 3);
}

// Covers a target in the interface: matched once by SetTarget, matched again by a repeated call
// about every second, and followed each frame after ArrowFollow until ReleaseFollow.
TEST_F(TutorialGuideTest, InterfaceTargetMovesProxyAndBlockAndFollowing) {
    Build();
    RectTransform* target = Child("Target", panel, Vector2(100, 50), Vector2(200, 80));
    helper->SetTarget(target, true);
    EXPECT_TRUE(helper->m_is2D);
    for (RectTransform* rt : {Proxy(), Block()}) {
        EXPECT_NEAR(rt->localPosition().x, 100, 1e-2f);
        EXPECT_NEAR(rt->localPosition().y, 50, 1e-2f);
        EXPECT_NEAR(rt->rect().width, 200, 1e-2f);
        EXPECT_NEAR(rt->rect().height, 80, 1e-2f);
    }
    HollowOutMask* mask = helper->m_hollowMask.Get();
    EXPECT_TRUE(mask->IsHollowEvent);
    EXPECT_EQ(mask->m_Target.Get(), Proxy());
    // The hole in the mask takes the edges of the target: left is 100 - 200 / 2 = 0 and top is 50
    // + 80 / 2 = 90.
    EXPECT_NEAR(mask->m_targetMin.x, 0, 1e-2f);
    EXPECT_NEAR(mask->m_targetMax.y, 90, 1e-2f);
    EXPECT_TRUE(helper->IsInvoking("_MatchTargetSizeAndPosition"));

    // The repeated match resizes after a second; following moves proxy and arrow every frame.
    target->SetSizeDelta(Vector2(300, 80));
    // Half a second is too early for the repeated match, so the proxy keeps the old width of 200;
    // the two steps after it bring the time to 1.5 s, past the first repetition.
    Step(0.5);
    EXPECT_NEAR(Proxy()->rect().width, 200, 1e-2f);
    Step(0.5, 2);
    EXPECT_NEAR(Proxy()->rect().width, 300, 1e-2f);
    helper->ArrowFollow(ElementSide::Right);
    target->SetAnchoredPosition(Vector2(-40, 10));
    Step(kPoll);
    EXPECT_NEAR(Proxy()->localPosition().x, -40, 1e-2f);
    // The arrow's centre is the new x of -40, plus half of the new width (300 / 2 = 150), plus a
    // gap of 35.
    EXPECT_NEAR(helper->m_arrowParent->localPosition().x, -40 + 150 + 35, 1e-2f);
    EXPECT_NEAR(helper->m_arrowParent->localPosition().y, 10, 1e-2f);
    helper->ReleaseFollow();
    // Releasing also puts the arrow holder back to the origin, so it does not stay where the last
    // target was.
    EXPECT_EQ(helper->m_arrowParent->localPosition(), Vector3(0, 0, 0));
    target->SetAnchoredPosition(Vector2(0, 0));
    Step(kPoll);
    EXPECT_NEAR(Proxy()->localPosition().x, -40, 1e-2f) << "no longer following";

    // A second target cancels the old repetition; the new one still repeats.
    RectTransform* other = Child("Other", panel, Vector2(0, 0), Vector2(20, 20));
    helper->SetTarget(other, false);
    // The hollow flag is taken from the newest call, so the earlier true does not survive.
    EXPECT_FALSE(mask->IsHollowEvent);
    EXPECT_TRUE(helper->IsInvoking("_MatchTargetSizeAndPosition"));
}

// The proxy lies exactly over the button and takes its taps, so the button hears of a tap only
// through the forwarder. That hands on one click, tells the script through EventAction, and then
// drops its callback.
TEST_F(TutorialGuideTest, HollowTapsReachTheTargetAndForwardedOnesReportBack) {
    Build();
    Canvas::ForceUpdateCanvases();
    RectTransform* target = Child("Button", panel, Vector2(0, 0), Vector2(120, 120));
    auto* clicks = target->gameObject()->AddComponent<Clicks>();
    target->gameObject()->AddComponent<Image>();
    Lua("events_n = 0; helper.EventAction = function() events_n = events_n + 1 end");
    // The target is set before the forwarding, so the proxy already covers the button when the
    // taps come.
    helper->SetTarget(target, false);
    helper->ForwardEvent(target->gameObject(), EventForward::ForwardType::Click);
    Step(kPoll);
    // The proxy sits over the button: the tap goes to the forwarder, which passes it on once.
    const Vector2 middle(float(Screen::width()) / 2, float(Screen::height()) / 2);
    // Press and release are a frame apart so that the input sees both. The second round checks
    // that nothing more is forwarded after the first success.
    for (int i = 0; i < 2; ++i) {
        Input::BeginTouch(0, middle);
        Step(kPoll);
        Input::EndTouch(0);
        Step(kPoll);
    }
    EXPECT_EQ(clicks->n, 1);
    EXPECT_EQ(Eval("events_n").ToNumber(), 1);
    EXPECT_FALSE(bool(helper->m_forward->SuccessAction));
}

// A target outside the interface is measured by projecting its bounds, children included, through
// the main camera to the screen, and from there into the overlay's own space. Without a main
// camera there is no such projection, so nothing moves.
TEST_F(TutorialGuideTest, SceneTargetsAreSizedFromTheirScreenCorners) {
    Build();
    RectTransform* target = Child("Target", panel, Vector2(10, 10), Vector2(10, 10));
    // Without a main camera a scene target leaves proxy and block alone.
    auto* world = GameObject::CreateWith<RectTransform>("WorldCanvas");
    world->AddComponent<Canvas>()->SetRenderMode(RenderMode::WorldSpace);
    // Placed at the origin in world units, away from where it sat as an overlay.
    world->transform()->SetPosition(Vector3(0, 0, 0));
    world->transform()->SetLocalScale(Vector3(1, 1, 1));
    auto* sign = GameObject::CreateWith<RectTransform>("Sign");
    sign->transform()->SetParent(world->transform(), false);
    auto* signRt = static_cast<RectTransform*>(sign->transform());
    signRt->SetSizeDelta(Vector2(2, 1));
    // Centred at 1.5 and 1 wide, it runs from 1 to 2, while the sign itself ends at 1; the bounds
    // reach 2 only if children are counted.
    RectTransform* stick = Child("Stick", sign, Vector2(1.5f, 0), Vector2(1, 0.5f));  // out to x 2
    (void)stick;
    const Vector3 proxyAt = Proxy()->localPosition();
    helper->SetTarget(signRt, false);
    EXPECT_FALSE(helper->m_is2D);
    // The call has recorded that the target is not an interface one, but the proxy stays where it
    // was for lack of a camera.
    EXPECT_EQ(Proxy()->localPosition(), proxyAt);

    auto* camGo = GameObject::Create("Main Camera");
    camGo->SetTag("MainCamera");
    auto* cam = camGo->AddComponent<Camera>();
    cam->SetOrthographic(true);
    // The orthographic size is half of the visible height, so 5 shows 10 units from bottom to top.
    cam->SetOrthographicSize(5);
    camGo->transform()->SetPosition(Vector3(0, 0, -10));
    helper->SetTarget(target, false);  // an interface target first: the block goes there
    const Vector3 blockAt = Block()->localPosition();
    helper->SetTarget(signRt, false);
    // The bounds run from (-1, -0.5) to (2, 0.5); the orthographic camera shows 10 units over the screen height.
    const float ppu = float(Screen::height()) / 10;
    const Vector2 mid(float(Screen::width()) / 2, float(Screen::height()) / 2);
    const Vector2 lo(mid.x - 1 * ppu, mid.y - 0.5f * ppu), hi(mid.x + 2 * ppu, mid.y + 0.5f * ppu);
    auto* own = static_cast<RectTransform*>(overlay->transform());
    Vector2 localLo, localHi;
    // The same conversion the proxy needs: from screen pixels to the overlay's local space,
    // through the interface camera and not the main one.
    RectTransformUtility::ScreenPointToLocalPointInRectangle(own, lo, ui->UICamera(), localLo);
    RectTransformUtility::ScreenPointToLocalPointInRectangle(own, hi, ui->UICamera(), localHi);
    EXPECT_NEAR(Proxy()->localPosition().x, (localLo.x + localHi.x) / 2, 0.05f);
    EXPECT_NEAR(Proxy()->localPosition().y, (localLo.y + localHi.y) / 2, 0.05f);
    EXPECT_NEAR(Proxy()->rect().width, localHi.x - localLo.x, 0.05f);
    EXPECT_NEAR(Proxy()->rect().height, localHi.y - localLo.y, 0.05f);
    // The ratio is 3 to 1 with the child and would be 2 to 1 for the sign alone.
    EXPECT_GT(Proxy()->rect().width, 2.9f * Proxy()->rect().height) << "the child sticking out is included";
    EXPECT_EQ(Block()->localPosition(), blockAt) << "the block is not moved for scene targets";
}

// The arrow sits outside the proxy, at half its size plus a gap that differs by axis: 35 sideways
// and 25 up or down. For a proxy of 100 by 40 at (10, 20), Right is 10 + 50 + 35 = 95 and Top is
// 20 + 20 + 25 = 65; corners combine the two.
TEST_F(TutorialGuideTest, ArrowSidesFollowTheTable) {
    Build();
    Proxy()->SetSizeDelta(Vector2(100, 40));
    Proxy()->SetLocalPosition(Vector3(10, 20, 0));
    struct Case {
        ElementSide side;
        Vector3 at;
    };
    // The last case is a number outside the enum: following still starts, but the arrow lands on
    // the proxy's centre without any offset.
    for (const Case& c : {Case{ElementSide::Top, {10, 65, 0}}, Case{ElementSide::RightTop, {95, 65, 0}},
                          Case{ElementSide::Right, {95, 20, 0}}, Case{ElementSide::RightBottom, {95, -25, 0}},
                          Case{ElementSide::Bottom, {10, -25, 0}}, Case{ElementSide::LeftBottom, {-75, -25, 0}},
                          Case{ElementSide::Left, {-75, 20, 0}}, Case{ElementSide::LeftTop, {-75, 65, 0}},
                          Case{ElementSide(42), {10, 20, 0}}}) {
        SCOPED_TRACE(int(c.side));
        helper->ArrowFollow(c.side);
        EXPECT_TRUE(helper->m_needFollow);
        EXPECT_EQ(helper->m_arrowParent->localPosition(), c.at);
    }
    // Without a proxy: released.
    Object::DestroyImmediate(Proxy()->gameObject());
    // ArrowFollow itself notices the destroyed proxy: it ends the following that the loop above
    // had left on and puts the arrow back to the origin.
    helper->ArrowFollow(ElementSide::Top);
    EXPECT_FALSE(helper->m_needFollow);
    EXPECT_EQ(helper->m_arrowParent->localPosition(), Vector3(0, 0, 0));
    EXPECT_EQ(helper->GetArrowLocalPos(ElementSide::Top), Vector3(0, 0, 0));
}

TEST_F(TutorialGuideTest, WaitCopiesAndAnyTap) {
    Build();
    // Wait counts scaled time, calls once and lets go of the function.
    engine::Time::SetTimeScale(2.0f);
    Lua("waited = 0; helper:Wait(0.5, function() waited = waited + 1 end)");
    // At scale 2 a step of 0.1 counts as 0.2, so two steps make 0.4 and the third passes 0.5. The
    // ten steps afterwards show that the function does not run again.
    Step(0.1, 2);
    EXPECT_EQ(Eval("waited").ToNumber(), 0);
    Step(0.1, 1);
    EXPECT_EQ(Eval("waited").ToNumber(), 1);
    Step(0.1, 10);
    EXPECT_EQ(Eval("waited").ToNumber(), 1);
    engine::Time::SetTimeScale(1.0f);

    // Copies of found paths under a parent, at the source's world place and rotation and its local scale.
    RectTransform* icon = Child("Icon", panel, Vector2(30, 40), Vector2(10, 10));
    icon->SetLocalScale(Vector3(2, 2, 1));
    icon->SetLocalEulerAngles(Vector3(0, 0, 30));
    auto* holder = GameObject::CreateWith<RectTransform>("Holder");
    holder->transform()->SetParent(overlay->transform(), false);
    // Scaled down so that the kind of scale kept can be seen: a copy that held its world size
    // would need a local scale of 4, but 2 is expected, the icon's own.
    holder->transform()->SetLocalScale(Vector3(0.5f, 0.5f, 1));
    // Paths that lead to no object are passed over without ending the batch, so one copy comes out
    // of three entries.
    helper->CoypBatch({"Panel/Icon", "Panel/Nothing", ""}, holder->transform());
    ASSERT_EQ(holder->transform()->childCount(), 1);
    Transform* copy = holder->transform()->GetChild(0);
    EXPECT_EQ(copy->gameObject()->name(), "Icon(Clone)");
    EXPECT_EQ(copy->position(), icon->position());
    EXPECT_EQ(copy->localScale(), Vector3(2, 2, 1));
    EXPECT_NEAR(Quaternion::Angle(copy->rotation(), icon->rotation()), 0, 1e-3f);

    // Any tap: reported on the release after a press, mouse or touch; not for both in one frame.
    Lua("taps = 0; helper.AnyClickAction = function() taps = taps + 1 end");
    // A tap is reported on the release, so the count is still 0 with the finger down and rises a
    // frame after it lifts.
    Input::BeginTouch(0, Vector2(5, 5));
    Step(kPoll);
    EXPECT_EQ(Eval("taps").ToNumber(), 0);
    Input::EndTouch(0);
    Step(kPoll);
    EXPECT_EQ(Eval("taps").ToNumber(), 1);
    Input::SetMousePosition(Vector2(5, 5));
    Input::PressMouseButton(0);
    Step(kPoll);
    Input::ReleaseMouseButton(0);
    Step(kPoll);
    EXPECT_EQ(Eval("taps").ToNumber(), 2);
    // Both happen before the next frame, so no frame sees the button held, and the release has no
    // earlier press to belong to.
    Input::PressMouseButton(0);
    Input::ReleaseMouseButton(0);
    Step(kPoll, 3);
    EXPECT_EQ(Eval("taps").ToNumber(), 2) << "a press and release in one frame is no tap";
}

// With the circle in place of the mask, SetTarget passes the hollow flag to the circle and
// refreshes its centre, and no repeated match is scheduled.
TEST_F(TutorialGuideTest, CircleOverlayTakesTheHollowFlagAndReReadsItsCentre) {
    Build(true);
    TutorialCircle* circle = helper->Circle.Get();
    ASSERT_NE(circle, nullptr);
    // Given by hand so that the centre the circle writes can be read back from the material.
    circle->_mat = Material::Create("UI/TutorialCircle");
    RectTransform* target = Child("Target", panel, Vector2(-60, 30), Vector2(50, 50));
    helper->SetTarget(target, true);
    EXPECT_TRUE(circle->IsHollowEvent);
    EXPECT_FALSE(helper->IsInvoking("_MatchTargetSizeAndPosition"));
    // The centre equals the proxy's position after the move, so the proxy has to be placed before
    // the circle reads it; the other way round it would show the previous spot.
    EXPECT_NEAR(circle->_mat->GetVector("_Center").x, Proxy()->anchoredPosition().x, 1e-3f);
    EXPECT_NEAR(circle->_mat->GetVector("_Center").x, -60, 1e-2f);
}

namespace {
// Uses the plain script fixture and skips Build(), so there is no game manager to run the guide's
// routines.
class TutorialNoManagerTest : public krel::test::ScriptFixture {};
}  // namespace

// Both calls need the game manager to carry their routines. Without one they log a warning and
// return, so an overlay placed in a bare scene does not crash.
TEST_F(TutorialNoManagerTest, NothingStartsWithoutTheGameManager) {
    auto* helper = GameObject::CreateWith<RectTransform>("Overlay")->AddComponent<TutorialHelper>();
    helper->FindGameObject("A/B", 0, 1, false);
    helper->Wait(1, nullptr);
    EXPECT_FALSE(helper->searchRoutine().IsRunning());
    // The path is stored before the manager is looked for, so it is set even though no search
    // runs.
    EXPECT_EQ(helper->m_targetPath, "A/B");
    EXPECT_TRUE(log->Has(LogType::Warning, "[TutorialHelper]no GameManager, FindGameObject not started"));
    EXPECT_TRUE(log->Has(LogType::Warning, "[TutorialHelper]no GameManager, Wait not started"));
}
