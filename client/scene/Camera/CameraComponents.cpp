/*
 * Registers the camera and follow components with the engine, each under a type name and with the
 * fields that can be bound by name. RegisterCameraComponents is the entry point and calls the two
 * grouped helpers at its end. Each registration passes a generic lambda that hands field a name
 * and a reference to the member, so one list serves any kind of visitor. Members left out are
 * mostly run-time state, which keeps its initial value until the component's own methods set it.
 */
#include "client/scene/Camera/CameraComponents.h"

#include "client/scene/Camera/AdjustCamFovCfg.h"
#include "client/scene/Camera/AdjustCameraLocalTransform.h"
#include "client/scene/Camera/AdjustSplitCamera.h"
#include "client/scene/Camera/BattleCamera.h"
#include "client/scene/Camera/BezierCamera.h"
#include "client/scene/Camera/BezierCurve.h"
#include "client/scene/Camera/BezierPoint.h"
#include "client/scene/Camera/CamCfg.h"
#include "client/scene/Camera/CamblendMixer.h"
#include "client/scene/Camera/CamblendMixerUnit.h"
#include "client/scene/Camera/GravityCameraCfg.h"
#include "client/scene/Camera/HeadLookCamera.h"
#include "client/scene/Camera/HeadLookCameraConfigObj.h"
#include "client/scene/Camera/LerpMoveCamera.h"
#include "client/scene/Camera/ResetCameraTransform.h"
#include "client/scene/Camera/SubCamera.h"
#include "client/scene/Camera/TouchCamera.h"
#include "client/scene/FollowUp/CameraAnimCtrl.h"
#include "client/scene/FollowUp/CameraDragCtrl.h"
#include "client/scene/FollowUp/CameraFollowUp.h"
#include "client/scene/FollowUp/FollowUp.h"
#include "engine/scene/ComponentRegistry.h"

#include <memory>
#include <string>

namespace {

// Binds a nested framing under dotted names such as ZindletDefaultOffset_.vectorSmooth. cfg is a
// non-const reference, so the calling lambda needs a mutable component.
template <class D>
auto OffsetFields(const char* prefix, offset_cfg& cfg, D& field) {
    const std::string p(prefix);
    // The joined name is a temporary that ends with the statement, so field must copy it if it
    // needs it for longer.
    field(p + ".vectorOffset", cfg.vectorOffset);
    field(p + ".rotationOffset", cfg.rotationOffset);
    field(p + ".vectorSmooth", cfg.vectorSmooth);
    field(p + ".rotationSmooth", cfg.rotationSmooth);
}

// Paths, orbit and glide cameras, and the follow family.
void RegisterPathAndFollowComponents() {
    engine::RegisterComponentFields<BezierPoint>("BezierPoint", [](auto& field, auto& c) {
        // This sets only the point's side of the link. SetCurve does not run, so the curve's own
        // points list has to name the point as well.
        field("_curve", c._curve);
        field("handleStyle", c.handleStyle);
        field("_direction", c._direction);
        field("_handle1", c._handle1);
        field("_handle2", c._handle2);
    });
    engine::RegisterComponentFields<BezierCurve>("BezierCurve", [](auto& field, auto& c) {
        field("resolution", c.resolution);
        field("drawColor", c.drawColor);
        field("_close", c._close);
        // Written directly, past AddPoint and SetClose. A new curve needs no SetDirty for this,
        // since dirty starts true and the share cache starts invalid.
        field("points", c.points);
        field("EnableFieldOfViewFlag", c.EnableFieldOfViewFlag);
        field("FrustrumSizeSlider", c.FrustrumSizeSlider);
    });
    engine::RegisterComponentFields<BezierCamera>("BezierCamera", [](auto& field, auto& c) {
        field("_curve", c._curve);
        // _curPercent is not bound; Start sets it from this value.
        field("_beginPercent", c._beginPercent);
        field("PercentTime", c.PercentTime);
        field("MoveTime", c.MoveTime);
        field("Debug", c.Debug);
    });
    engine::RegisterComponentFields<TouchCamera>("TouchCamera", [](auto& field, auto& c) {
        field("distance", c.distance);
        field("RotateSpeed", c.RotateSpeed);
        field("ZoomSpeed", c.ZoomSpeed);
        // The key repeats the member's spelling but is a separate string: renaming the member
        // leaves it valid, while changing the key changes the name that is bound.
        field("MobileZoomSeepd", c.MobileZoomSeepd);
        field("RotateYMin", c.RotateYMin);
        field("RotateYMax", c.RotateYMax);
        field("DistanceMin", c.DistanceMin);
        field("DistanceMax", c.DistanceMax);
    });
    engine::RegisterComponentFields<LerpMoveCamera>("LerpMoveCamera", [](auto& field, auto& c) {
        field("m_fSpeed", c.m_fSpeed);
        field("m_fFinishEpsilon", c.m_fFinishEpsilon);
        field("m_fSpeedUpEpsilon", c.m_fSpeedUpEpsilon);
    });
    engine::RegisterComponentFields<FollowUp>("FollowUp", [](auto& field, auto& c) { field("speed", c.speed); });
    engine::RegisterComponentFields<CameraFollowUp>("CameraFollowUp", [](auto& field, auto& c) {
        field("initDir", c.initDir);
        field("initDistance", c.initDistance);
        field("cameraDir", c.cameraDir);
    });
    engine::RegisterComponentFields<CameraDragCtrl>("CameraDragCtrl",
                                                    [](auto& field, auto& c) { field("dragSpeed", c.dragSpeed); });
    engine::RegisterComponentFields<CameraAnimCtrl>("CameraAnimCtrl", [](auto& field, auto& c) {
        field("speed", c.speed);
        field("_bezierCurve", c._bezierCurve);
    });
}

// The head-look camera and its configuration holders.
void RegisterHeadLookComponents() {
    engine::RegisterComponentFields<HeadLookCameraConfigObj>("HeadLookCameraConfigObj", [](auto& field, auto& c) {
        field("m_IsSetConfigToTarget", c.m_IsSetConfigToTarget);
        // The next line dereferences the pointer, so an empty one is filled first and an existing
        // config is kept. Any visit therefore leaves the component with a config.
        if (!c.m_Config) c.m_Config = std::make_shared<HeadLookCameraConfig>();
        // Here the prefix brings its own dot, whereas OffsetFields adds the dot itself.
        HeadLookCameraConfig::Fields("m_Config.", *c.m_Config, field);
        field("m_Curve", c.m_Curve);
        field("m_CurveRootObj", c.m_CurveRootObj);
        field("CurveToConfigPetPtVNum", c.CurveToConfigPetPtVNum);
    });
    engine::RegisterComponentFields<HeadLookCamera>("HeadLookCamera", [](auto& field, auto& c) {
        field("m_Target", c.m_Target);
        field("m_DistancePect_Init", c.m_DistancePect_Init);
        field("m_ZoomScale", c.m_ZoomScale);
        field("m_ConfigPlayerObj", c.m_ConfigPlayerObj);
        field("IsUseCameraBlock", c.IsUseCameraBlock);
    });
}

}  // namespace

