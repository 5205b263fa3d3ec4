#pragma once
// The gesture manager: collects the touches of every frame and hands them to the registered recognizers, highest
// z-index first. One instance, made on first use on its own kept object "Gestry".
#include <cstdint>
#include <memory>
#include <vector>

#include "client/scene/Gestry/GYAbstractGestureRecognizer.h"
#include "client/scene/Gestry/GYTouch.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"

class Gestry : public engine::Behaviour {
public:
    // The simulation and drawing settings do nothing on the device.
    bool simulateTouches = true;
    bool simulateMultitouch = true;
    bool drawTouches = false;
    bool drawDebugBoundaryFrames = false;
    bool autoScaleRectsAndDistances = true;
    bool shouldAutoUpdateTouches = true;
    engine::Vector2 designTimeResolution{320, 180};
    int maxTouchesToProcess = 2;

    engine::Vector2 runtimeScaleModifier{1, 1};
    float runtimeDistanceModifier = 1;
    engine::Vector2 pixelsToWorldUnitsMultiplier{1, 1};

    // The live manager; looked up among the scene's components, else made. None once the application quit.
    static Gestry* instance();

    static void addGestureRecognizer(std::shared_ptr<GYAbstractGestureRecognizer> recognizer);
    static void removeGestureRecognizer(const std::shared_ptr<GYAbstractGestureRecognizer>& recognizer);
    static void removeGestureRecognizer(GYAbstractGestureRecognizer* recognizer);
    static void removeAllGestureRecognizers();
    // One frame's update by hand, for a manager that does not update itself.
    static void updateTouches();

    const std::vector<std::shared_ptr<GYAbstractGestureRecognizer>>& gestureRecognizers() const { return _gestureRecognizers; }
    const GYTouchList& liveTouches() const { return _liveTouches; }

    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    static void OnQuit();
    void SetUpRuntimeScale();
    void InternalUpdateTouches();
    void EnsureTouchCache();
    void ResetAll();

    std::vector<std::shared_ptr<GYAbstractGestureRecognizer>> _gestureRecognizers;
    GYTouchList _touchCache;
    GYTouchList _liveTouches;
    bool _shouldCheckForLostTouches = false;

    // Dispatch walks a snapshot; what a handler removes stays alive in the graveyard until the walk ends.
    struct Entry {
        GYAbstractGestureRecognizer* recognizer;
        uint64_t registration;
    };
    std::vector<Entry> _snapshot;
    // The snapshot is taken again only after the list changed.
    uint64_t _listVersion = 1;
    uint64_t _snapshotVersion = 0;
    std::vector<std::shared_ptr<GYAbstractGestureRecognizer>> _graveyard;
    bool _dispatching = false;

    static inline engine::Ref<Gestry> s_instance;
    static inline uint64_t s_registrations = 0;
};
