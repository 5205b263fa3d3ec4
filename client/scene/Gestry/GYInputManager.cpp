/*
 * Maps string keys to tap and touch pad recognizers and turns their events into callbacks: a tap
 * becomes raycasts into the scene, a pad reports its current and starting positions. Adding a
 * recognizer only builds and records it; it takes part in the touch handling once Enable passes it
 * to Gestry. The callback records are keyed by the recognizer's address, and an event whose record
 * is gone does nothing. Removal therefore unregisters first and erases afterwards, holding a
 * shared pointer so that the address stays valid throughout.
 */
#include "client/scene/Gestry/GYInputManager.h"

#include <algorithm>

#include "client/scene/Camera/CameraModule.h"
#include "client/scene/Camera/CameraModuleLookup.h"
#include "client/scene/Gestry/GYAbstractGestureRecognizer.h"
#include "client/scene/Gestry/GYRunScoped.h"
#include "client/scene/Gestry/Gestry.h"
#include "engine/core/Format.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/physics/Physics.h"
#include "engine/ui/Camera.h"

namespace {
constexpr float kTapRayLength = 1000;
GYRunScoped<std::vector<engine::RaycastHit>> g_hits{std::vector<engine::RaycastHit>(16)};
GYRunScoped<std::optional<int>> g_uiLayer;
GYRunScoped<std::optional<int32_t>> g_everyLayer;
}  // namespace

// The main camera steps in both when there is no module and when the module has no camera. The
// result can still be null, so callers have to test it.
engine::Camera* GYInputManager::SceneCamera() {
    if (CameraModule* m = FindCameraModule())
        if (engine::Camera* c = m->GetCamera()) return c;
    return engine::Camera::main();
}

int GYInputManager::UILayerId() {
    auto& id = g_uiLayer.get();
    // The optional tells a layer not yet looked up from a layer id of 0, so the name is resolved
    // once and then reused.
    if (!id) id = engine::LayerMask::NameToLayer("UI");
    return *id;
}

int32_t GYInputManager::EveryLayer() {
    auto& mask = g_everyLayer.get();
    if (!mask) mask = engine::LayerMask::GetMask("Everything");
    return *mask;
}

void GYInputManager::ChangeCacheSize(int size) {
    if (size > kMaxCacheSize) {
        engine::Log::Warning(engine::Format("[GYInputManager]ChangeCacheSize: {0} is above {1}, using {1}", size, kMaxCacheSize));
        size = kMaxCacheSize;
    }
    auto& hits = g_hits.get();
    // The buffer only grows: with 16 entries, a request for 8 or a negative one changes nothing.
    // Growing replaces all entries with blank hits, so results still needed have to be copied out
    // beforehand.
    if (size > int(hits.size())) hits.assign(size_t(size), engine::RaycastHit());
}

size_t GYInputManager::CacheSize() { return g_hits.get().size(); }

void GYInputManager::Awake() {
    // The first live instance keeps its place and a later one destroys itself; an instance already
    // marked destroyed does not block its successor.
    if (GYInputManager* live = s_inst.Get(); live && live != this && !live->IsDestroyed()) {
        engine::Object::Destroy(this);
        return;
    }
    s_inst = this;
}

void GYInputManager::OnDestroy() {
    // A rejected duplicate passes through here as well and must not clear the reference to the
    // live manager.
    if (s_inst.Get() == this) s_inst = nullptr;
}

bool GYInputManager::AddTap(const std::string& key, TapCallback onTapTarget, bool skipUI, std::optional<int32_t> layer,
                            const std::vector<std::string>& execludeUINames, TapsCallback onTapTargets, float duration,
                            float deltaMovement) {
    if (_taps.count(key)) {
        engine::Log::Warning(engine::Format("[GYInputManager]Tap添加重复Key：{0}", key));
        return false;
    }
    auto tap = std::make_shared<GYTapRecognizer>(duration, deltaMovement);
    // These names join the list common to all recognizers, so they affect other taps too and stay
    // in force after this tap is removed.
    for (const std::string& name : execludeUINames) GYAbstractGestureRecognizer::AddExcludeUIModuleList(name);
    tap->gestureRecognizedEvent.Add(this, [this](GYTapRecognizer& r) { OnTapRecognized(r); });
    TapInfo info;
    info.Layer = layer ? *layer : EveryLayer();
    info.SkipUI = skipUI;
    info.OnTap = std::move(onTapTarget);
    info.OnTaps = std::move(onTapTargets);
    info.execludeUINames = execludeUINames;
    _tapInfos[tap.get()] = std::move(info);
    // Starts disabled: the tap hears nothing until EnableTap is called. The entry must exist all
    // the same, since Enable ignores recognizers it does not find here.
    _gestureEnable[tap.get()] = false;
    _taps[key] = std::move(tap);
    return true;
}

