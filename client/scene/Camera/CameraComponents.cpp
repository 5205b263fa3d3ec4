#include "client/scene/Camera/CameraComponents.h"

#include "client/scene/Camera/AdjustCamFovCfg.h"
#include "client/scene/Camera/AdjustCameraLocalTransform.h"
#include "client/scene/Camera/AdjustSplitCamera.h"
#include "client/scene/Camera/BattleCamera.h"
#include "client/scene/Camera/CamCfg.h"
#include "client/scene/Camera/CamblendMixer.h"
#include "client/scene/Camera/CamblendMixerUnit.h"
#include "client/scene/Camera/GravityCameraCfg.h"
#include "client/scene/Camera/ResetCameraTransform.h"
#include "client/scene/Camera/SubCamera.h"
#include "engine/scene/ComponentRegistry.h"

#include <string>

namespace {

template <class D>
auto OffsetFields(const char* prefix, offset_cfg& cfg, D& field) {
    const std::string p(prefix);
    field(p + ".vectorOffset", cfg.vectorOffset);
    field(p + ".rotationOffset", cfg.rotationOffset);
    field(p + ".vectorSmooth", cfg.vectorSmooth);
    field(p + ".rotationSmooth", cfg.rotationSmooth);
}

}  // namespace

void RegisterCameraComponents() {
    static bool done = false;
    if (done) return;
    done = true;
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
        field("cameraPositionSmoothing", c.cameraPositionSmoothing);
        field("cameraRotationSmoothing", c.cameraRotationSmoothing);
    });
    engine::RegisterComponentFields<AdjustCameraLocalTransform>(
        "AdjustCameraLocalTransform", [](auto& field, auto& c) { field("PositionOffset", c.PositionOffset); });
    engine::RegisterComponentFields<CamblendMixer>("CamblendMixer", [](auto& field, auto& c) {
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
}
