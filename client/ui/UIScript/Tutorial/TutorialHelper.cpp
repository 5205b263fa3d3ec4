/*
 * Guides the player to an element of another screen and reports back to Lua. A script usually
 * calls FindGameObject, gets the object through FindAction, and passes its rectangle to SetTarget,
 * which lays the proxy over it. The hollow mask and the arrow then take their place from the
 * proxy, so the proxy must be matched before either is placed. Update keeps position and arrow in
 * step while following, and a one-second timer also refreshes the size when a mask is used.
 * Routines run on the game manager's object and hold this guide by Ref, which they test again
 * after each wait.
 */
#include "client/ui/UIScript/Tutorial/TutorialHelper.h"

#include <algorithm>
#include <exception>

#include "client/scene/SceneSchedulerNative.h"
#include "client/script/Manager/GameManager.h"
#include "client/script/Utility/LuaHelper.h"
#include "client/ui/UIManager.h"
#include "client/ui/UIScript/Tutorial/ContentRatioFitter.h"
#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/lua/LuaStack.h"
#include "engine/math/Bounds.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Instantiate.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Input.h"

using engine::GameObject;
using engine::Ref;
using engine::RectTransform;
using engine::Vector2;
using engine::Vector3;

namespace {

constexpr const char* kMatchName = "_MatchTargetSizeAndPosition";
// What one poll counts off a time-out, in single precision as the scripts' time-outs are.
constexpr float kPollSeconds = 0.025f;

// On null the callers just return, so the script sees a warning in the log but gets no callback.
Tovrel::GameManager* GameManagerFor(const char* operation) {
    Tovrel::GameManager* gm = Tovrel::LuaHelper::GetGameManager();
    if (!gm) engine::Log::Warning(engine::Format("[TutorialHelper]no GameManager, {0} not started", operation));
    return gm;
}

// Lua errors end at the call: they are logged, never thrown back into the caller's Lua.
template <class... A>
void CallLua(const engine::lua::LuaFunction& fn, const A&... args) {
    if (!fn.IsAlive()) return;
    engine::lua::LuaFunction keep = fn;  // the call may replace the field
    try {
        keep.Call(args...);
    } catch (const std::exception& e) {
        engine::Log::Exception(e);
    }
}

// Only the first touch is looked at; further fingers neither start nor end a tap.
bool PrimaryPressed() {
    if (engine::Input::GetMouseButtonDown(0)) return true;
    return engine::Input::touchCount() > 0 && engine::Input::GetTouch(0).phase == engine::TouchPhase::Began;
}

bool PrimaryReleased() {
    if (engine::Input::GetMouseButtonUp(0)) return true;
    return engine::Input::touchCount() > 0 && engine::Input::GetTouch(0).phase == engine::TouchPhase::Ended;
}

}  // namespace

// ---- searching

void TutorialHelper::FindGameObject(const std::string& path, float waitTime, float timeout, bool ignoreActive) {
    m_targetPath = path;
    Tovrel::GameManager* gm = GameManagerFor("FindGameObject");
    if (!gm) return;
    // One search at a time, each with its own path: two would both report the newer target.
    search_.Stop();
    search_ = {};
    search_ = gm->StartCoroutine(_FindTarget(Ref<TutorialHelper>(this), path, waitTime, timeout, ignoreActive));
}

// Counts a fixed amount per poll instead of measuring time. With a time-out of 0.05 the first poll
// leaves 0.025 and the second leaves 0, which ends the search.
bool TutorialHelper::_CheckTimeout(float& remaining) {
    remaining -= kPollSeconds;
    if (remaining > 0) return false;
    // Cleared before the script runs, because FindAction may start a new search. Clearing
    // afterwards would drop the new search's handle, and leaving it set would make FindGameObject
    // stop the routine that is making this call.
    search_ = {};
    CallLua(FindAction);
    return true;
}

// Same order as in _CheckTimeout, for the same reason. Here the script receives the object, while
// a time-out calls FindAction with no argument.
void TutorialHelper::CallFound(GameObject* found) {
    search_ = {};
    CallLua(FindAction, found);
}