void GYInputManager::Enable(const std::shared_ptr<GYAbstractGestureRecognizer>& recognizer, bool enable) {
    auto it = _gestureEnable.find(recognizer.get());
    // Leaving when the state is unchanged keeps repeated calls from registering a recognizer twice
    // or removing one that is not registered.
    if (it == _gestureEnable.end() || it->second == enable) return;
    it->second = enable;
    if (enable) Gestry::addGestureRecognizer(recognizer);
    else Gestry::removeGestureRecognizer(recognizer);
}

void GYInputManager::EnableTap(const std::string& key, bool enable) {
    auto it = _taps.find(key);
    if (it == _taps.end()) return;
    Enable(it->second, enable);
}

void GYInputManager::RemoveTap(const std::string& key) {
    auto it = _taps.find(key);
    if (it == _taps.end()) return;
    // This copy keeps the recognizer alive after its map entry goes, as its address is still
    // needed for the other two maps. Enable has to run before the erasures because it looks the
    // recognizer up in _gestureEnable. Erasing by key does not depend on the iterator surviving
    // that call.
    std::shared_ptr<GYTapRecognizer> tap = it->second;
    Enable(tap, false);
    _taps.erase(key);
    _tapInfos.erase(tap.get());
    _gestureEnable.erase(tap.get());
}

bool GYInputManager::AddTouchPad(const std::string& key, PadUpdateCallback onUpdate, PadFinishCallback onFinish,
                                 std::optional<engine::Rect> rect) {
    if (_touchPads.count(key)) {
        engine::Log::Warning(engine::Format("[GYInputManager]TouchPad添加重复Key：{0}", key));
        return false;
    }
    // A given rectangle is passed as size and centre: one at (100, 50) sized 200 by 100 becomes
    // 200, 100 and (200, 100). Without one, the frame is the screen size at the time of this call
    // and does not follow later changes.
    const GYRect frame = rect ? GYRect(rect->width, rect->height, rect->center())
                              : GYRect(0, 0, float(engine::Screen::width()), float(engine::Screen::height()));
    auto pad = std::make_shared<GYTouchPadRecognizer>(frame);
    pad->gestureRecognizedEvent.Add(this, [this](GYTouchPadRecognizer& r) { OnTouchPadMoved(r); });
    pad->gestureCompleteEvent.Add(this, [this](GYTouchPadRecognizer& r) { OnTouchPadFinished(r); });
    TouchPadInfo info;
    info.OnUpdate = std::move(onUpdate);
    info.OnFinish = std::move(onFinish);
    _touchPadInfos[pad.get()] = std::move(info);
    _gestureEnable[pad.get()] = false;
    _touchPads[key] = std::move(pad);
    return true;
}

void GYInputManager::EnableTouchPad(const std::string& key, bool enable) {
    auto it = _touchPads.find(key);
    if (it == _touchPads.end()) return;
    Enable(it->second, enable);
}

void GYInputManager::RemoveTouchPad(const std::string& key) {
    auto it = _touchPads.find(key);
    if (it == _touchPads.end()) return;
    std::shared_ptr<GYTouchPadRecognizer> pad = it->second;
    Enable(pad, false);
    _touchPads.erase(key);
    _touchPadInfos.erase(pad.get());
    _gestureEnable.erase(pad.get());
}

void GYInputManager::Clear() {
    // Taken out first: a recognizer's reset could reach back in here.
    auto taps = std::move(_taps);
    auto pads = std::move(_touchPads);
    auto enabled = std::move(_gestureEnable);
    // A moved-from map is valid but its content is unspecified, so each is emptied explicitly.
    _taps.clear();
    _touchPads.clear();
    _gestureEnable.clear();
    _tapInfos.clear();
    _touchPadInfos.clear();
    // The callback records are already gone, so an event raised during removal reaches no
    // callback. The local maps keep the recognizers alive until the loops are done.
    for (auto& [key, tap] : taps)
        if (enabled[tap.get()]) Gestry::removeGestureRecognizer(tap);
    for (auto& [key, pad] : pads)
        if (enabled[pad.get()]) Gestry::removeGestureRecognizer(pad);
}