// May be called repeatedly, since later calls return at once. The flag is a plain bool without a
// lock, so calls must not overlap on several threads.
void RegisterCameraComponents() {
    static bool done = false;
    if (done) return;
    // Set before the work starts, so a nested call during registration would also return at once.
    done = true;
    // Nothing to bind, but the type still has to be registered under its name.
    engine::RegisterComponentFields<ResetCameraTransform>("ResetCameraTransform", [](auto&, auto&) {});
    engine::RegisterComponentFields<GravityCameraCfg>("GravityCameraCfg", [](auto& field, auto& c) {
        field("XSpeed", c.XSpeed);
        field("YSpeed", c.YSpeed);
        field("SmoothRotateSpeed", c.SmoothRotateSpeed);
    });
    engine::RegisterComponentFields<AdjustCamFovCfg>("AdjustCamFovCfg", [](auto& field, auto& c) {
        field("m_IsAdjust", c.m_IsAdjust);
        field("m_initialFov", c.m_initialFov);
    });
    engine::RegisterComponentFields<AdjustSplitCamera>("AdjustSplitCamera", [](auto& field, auto& c) {
        field("DefaultWidth", c.DefaultWidth);
        field("DefaultHeight", c.DefaultHeight);
        // Bound as well, so a stored true makes Awake leave the camera as it is.
        field("isAdjust", c.isAdjust);
    });
    engine::RegisterComponentFields<CamCfg>("CamCfg", [](auto& field, auto& c) {
        field("offset_config", c.offset_config);
        field("vectorSmooth", c.vectorSmooth);
        field("rotationSmooth", c.rotationSmooth);
        field("debugMode", c.debugMode);
    });
    engine::RegisterComponentFields<BattleCamera>("BattleCamera", [](auto& field, auto& c) {
        OffsetFields("ZindletDefaultOffset_", c.ZindletDefaultOffset_, field);
        OffsetFields("ZindletEvolutionOffset_", c.ZindletEvolutionOffset_, field);
        field("PlayerTargetOffset", c.PlayerTargetOffset);
        // This value and the next hold until the first CameraLook, which overwrites both from the
        // framing it chooses.
        field("cameraPositionSmoothing", c.cameraPositionSmoothing);
        field("cameraRotationSmoothing", c.cameraRotationSmoothing);
    });
    // _Adjusted is left out and starts false, so the first LateUpdate adds the offset before any
    // Update takes it off.
    engine::RegisterComponentFields<AdjustCameraLocalTransform>(
        "AdjustCameraLocalTransform", [](auto& field, auto& c) { field("PositionOffset", c.PositionOffset); });
    engine::RegisterComponentFields<CamblendMixer>("CamblendMixer", [](auto& field, auto& c) {
        // These three members are inherited. mixingCamera is not bound, because Awake looks it up
        // on the same object.
        field("Trigger", c.Trigger);
        field("animationCurve", c.animationCurve);
        field("OneMinusGlobalWeight", c.OneMinusGlobalWeight);
    });
    engine::RegisterComponentFields<CamblendMixerUnit>("CamblendMixerUnit", [](auto& field, auto& c) {
        field("virtualCamera", c.virtualCamera);
        field("isGlobal", c.isGlobal);
        field("blendDistance", c.blendDistance);
        field("weight", c.weight);
    });
    engine::RegisterComponentFields<SubCamera>("SubCamera",
                                               [](auto& field, auto& c) { field("m_kSubLayerNames", c.m_kSubLayerNames); });
    // Both helpers are called only from here, so the guard at the top covers them too.
    RegisterPathAndFollowComponents();
    RegisterHeadLookComponents();
}