// The path is taken by value because the routine outlives the call that started it, and a
// reference could dangle after the first wait.
engine::Routine TutorialHelper::_FindTarget(Ref<TutorialHelper> self, std::string path, float waitTime,
                                            float timeout, bool ignoreActive) {
    // Without a live FindAction or a path the search ends silently, with no time-out report
    // either.
    if (!self || !self->FindAction.IsAlive() || path.empty()) co_return;
    // Waiting a frame first lets FindGameObject store the handle before CallFound or _CheckTimeout
    // clears it.
    co_await engine::NextFrame{};
    if (!self) co_return;
    const bool hasTimeout = timeout > 0;
    float remaining = timeout;
    const float interval = self->m_Interval;
    for (;;) {
        // Polls spent here are not counted, so a long scene change does not use up the time-out.
        while (SceneSchedulerNative::IsBusy()) {
            co_await engine::WaitForSecondsRealtime{interval};
            if (!self) co_return;
        }
        // Held by Ref, since the object can be destroyed during the waits below.
        Ref<GameObject> found = GameObject::Find(path);
        if (!found) {
            co_await engine::WaitForSecondsRealtime{interval};
            if (!self) co_return;
            if (hasTimeout && self->_CheckTimeout(remaining)) co_return;
            continue;
        }
        // Waiting for the object to show draws on the same remaining time as waiting for it to
        // exist.
        if (!ignoreActive) {
            while (found && !found->activeInHierarchy()) {
                co_await engine::WaitForSecondsRealtime{interval};
                if (!self) co_return;
                if (hasTimeout && self->_CheckTimeout(remaining)) co_return;
            }
            // Destroyed while we waited for it to show: look the path up again.
            if (!found) continue;
        }
        // Checked again because a scene change may have begun while the object was still inactive.
        while (SceneSchedulerNative::IsBusy()) {
            co_await engine::WaitForSecondsRealtime{interval};
            if (!self) co_return;
        }
        if (waitTime > 0) {
            co_await engine::WaitForSecondsRealtime{waitTime};
            if (!self) co_return;
            // Gone during the extra wait: the search starts over with whatever time is left, not
            // with a fresh time-out.
            if (!found) continue;
        }
        self->CallFound(found.Get());
        co_return;
    }
}

// Waits are independent of each other and of the search. The routine holds no reference to this
// guide, and OnDestroy stops only the search, so the function is still called after the guide is
// gone.
void TutorialHelper::Wait(float seconds, engine::lua::LuaFunction fn) {
    Tovrel::GameManager* gm = GameManagerFor("Wait");
    if (!gm) return;
    gm->StartCoroutine(_Wait(seconds, std::move(fn)));
}

engine::Routine TutorialHelper::_Wait(float seconds, engine::lua::LuaFunction fn) {
    co_await engine::WaitForSeconds{seconds};
    // Released before the call, so that it runs once.
    engine::lua::LuaFunction once = std::move(fn);
    fn = nullptr;
    CallLua(once);
}

void TutorialHelper::OnDestroy() {
    // The routine lives on the game manager's object but reads this guide.
    search_.Stop();
    search_ = {};
}

// ---- targets

void TutorialHelper::SetTarget(RectTransform* target, bool hollowEvent) {
    if (!target) return;
    m_followTarget = target;
    // A target under the same root as the overlay can be compared with it directly; one under
    // another root is projected through the main camera.
    m_is2D = target->root() == transform()->root();
    // Position and size are set at once, so the hole fits before the first timer tick.
    _MatchTargetSizeAndPosition(false);
    if (HollowOutMask* mask = m_hollowMask.Get()) {
        mask->IsHollowEvent = hollowEvent;
        // Cancelled first, so that repeated calls do not pile up timers. The timer passes false
        // and thus also follows changes in size, which the per-frame update skips.
        CancelInvoke(kMatchName);
        InvokeRepeating(kMatchName, 1, 1, [this] { _MatchTargetSizeAndPosition(false); });
    } else if (TutorialCircle* circle = Circle.Get()) {
        circle->IsHollowEvent = hollowEvent;
    }
}

// Does nothing once the target is destroyed or released, so a timer that is still running is
// harmless and the hole stays where it was. The mask wins over the circle when both are set.
void TutorialHelper::_MatchTargetSizeAndPosition(bool onlyPos) {
    if (!m_followTarget) return;
    if (m_is2D)
        _Set2DTarget(onlyPos);
    else
        _Set3DTarget(onlyPos);
    if (HollowOutMask* mask = m_hollowMask.Get())
        mask->SetTarget(m_transProxy.Get());
    else if (TutorialCircle* circle = Circle.Get())
        circle->RefreshCenter();
}

