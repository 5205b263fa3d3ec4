/*
 * Feeds the frame's touches to the registered recognizers. Each update copies the engine's touches
 * into records kept per finger id, gathers them as live touches and walks a snapshot of the
 * recognizer list. Handlers may add or remove recognizers during that walk: registration numbers
 * tell which snapshot entries still hold, and the graveyard keeps removed ones alive until the
 * end. Adding creates the manager when needed, while removing works only on one that exists.
 */
#include "client/scene/Gestry/Gestry.h"

#include <algorithm>

#include "client/scene/Gestry/GYRunScoped.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Input.h"

namespace {
// Run-scoped, so the quit hook is added once per run and a quit in one run does not block the
// manager in the next.
GYRunScoped<bool> g_quitHooked(false);
GYRunScoped<bool> g_quit(false);

}  // namespace

// At quit the manager goes for good: nothing makes a new one afterwards.
void Gestry::OnQuit() {
    g_quit.get() = true;
    Gestry* g = s_instance.Get();
    // Cleared before Destroy, so a call arriving during destruction finds no manager, and g_quit
    // stops instance() from making another.
    s_instance = nullptr;
    if (g && !g->IsDestroyed()) engine::Object::Destroy(g->gameObject());
}

Gestry* Gestry::instance() {
    if (Gestry* g = s_instance.Get(); g && !g->IsDestroyed()) return g;
    if (g_quit.get()) return nullptr;
    if (!g_quitHooked.get()) {
        g_quitHooked.get() = true;
        engine::FrameLoop::Instance().onApplicationQuit.Add(&Gestry::OnQuit);
    }
    Gestry* g = engine::GameObject::FindObjectOfType<Gestry>(true);
    if (!g) {
        engine::GameObject* go = engine::GameObject::Create("Gestry");
        engine::Object::DontDestroyOnLoad(go);
        g = go->AddComponent<Gestry>();
    }
    s_instance = g;
    // The scale factors come from the screen size and camera at the moment the manager is taken
    // up.
    g->SetUpRuntimeScale();
    return g;
}

void Gestry::SetUpRuntimeScale() {
    engine::Camera* cam = engine::Camera::main();
    if (!cam) {
        const auto all = engine::Camera::allCameras();
        if (!all.empty()) cam = all.front();
    }
    const float w = float(engine::Screen::width());
    const float h = float(engine::Screen::height());
    if (cam && cam->orthographic() && w > 0 && h > 0) {
        const float size = cam->orthographicSize();
        // World units per pixel: an orthographic size of 5 on a 1000 pixel high screen shows 10
        // units, which is 0.01 per pixel.
        pixelsToWorldUnitsMultiplier = engine::Vector2(2 * size * cam->aspect() / w, 2 * size / h);
    } else {
        pixelsToWorldUnitsMultiplier = engine::Vector2(1, 1);
    }
    if (autoScaleRectsAndDistances && designTimeResolution.x > 0 && designTimeResolution.y > 0) {
        runtimeScaleModifier = engine::Vector2(w / designTimeResolution.x, h / designTimeResolution.y);
        // Distances have no axis, so they use the mean of both scales: 640x720 against a 320x180
        // design gives 2 and 4, hence 3.
        runtimeDistanceModifier = (runtimeScaleModifier.x + runtimeScaleModifier.y) / 2;
    } else {
        runtimeScaleModifier = engine::Vector2(1, 1);
        runtimeDistanceModifier = 1;
    }
}

void Gestry::addGestureRecognizer(std::shared_ptr<GYAbstractGestureRecognizer> recognizer) {
    Gestry* g = instance();
    if (!g || !recognizer) return;
    // A fresh number for each registration; counting starts at 1, so 0 can mean not registered.
    recognizer->_registration = ++s_registrations;
    const bool sort = recognizer->zIndex != 0;
    // Makes the next update take a new snapshot. A walk in progress keeps its old one, so a
    // recognizer added by a handler gets its first turn in a later update.
    ++g->_listVersion;
    g->_gestureRecognizers.push_back(std::move(recognizer));
    if (sort) {
        // The sort is stable, so recognizers with equal z-index keep their relative order.
        std::stable_sort(g->_gestureRecognizers.begin(), g->_gestureRecognizers.end(),
                         [](const auto& a, const auto& b) { return a->zIndex > b->zIndex; });
    }
}

void Gestry::removeGestureRecognizer(const std::shared_ptr<GYAbstractGestureRecognizer>& recognizer) {
    removeGestureRecognizer(recognizer.get());
}

void Gestry::removeGestureRecognizer(GYAbstractGestureRecognizer* recognizer) {
    // Reads the reference directly, because instance() could create a manager just to remove
    // something from it.
    Gestry* g = s_instance.Get();
    if (!g || g->IsDestroyed()) return;
    auto& list = g->_gestureRecognizers;
    auto it = std::find_if(list.begin(), list.end(), [recognizer](const auto& r) { return r.get() == recognizer; });
    if (!recognizer || it == list.end()) {
        engine::Log::Error("Trying to remove gesture recognizer that has not been added: " +
                           (recognizer ? recognizer->ToString() : std::string()));
        return;
    }
    // The list may hold the last owner, and the recognizer is still needed for the reset below, so
    // ownership is taken out before the erase.
    std::shared_ptr<GYAbstractGestureRecognizer> keep = std::move(*it);
    list.erase(it);
    ++g->_listVersion;
    // The same recognizer may have been added twice. Only one entry is erased, and its number
    // stays valid while another remains.
    const bool stillThere = std::any_of(list.begin(), list.end(), [recognizer](const auto& r) { return r.get() == recognizer; });
    if (!stillThere) recognizer->_registration = 0;
    recognizer->reset();
    // During a walk the caller may be this recognizer's own handler, so it must outlive the call.
    if (g->_dispatching) g->_graveyard.push_back(std::move(keep));
}