std::shared_ptr<GYTapRecognizer> GYInputManager::Tap(const std::string& key) const {
    auto it = _taps.find(key);
    return it == _taps.end() ? nullptr : it->second;
}

std::shared_ptr<GYTouchPadRecognizer> GYInputManager::TouchPad(const std::string& key) const {
    auto it = _touchPads.find(key);
    return it == _touchPads.end() ? nullptr : it->second;
}

// The pointer leads into the manager's own record, so it must not be kept past RemoveTouchPad or
// Clear.
const GYInputManager::TouchPadInfo* GYInputManager::TouchPadInfoOf(const std::string& key) const {
    auto it = _touchPads.find(key);
    if (it == _touchPads.end()) return nullptr;
    auto info = _touchPadInfos.find(it->second.get());
    return info == _touchPadInfos.end() ? nullptr : &info->second;
}

bool GYInputManager::IsEnabled(const GYAbstractGestureRecognizer* recognizer) const {
    auto it = _gestureEnable.find(recognizer);
    return it != _gestureEnable.end() && it->second;
}

void GYInputManager::OnTapRecognized(GYTapRecognizer& recognizer) {
    auto it = _tapInfos.find(&recognizer);
    if (it == _tapInfos.end()) return;
    // A copy: a callback may remove the tap or clear everything.
    const TapInfo info = it->second;
    // The flag comes from the check made when the touch began, not from where the finger is now.
    if (info.SkipUI && recognizer.isOnQUIX) return;
    engine::Camera* cam = SceneCamera();
    if (!cam) return;
    const engine::Vector2 at = recognizer.touchLocation();
    const engine::Ray ray = cam->ScreenPointToRay(engine::Vector3(at.x, at.y, 0));
    if (info.OnTap) {
        engine::RaycastHit hit;
        if (engine::Physics::Raycast(ray, hit, kTapRayLength, info.Layer)) info.OnTap(hit.transform(), hit.point);
    }
    // Independent of the single-hit callback: a tap with both set casts twice along the same ray,
    // and this part still runs from the copy if the first callback removed the tap. With no hit,
    // neither callback is called.
    if (info.OnTaps) {
        auto& buffer = g_hits.get();
        const int n = engine::Physics::RaycastNonAlloc(ray, buffer, kTapRayLength, info.Layer);
        if (n <= 0) return;
        // Nearest first, as the query gives them; copied out since a callback may resize the buffer.
        std::vector<engine::Transform*> transforms;
        std::vector<engine::Vector3> points;
        transforms.reserve(size_t(n));
        points.reserve(size_t(n));
        for (int i = 0; i < n; ++i) {
            transforms.push_back(buffer[size_t(i)].transform());
            points.push_back(buffer[size_t(i)].point);
        }
        info.OnTaps(transforms, points);
    }
}

void GYInputManager::OnTouchPadMoved(GYTouchPadRecognizer& recognizer) {
    auto it = _touchPadInfos.find(&recognizer);
    if (it == _touchPadInfos.end()) return;
    TouchPadInfo& info = it->second;
    // The first update of a gesture fixes its starting point, so that call gets the same position
    // twice. If the pad starts at (100, 100) and moves to (130, 90), the second call gets (130,
    // 90) and (100, 100).
    if (!info.Running) {
        info.Running = true;
        info.BeginPos = recognizer.touchLocation();
    }
    // Copied before the call, since the callback may remove this pad and with it the record that
    // info refers to.
    const PadUpdateCallback update = info.OnUpdate;
    const engine::Vector2 begin = info.BeginPos;
    if (update) update(recognizer.touchLocation(), begin);
}

void GYInputManager::OnTouchPadFinished(GYTouchPadRecognizer& recognizer) {
    auto it = _touchPadInfos.find(&recognizer);
    if (it == _touchPadInfos.end()) return;
    TouchPadInfo& info = it->second;
    // Reset before the callback runs, so that the next update records a new starting point
    // whatever the callback does. The finish callback is called even if no update came before it.
    info.Running = false;
    info.BeginPos = engine::Vector2();
    const PadFinishCallback finish = info.OnFinish;
    if (finish) finish();
}