void TutorialHelper::_Set2DTarget(bool onlyPos) {
    RectTransform* target = m_followTarget.Get();
    auto* own = dynamic_cast<RectTransform*>(transform());
    if (!target || !own) return;
    const engine::Rect r = ContentRatioFitter::CalculateRelativeRect(own, target);
    // A rectangle at (-50, 20) measuring 100 by 40 gives the middle (0, 40). This places the
    // pivot, so proxy and block cover the target exactly when their pivots are centred.
    const Vector3 middle(r.x + r.width / 2, r.y + r.height / 2, 0);
    for (RectTransform* rt : {m_transProxy.Get(), m_transBlock.Get()}) {
        if (!rt) continue;
        rt->SetLocalPosition(middle);
        if (onlyPos) continue;
        rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, r.width);
        rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, r.height);
    }
}

void TutorialHelper::_Set3DTarget(bool onlyPos) {
    RectTransform* target = m_followTarget.Get();
    engine::Camera* cam = engine::Camera::main();
    auto* own = dynamic_cast<RectTransform*>(transform());
    if (!target || !cam || !own) return;
    const engine::Bounds b = engine::RectTransformUtility::CalculateRelativeRectTransformBounds(target);
    // Two opposite corners of the bounds are projected, then sorted per axis, because the
    // projection can swap them. Points (300, 200) and (340, 150) give hi (340, 200) and lo (300,
    // 150).
    const Vector3 s1 = cam->WorldToScreenPoint(target->TransformPoint(b.center + b.extents));
    const Vector3 s2 = cam->WorldToScreenPoint(target->TransformPoint(b.center - b.extents));
    const Vector2 hi(std::max(s1.x, s2.x), std::max(s1.y, s2.y));
    const Vector2 lo(std::min(s1.x, s2.x), std::min(s1.y, s2.y));
    // Without an interface root there is no interface camera: screen pixels then.
    UIManager* ui = UIManager::UICanvasObj() ? UIManager::GetInst() : nullptr;
    const engine::Camera* uiCam = ui ? ui->UICamera() : nullptr;
    Vector2 localHi, localLo;
    engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(own, hi, uiCam, localHi);
    engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(own, lo, uiCam, localLo);
    RectTransform* proxy = m_transProxy.Get();
    if (!proxy) return;
    // Only the proxy is moved for such targets; m_transBlock keeps its place.
    proxy->SetLocalPosition(Vector3((localHi.x + localLo.x) / 2, (localHi.y + localLo.y) / 2, 0));
    if (onlyPos) return;
    proxy->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, localHi.x - localLo.x);
    proxy->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, localHi.y - localLo.y);
}

// ---- arrow

Vector2 TutorialHelper::GetBoundsOffset(ElementSide side) const {
    const RectTransform* proxy = m_transProxy.Get();
    if (!proxy) return Vector2(0, 0);
    // Offsets run from the proxy's centre to beyond its edge. For a proxy of 100 by 60 and the
    // default arrow offset, x is 50 + 35 = 85 and y is 30 + 25 = 55, so LeftBottom gives (-85,
    // -55).
    const Vector2 half = proxy->rect().size() * 0.5f;
    const float x = half.x + m_arrowOffset.x;
    const float y = half.y + m_arrowOffset.y;
    switch (side) {
        case ElementSide::Top: return Vector2(0, y);
        case ElementSide::RightTop: return Vector2(x, y);
        case ElementSide::Right: return Vector2(x, 0);
        case ElementSide::RightBottom: return Vector2(x, -y);
        case ElementSide::Bottom: return Vector2(0, -y);
        case ElementSide::LeftBottom: return Vector2(-x, -y);
        case ElementSide::Left: return Vector2(-x, 0);
        case ElementSide::LeftTop: return Vector2(-x, y);
    }
    // Reached only for a value outside the enum; the arrow then sits on the proxy's centre.
    return Vector2(0, 0);
}

// The result is in the space of the proxy's parent, so the arrow's parent object must be placed in
// that same space.
Vector3 TutorialHelper::GetArrowLocalPos(ElementSide side) const {
    const RectTransform* proxy = m_transProxy.Get();
    if (!proxy) return Vector3(0, 0, 0);
    const Vector3 p = proxy->localPosition();
    const Vector2 off = GetBoundsOffset(side);
    return Vector3(p.x + off.x, p.y + off.y, 0);
}