void Gestry::removeAllGestureRecognizers() {
    Gestry* g = s_instance.Get();
    if (!g || g->IsDestroyed()) return;
    // With 0 here, the remaining entries of a walk in progress no longer match and are skipped.
    for (auto& r : g->_gestureRecognizers) r->_registration = 0;
    ++g->_listVersion;
    if (g->_dispatching) {
        for (auto& r : g->_gestureRecognizers) g->_graveyard.push_back(std::move(r));
    }
    g->_gestureRecognizers.clear();
}

void Gestry::updateTouches() {
    if (Gestry* g = instance()) g->InternalUpdateTouches();
}

void Gestry::Update() {
    if (shouldAutoUpdateTouches) InternalUpdateTouches();
}

void Gestry::EnsureTouchCache() {
    const size_t want = size_t(std::max(maxTouchesToProcess, 0));
    while (_touchCache.size() < want) {
        auto t = std::make_shared<GYTouch>();
        // A record's index is its finger id; InternalUpdateTouches relies on this when it looks
        // records up.
        t->fingerId = int(_touchCache.size());
        _touchCache.push_back(std::move(t));
    }
}

void Gestry::InternalUpdateTouches() {
    // A handler that asks for an update while this one dispatches gets none: the touches are in use.
    if (_dispatching) return;
    EnsureTouchCache();
    const std::vector<engine::Touch>& touches = engine::Input::touches();
    if (!touches.empty()) {
        _shouldCheckForLostTouches = true;
        const int n = std::min(maxTouchesToProcess, int(touches.size()));
        for (int i = 0; i < n; ++i) {
            const engine::Touch& t = touches[size_t(i)];
            // The id is used as an index, so one outside the cache is dropped: with a maximum of
            // 2, only ids 0 and 1 get through.
            if (t.fingerId < 0 || t.fingerId >= maxTouchesToProcess || size_t(t.fingerId) >= _touchCache.size()) continue;
            const std::shared_ptr<GYTouch>& record = _touchCache[size_t(t.fingerId)];
            record->populateWithTouch(t);
            _liveTouches.push_back(record);
        }
    } else if (_shouldCheckForLostTouches) {
        // Input went empty after a frame with touches. Records not yet ended are ended here and
        // dispatched once more, so recognizers tracking them are not left waiting for a lift.
        for (const auto& record : _touchCache) {
            if (record->phase == engine::TouchPhase::Ended) continue;
            engine::Log::Warning(std::string("found touch Quorl forgot to end with phase: ") + GYTouchPhaseName(record->phase));
            record->phase = engine::TouchPhase::Ended;
            _liveTouches.push_back(record);
        }
        _shouldCheckForLostTouches = false;
    }
    if (_liveTouches.empty()) return;
    _dispatching = true;
    // The versions start at 1 and 0, so the first dispatch takes a snapshot.
    if (_snapshotVersion != _listVersion) {
        _snapshot.clear();
        for (const auto& r : _gestureRecognizers) _snapshot.push_back({r.get(), r->_registration});
        _snapshotVersion = _listVersion;
    }
    for (size_t i = 0; i < _snapshot.size(); ++i) {
        // A handler may have switched this manager off or destroyed it.
        if (IsDestroyed() || !isActiveAndEnabled()) break;
        const Entry e = _snapshot[i];
        // The raw pointer still points to a live object: a removal during this walk puts the
        // recognizer in the graveyard, and an earlier one forced a new snapshot. A recognizer
        // removed and added again, say from 3 to 4, no longer matches and waits for the next
        // update.
        if (e.recognizer->_registration != e.registration) continue;
        // One recognizer that throws costs only its own turn.
        try {
            e.recognizer->recognizeTouches(_liveTouches);
        } catch (const std::exception& ex) {
            engine::Log::Exception(ex, this);
        } catch (...) {
            engine::Log::Exception(std::current_exception(), this);
        }
    }
    _liveTouches.clear();
    _dispatching = false;
    _graveyard.clear();
}

void Gestry::ResetAll() {
    // Reset may be overridden; the list is copied in case a reset reaches back in.
    auto list = _gestureRecognizers;
    for (auto& r : list) r->reset();
}

// Gestures caught halfway are dropped, as their touches get no further updates while the manager
// is off.
void Gestry::OnDisable() { ResetAll(); }

void Gestry::OnDestroy() {
    // Another manager being destroyed must not clear the reference to the live one.
    if (s_instance.Get() == this) s_instance = nullptr;
    for (auto& r : _gestureRecognizers) r->_registration = 0;
}