// Needs an earlier SetTarget to keep moving: without m_followTarget the arrow is placed once, and
// Update leaves it there.
void TutorialHelper::ArrowFollow(ElementSide side) {
    if (!m_transProxy) {
        ReleaseFollow();
        return;
    }
    m_needFollow = true;
    m_arrowSide = side;
    if (engine::Transform* arrow = m_arrowParent.Get()) arrow->SetLocalPosition(GetArrowLocalPos(side));
}

// Also forgets the target, which idles the match timer until the next SetTarget.
void TutorialHelper::ReleaseFollow() {
    if (engine::Transform* arrow = m_arrowParent.Get()) arrow->SetLocalPosition(Vector3(0, 0, 0));
    m_followTarget = nullptr;
    m_needFollow = false;
}

// ---- forwarding and copies

void TutorialHelper::ForwardEvent(GameObject* target, EventForward::ForwardType type) {
    EventForward* forward = m_forward.Get();
    if (!target || !forward) return;
    forward->Target = target;
    forward->EventType = type;
    // The action is stored in another component that may outlive this guide, so it holds a Ref and
    // not a bare pointer.
    Ref<TutorialHelper> self(this);
    forward->SuccessAction = [self] {
        if (TutorialHelper* h = self.Get()) h->_OnForwardSuccess();
    };
}

void TutorialHelper::_OnForwardSuccess() {
    // Cleared before the script runs, so that EventAction can call ForwardEvent again without
    // losing the action just set.
    if (EventForward* forward = m_forward.Get()) forward->SuccessAction = nullptr;
    CallLua(EventAction);
}

void TutorialHelper::CoypBatch(const std::vector<std::string>& paths, engine::Transform* parent) {
    // Checked anew for each path through the Ref; without a parent nothing is copied.
    Ref<engine::Transform> keepParent(parent);
    for (const std::string& path : paths) {
        if (path.empty()) continue;
        if (GameObject* source = GameObject::Find(path)) _Copy2Tutorial(source, keepParent.Get());
    }
}

void TutorialHelper::_Copy2Tutorial(GameObject* source, engine::Transform* parent) {
    if (!source || !parent) return;
    GameObject* copy = engine::Instantiate(source);
    if (!copy) return;
    engine::Transform* t = copy->transform();
    // Parented first, then moved: position and rotation are world values and must be set under the
    // final parent to land on the source. The scale is local, so a parent with another scale
    // changes the visible size.
    t->SetParent(parent);
    t->SetPosition(source->transform()->position());
    t->SetLocalScale(source->transform()->localScale());
    t->SetRotation(source->transform()->rotation());
}

// ---- every frame

void TutorialHelper::Update() {
    // Only the position is matched here, to keep the per-frame work small.
    if (m_needFollow && m_followTarget) {
        _MatchTargetSizeAndPosition(true);
        if (engine::Transform* arrow = m_arrowParent.Get()) arrow->SetLocalPosition(GetArrowLocalPos(m_arrowSide));
    }
    if (!AnyClickAction.IsAlive()) return;
    if (!m_detect) {
        // The press's own frame ends here: a release in the same frame is not a tap.
        if (PrimaryPressed()) m_detect = true;
        return;
    }
    // A tap needs a press in one frame and a release in a later one. The flag is reset before the
    // call, so the next tap starts afresh whatever the script does.
    if (PrimaryReleased()) {
        m_detect = false;
        CallLua(AnyClickAction);
    }
}

// The field names are the keys by which templates fill the components, so renaming one here breaks
// the templates that use it.
void RegisterTutorialComponents() {
    RegisterHollowOutMask();
    RegisterTutorialCircle();
    RegisterContentRatioFitter();
    if (engine::ComponentRegistry::Instance().Find("TutorialHelper")) return;
    engine::RegisterComponentFields<TutorialHelper>("TutorialHelper", [](auto& field, auto& c) {
        field("m_transProxy", c.m_transProxy);
        field("m_transBlock", c.m_transBlock);
        field("m_hollowMask", c.m_hollowMask);
        field("Circle", c.Circle);
        field("m_forward", c.m_forward);
        field("m_arrowParent", c.m_arrowParent);
        field("m_arrowOffset", c.m_arrowOffset);
    });
}
